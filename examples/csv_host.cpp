// Reads a built-in CSV resource (a file under <data folder>/Resources) into records and prints
// one JSON object per line.
//   example_csv_host RESOURCE [--no-header] [--tab]
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "import/csv_loader.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: example_csv_host RESOURCE [--no-header] [--tab]\n";
    return 2;
  }
  bool header = true;
  char16_t separator = u',';
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--no-header") header = false;
    if (arg == "--tab") separator = u'\t';
  }
  const auto rows = lectio::orv::CsvLoader::LoadCsvToObjectList(argv[1], header, separator);
  for (const auto& row : rows) std::cout << nlohmann::json(row).dump() << "\n";
  return rows.empty() ? 1 : 0;
}
