/*
 * Runs each line through three expression engines and tallies where they part. Numora's value is
 * the yardstick: a line it rejects or gives no value for is not tried on the others, while fparser
 * and muparser are each judged against it on their own. Both tallies are indexed by engine in the
 * order of kEngines, and only the first twenty findings keep their text.
 */
#include "bench/Agreement.h"

#include <muParser.h>
#include <fparser.hh>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "bench/Entries.h"
#include "engine/MathParser.h"

namespace numora::bench {

namespace {

std::string Number(double value) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  return std::string(buffer, end.ptr);
}

}  // namespace

bool Agree(double a, double b, double relative) {
  // The floor of 1 makes the tolerance absolute for small values: 0 and 5e-10 agree at 1e-9. A NaN
  // on either side fails the comparison, so it counts as a difference.
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= relative * scale;
}

bool Agreement::all() const {
  for (int e = 0; e < 3; ++e) {
    if (rejected[e] != 0 || differing[e] != 0) {
      return false;
    }
  }
  return true;
}

Agreement CheckLines(std::span<const std::string> lines) {
  numora::MathParser numoraParser;
  FunctionParser fparser;
  mu::Parser muparser;
  Agreement a;
  auto note = [&](int engine, std::size_t i, std::string what, bool rejected) {
    ++(rejected ? a.rejected : a.differing)[engine];
    if (a.first.size() < 20) {
      a.first.push_back({i, kEngines[engine], std::move(what)});
    }
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Each byte is widened to one UTF-16 unit, which is right only for ASCII lines.
    const numora::Outcome& mine = numoraParser.Parse(std::u16string(line.begin(), line.end()));
    if (!mine.accepted() || !mine.value) {
      note(0, i, "rejected", true);
      continue;
    }
    const double value = mine.value->ToDouble();
    double none = 0;
    // Parse returns -1 on success and otherwise the error's position, so 0 is already a failure.
    if (fparser.Parse(line, "", true) >= 0) {
      note(1, i, std::string("rejected: ") + fparser.ErrorMsg(), true);
    } else if (const double peer = fparser.Eval(&none); fparser.EvalError() != 0) {
      note(1, i, "rejected: evaluation error " + std::to_string(fparser.EvalError()), true);
    } else if (!Agree(peer, value, 1e-9)) {
      note(1, i, Number(peer) + " against Numora's " + Number(value), false);
    }
    try {
      muparser.SetExpr(DegreesAsRadians(line));
      const double peer = muparser.Eval();
      if (!Agree(peer, value, 1e-9)) {
        note(2, i, Number(peer) + " against Numora's " + Number(value), false);
      }
    } catch (const mu::Parser::exception_type& e) {
      note(2, i, "rejected: " + e.GetMsg(), true);
    }
  }
  return a;
}

}  // namespace numora::bench
