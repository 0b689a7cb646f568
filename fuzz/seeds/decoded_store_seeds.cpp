// Writes the decoded store target's seeds (made-up texts only): fuzz_decoded_store_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "store/decoded_store.hpp"

using namespace lectio;
using archives::FieldType;
using archives::RecordTable;

// The store is written once to a temporary file, read back whole, and then put out once per mode,
// so the seeds share the same bytes after the first.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_decoded_store_seeds DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  RecordTable menus("Data_Bible_Menus_English", {{"index", FieldType::Int32}, {"menu_name", FieldType::String}});
  menus.AddRow({1, std::string("Menu one")});
  RecordTable verses("Data_Bible_English", {{"book", FieldType::Int32},
                                            {"chapter", FieldType::Int32},
                                            {"verse", FieldType::Int32},
                                            {"text", FieldType::String}});
  // The texts suit the queries the target runs: "LAMP" and "lamp" differ only in case, and "ab"
  // ends one verse while "cd" starts the next. "Straße" brings in a letter outside ASCII, and book
  // 2 has nothing but an empty verse.
  verses.AddRow({1, 1, 1, std::string("In the start a LAMP was lit")});
  verses.AddRow({1, 1, 2, std::string("the lamp ab")});
  verses.AddRow({1, 2, 1, std::string("cd Straße")});
  verses.AddRow({2, 1, 1, std::string("")});
  RecordTable names("Data_Bible_BookName_English", {{"book", FieldType::Int32},
                                                    {"book_name", FieldType::String},
                                                    {"testament", FieldType::String},
                                                    {"composition", FieldType::String}});
  names.AddRow({1, std::string("First"), std::string("O"), std::string("x")});
  names.AddRow({2, std::string("Second"), std::string("N"), std::string("y")});
  // One stamp per table, in the same order as the tables. The values can be made up because the
  // target asks for whatever stamps the file itself records.
  const ArchiveStamps stamps{archives::ArchiveStamp{1, 11, 111}, archives::ArchiveStamp{1, 22, 222},
                             archives::ArchiveStamp{1, 33, 333}};
  const std::filesystem::path store = dir / "store.tmp";
  std::string error;
  if (!WriteDecodedStore(store, {&menus, &verses, &names}, stamps, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::ifstream in(store, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // The bytes are in memory by now. The plain store has no mode byte, so left in the folder it
  // would be read as a seed with its first byte taken for the mode.
  std::filesystem::remove(store);
  // Modes: as it stands or with the header made right; with the folded texts or not; one chapter.
  for (const int mode : {0, 1, 2, 3, 4}) {
    std::ofstream out(dir / ("store_mode" + std::to_string(mode) + ".bin"), std::ios::binary);
    // Mode 3 is bits 0 and 1 together: header made right, folded texts read. Mode 4 leaves bit 1
    // clear because the target takes a single chapter only without the folded texts.
    out.put(static_cast<char>(mode));
    out << bytes;
  }
  return 0;
}
