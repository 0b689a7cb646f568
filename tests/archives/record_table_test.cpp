/*
 * Encodes a small table to bytes, decodes it again and compares the two, then checks how lookups
 * behave outside the table and how the decoder treats bad input. Sample supplies the table for the
 * round trip, the lookups and the truncation test, while the malformed cases are built byte by
 * byte. A refused decode yields no table and fills the error text, which the tests match to be
 * sure the intended check was the one that failed.
 */
#include "platform/archives/record_table.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

namespace lectio::archives {
namespace {

// Integer and string fields alternate, so a field's index differs from its position among the
// columns of its own type. The rows cover both int32 limits, a negative number, empty strings,
// multi-byte text and a 300-byte string, whose length needs a two-byte varint. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value.
RecordTable Sample() {
  RecordTable t("Data_Bible_Test", {{"book", FieldType::Int32},
                                    {"text", FieldType::String},
                                    {"chapter", FieldType::Int32},
                                    {"note", FieldType::String}});
  EXPECT_TRUE(t.AddRow({1, std::string("Alpha [bracket] text"), 1, std::string()}));
  EXPECT_TRUE(t.AddRow(
      {std::numeric_limits<int32_t>::min(), std::string("\xea\xb0\x80 \xe2\x80\x94 x"), -7, std::string(300, 'n')}));
  EXPECT_TRUE(t.AddRow({std::numeric_limits<int32_t>::max(), std::string(), 0, std::string("last")}));
  return t;
}

TEST(RecordTable, RoundTripKeepsFieldsAndRows) {
  const RecordTable original = Sample();
  std::string error;
  auto decoded = RecordTable::Decode(original.Encode(), &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->className(), "Data_Bible_Test");
  ASSERT_EQ(decoded->fields().size(), 4u);
  EXPECT_EQ(decoded->fields()[3].name, "note");
  EXPECT_EQ(decoded->fields()[3].type, FieldType::String);
  ASSERT_EQ(decoded->RowCount(), 3u);
  // The indices come from the decoded table but are also used on the original, so the comparison
  // holds only if the field order survived too.
  const int book = decoded->FieldIndex("book"), text = decoded->FieldIndex("text");
  const int chapter = decoded->FieldIndex("chapter"), note = decoded->FieldIndex("note");
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(decoded->IntAt(r, book), original.IntAt(r, book));
    EXPECT_EQ(decoded->IntAt(r, chapter), original.IntAt(r, chapter));
    EXPECT_EQ(decoded->StringAt(r, text), original.StringAt(r, text));
    EXPECT_EQ(decoded->StringAt(r, note), original.StringAt(r, note));
  }
  EXPECT_EQ(decoded->IntAt(1, book), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(decoded->IntColumn(chapter).size(), 3u);

  // No fields and no rows is a valid table; rows without fields are refused further down.
  auto empty = RecordTable::Decode(RecordTable("Empty", {}).Encode(), &error);
  ASSERT_TRUE(empty) << error;
  EXPECT_EQ(empty->RowCount(), 0u);
}

// A table kept only for the texts its rows' views point into: the views stay valid and the
// table reads as empty, never past what it freed.
TEST(RecordTable, KeepingOnlyTheTextsLeavesTheirViewsValid) {
  RecordTable t = Sample();
  const int book = t.FieldIndex("book"), text = t.FieldIndex("text"), note = t.FieldIndex("note");
  // The views are taken before the call because afterwards StringAt returns an empty text for the
  // same cell, although the characters still exist.
  const std::string_view first = t.StringAt(0, text), long_note = t.StringAt(1, note);
  t.KeepOnlyTexts();
  EXPECT_EQ(first, "Alpha [bracket] text");
  EXPECT_EQ(long_note, std::string(300, 'n'));
  EXPECT_EQ(t.RowCount(), 0u);
  EXPECT_EQ(t.IntAt(0, book), 0);
  EXPECT_TRUE(t.IntColumn(book).empty());
  EXPECT_EQ(t.StringAt(0, text), "");
  EXPECT_TRUE(t.StringColumn(text).empty());
}

TEST(RecordTable, MismatchedRowsAndUnknownFieldsAreHarmless) {
  RecordTable t = Sample();
  // The first row has two values for four fields; the second has the right count but a string
  // where "book" needs an integer. The row count stays at 3, so a refused row is not added.
  EXPECT_FALSE(t.AddRow({1, std::string("too short")}));
  EXPECT_FALSE(t.AddRow({std::string("wrong"), std::string("x"), 1, std::string("y")}));
  EXPECT_EQ(t.RowCount(), 3u);
  EXPECT_EQ(t.FieldIndex("verse"), -1);
  // FieldIndex returns -1 for an unknown name, and that result can be passed straight on: a bad
  // field, a bad row or the wrong type reads as 0 or empty text.
  EXPECT_EQ(t.IntAt(0, -1), 0);
  EXPECT_EQ(t.IntAt(99, 0), 0);
  EXPECT_EQ(t.IntAt(0, t.FieldIndex("text")), 0);
  EXPECT_EQ(t.StringAt(0, t.FieldIndex("book")), "");
  EXPECT_EQ(t.StringAt(5, t.FieldIndex("text")), "");
  EXPECT_TRUE(t.StringColumn(17).empty());
}

TEST(RecordTable, EveryTruncationIsRefused) {
  const auto bytes = Sample().Encode();
  // The loop stops one short of the full size, since the complete bytes are the valid table.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string error;
    EXPECT_FALSE(RecordTable::Decode(std::span(bytes).first(n), &error)) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
}

TEST(RecordTable, MalformedTablesAreRefused) {
  // Supplies the leading bytes up to the class name, so each case starts at the field count. A
  // field is then a type (1 for int32, 2 for string), a name length and the name; the row count
  // and the column data follow.
  auto header = [](std::initializer_list<uint8_t> rest) {
    std::vector<uint8_t> b = {'L', 'R', 'T', 1, 1, 'C'};  // magic, class name "C"
    b.reserve(b.size() + rest.size());
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* expect;
  };
  // Counts and lengths are varints with seven bits per byte, lowest first: 0xff 0xff 0x03 claims
  // 65535 fields, and 0xff 0x7f a 16383-byte string with one byte present. Rows without fields
  // need their own check, because they take up no column bytes that could contradict a count of
  // 2147483647. The endless varint has eleven continuation bytes, more than the ten a 64-bit value
  // can need. In the last case 1, 0, 0, 0 is the single integer and 9 is left over.
  const Case cases[] = {
      {"bad magic", {'L', 'R', 'X', 1, 0, 0, 0}, "not a record table"},
      {"other version", {'L', 'R', 'T', 2, 0, 0, 0}, "not a record table"},
      {"unknown field type", header({1, 9, 1, 'a', 0}), "unknown type"},
      {"duplicate field", header({2, 1, 1, 'a', 1, 1, 'a', 0}), "appears twice"},
      {"field count past the end", header({0xff, 0xff, 0x03}), "field count"},
      {"row count past the end", header({1, 1, 1, 'a', 0xff, 0xff, 0x7f, 0, 0, 0, 0}), "row count"},
      {"rows without fields", header({0, 0xff, 0xff, 0xff, 0xff, 0x07}), "without fields"},
      {"row count above the limit", header({1, 2, 1, 's', 0x80, 0x80, 0x80, 0x01}), "above the limit"},
      {"string longer than the data", header({1, 2, 1, 's', 1, 0xff, 0x7f, 'x'}), "truncated"},
      {"varint that never ends",
       header({1, 2, 1, 's', 1, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), "truncated"},
      {"bytes after the last column", header({1, 1, 1, 'a', 1, 1, 0, 0, 0, 9}), "unexpected bytes"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RecordTable::Decode(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace lectio::archives
