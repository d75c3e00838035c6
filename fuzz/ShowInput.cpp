// Prints fuzz inputs so that a failure can be read and reproduced from a log alone: the bytes as
// hexadecimal and the code units as escaped UTF-16, then each entry the calculator received.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Entries.h"
#include "tests/support/Support.h"

namespace {

// Hexadecimal bytes beyond this count are left out; the code units are printed in full.
constexpr std::size_t kHexBytes = 4096;
// Entries longer than this are shown by their two ends; the input itself is printed in full.
constexpr std::size_t kShownEntry = 600;

// Writes text to standard output as it is.
void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// One input: its bytes, its code units and the entries it holds.
void Show(const char* path, const std::vector<std::uint8_t>& bytes) {
  using namespace numora::fuzz;
  using namespace numora::test;
  Print(std::string("input ") + path + ": " + DigitsOf(bytes.size()) + " bytes\n  hex:");
  for (std::size_t i = 0; i < bytes.size() && i < kHexBytes; ++i) {
    Print((i % 32 == 0 ? "\n    " : " ") + Hex(bytes[i], 2));
  }
  if (bytes.size() > kHexBytes)
    Print("\n    ... " + DigitsOf(bytes.size() - kHexBytes) + " more");
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  Print("\n  UTF-16LE: " + Escape(units) + "\n");
  const auto entries = SplitEntries(bytes.data(), bytes.size());
  Print("  entries (cut at \\uffff, \\ufffe N repeats): " + DigitsOf(entries.size()) + "\n");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::u16string_view entry = entries[i];
    std::string shown = Escape(entry);
    if (entry.size() > kShownEntry) {
      shown = Escape(entry.substr(0, kShownEntry / 2)) + " ... " +
              Escape(entry.substr(entry.size() - kShownEntry / 2));
    }
    Print("    " + DigitsOf(i + 1) + " (" + DigitsOf(entry.size()) + " code units): " + shown +
          "\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    Show(argv[i], bytes);
  }
  return status;
}
