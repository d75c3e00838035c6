#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace numora::bench {

// The fastest repetition of a case. On a shared machine other work only ever adds time, so the
// fastest repetition is the most repeatable measure of what the code itself costs: here the
// one-shot ratios of the medians moved by up to a tenth from run to run, those of the fastest
// repetitions by a few hundredths.
inline double Fastest(const std::vector<double>& times) {
  return times.empty() ? 0 : *std::min_element(times.begin(), times.end());
}

// Reports the fastest repetition of a benchmark as the aggregate "min", beside the median.
inline benchmark::internal::Benchmark* ReportFastest(benchmark::internal::Benchmark* benchmark) {
  return benchmark->ComputeStatistics("min", Fastest);
}

}  // namespace numora::bench
