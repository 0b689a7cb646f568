// Writes the archive target's seeds (made-up texts only): fuzz_archive_seeds DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archives/archive.hpp"

using namespace lectio::archives;

namespace {

// The mode goes in front as a single byte, and the encoded bytes follow it unchanged. An existing
// file of that name is overwritten, so the seeds can be written again into the same folder.
void Write(const std::string& dir, const std::string& name, uint8_t mode, const std::vector<uint8_t>& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out.put(static_cast<char>(mode));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Values stand in the order of the fields. The rows run by book, chapter and verse but skip book
// 2, and two of the texts carry markup tags.
RecordTable Verses() {
  RecordTable t("Data_Bible_English", {{"book", FieldType::Int32},
                                       {"chapter", FieldType::Int32},
                                       {"verse", FieldType::Int32},
                                       {"text", FieldType::String}});
  t.AddRow({1, 1, 1, std::string("alpha [b]one[/b]")});
  t.AddRow({1, 1, 2, std::string("beta two")});
  t.AddRow({1, 2, 1, std::string("gamma [u]three[/u]")});
  t.AddRow({3, 1, 1, std::string("delta four")});
  return t;
}

// The book numbers 1 and 3 are those used in Verses(); change both together, or a verse is left
// without a book name.
RecordTable Names() {
  RecordTable t("Data_Bible_BookName_English", {{"book", FieldType::Int32},
                                                {"book_name", FieldType::String},
                                                {"testament", FieldType::String},
                                                {"composition", FieldType::String}});
  t.AddRow({1, std::string("First"), std::string("O"), std::string("x")});
  t.AddRow({3, std::string("Third"), std::string("N"), std::string("y")});
  return t;
}

RecordTable Menus() {
  RecordTable t("Data_Bible_Menus_English", {{"index", FieldType::Int32}, {"menu_name", FieldType::String}});
  t.AddRow({1, std::string("Menu one")});
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_archive_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The same archive is written under modes 0 and 1, so these two seeds differ in their first byte
  // alone.
  ArchiveWriter one;
  one.Add("Data_Bible_English", Verses());
  Write(dir, "archive_table.bin", 0, one.Bytes(3));
  Write(dir, "archive_table_fixed.bin", 1, one.Bytes(3));
  // Three kinds of entry in one archive: a text, an entry with no content, and a record table.
  ArchiveWriter two;
  two.Add("a.txt", std::string_view("made-up text"));
  two.Add("b.controller", std::string_view(""));
  two.Add("Data_Bible_Menus_English", Menus());
  Write(dir, "archive_three.bin", 0, two.Bytes(3));
  Write(dir, "archive_empty.bin", 0, ArchiveWriter().Bytes(3));
  // From here on the payload is a bare encoded table with no archive around it, which is why the
  // mode changes to 2.
  Write(dir, "table_verses.bin", 2, Verses().Encode());
  Write(dir, "table_names.bin", 2, Names().Encode());
  Write(dir, "table_menus.bin", 2, Menus().Encode());
  // The class name of the verse table, but with no fields and no rows: the smallest table that can
  // be encoded here.
  Write(dir, "table_no_fields.bin", 2, RecordTable("Data_Bible_English", {}).Encode());
  return 0;
}
