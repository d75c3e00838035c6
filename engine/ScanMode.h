#pragma once

#include "engine/MathParser.h"
#include "engine/Scans.h"

namespace numora {

// Chooses how a parser's operator scans find split points. Every strategy gives the same
// outcome; the tests, the benchmarks and the fuzzer compare them, nothing else needs this.
inline void SetScanMode(MathParser& parser, ScanMode mode) {
  parser.evaluator_.SetScanMode(mode);
}

}  // namespace numora
