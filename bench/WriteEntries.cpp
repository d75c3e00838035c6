// Writes the longest entry of every growth family into a directory, one file per family, named
// after the family's index, with the family's name on the first line of an index file.

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/Entries.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::ofstream index(dir + "/families.tsv");
  int n = 0;
  for (numora::bench::Family family : numora::bench::kFamilies) {
    const std::size_t length =
        numora::bench::kGrowthLengths[std::size(numora::bench::kGrowthLengths) - 1];
    numora::bench::Entry entry = numora::bench::GrowthEntry(family, length);
    const std::string file = dir + "/entry" + std::to_string(n++) + ".txt";
    std::ofstream(file, std::ios::binary) << entry.text;
    index << numora::bench::FamilyName(family) << '\t' << file << '\n';
  }
  return index ? 0 : 1;
}
