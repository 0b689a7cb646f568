/*
 * Checks CsvLoader on small texts written into a scratch data folder: how it splits lines, skips
 * them, converts numbers, finds resources and builds records. The fixture writes a file under
 * Resources, and a loader then opens it by its resource name, usually without the extension. Each
 * successful ReadLine replaces the current line, which FieldCount and the GetField calls read, so
 * fields have to be taken before moving on. LoadCsvToObjectList goes from name to records in one
 * static call.
 */
#include "import/csv_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders.hpp"

namespace lectio::orv {
namespace {

using lectio::testing::AppFolders;
using Fields = std::vector<std::string>;

// Copies the fields out, so the result outlives the next ReadLine.
Fields FieldsOf(const CsvLoader& r) {
  Fields out;
  for (int i = 0; i < r.FieldCount(); ++i) out.push_back(r.GetField(i));
  return out;
}

class CsvLoaderTest : public ::testing::Test {
 protected:
  void Resource(const std::string& name, const std::string& text) {
    AppFolders::Write(folders.data() / "Resources" / name, text);
  }
  // The fields of the first field line of `line`, read with `sep`.
  Fields Parse(const std::string& line, char16_t sep = u',') {
    Resource("one.csv", line);
    CsvLoader r;
    r.SetFieldSeparator(sep);
    EXPECT_TRUE(r.Open("one", false, true));
    // A marker no case expects, so a line wrongly skipped shows as a mismatch.
    if (!r.ReadLine()) return {"<no field line>"};
    return FieldsOf(r);
  }
  AppFolders folders;
};

TEST_F(CsvLoaderTest, SplitsLinesByItsQuotingAndWhiteSpaceRules) {
  struct Case {
    std::string line;
    Fields fields;
  };
  // Quotes count only where they open a field: "ab"cd gives abcd, while a"b and a field starting
  // with a space keep theirs. White space is dropped only at the start of the line, so "a , b"
  // keeps both of its spaces. A trailing separator adds an empty field.
  const std::vector<Case> cases = {
      {"a,b,", {"a", "b", ""}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"  a", {"a"}},
      {"a , b", {"a ", " b"}},
      {"\"x\"\"y\",z", {"x\"y", "z"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"ab\"cd,e", {"abcd", "e"}},
      {"\"open,no close", {"open,no close"}},
      {"a, \"q\"", {"a", " \"q\""}},
      {"\"\"", {""}},
      {"\"\",x", {"", "x"}},
      {"/a,b", {"/a", "b"}},
      {"a\"b,c", {"a\"b", "c"}},
      {"\"end\"", {"end"}},
      {"\"q\" ,x", {"q ", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.line), c.fields) << c.line;
  EXPECT_EQ(Parse("a\tb\t", u'\t'), (Fields{"a", "b", ""}));
  // This separator is one UTF-16 unit but three bytes in the UTF-8 text, so splitting by byte
  // would fail.
  EXPECT_EQ(Parse("가、나", u'、'), (Fields{"가", "나"}));
}

TEST_F(CsvLoaderTest, SkipsBlankAndCommentLinesAcrossAllLineEnds) {
  // After a,1 the first lone \r ends the line and the second makes a blank one. The last line has
  // no line end and still counts.
  Resource("t.txt", "\n   \n\t\n  // note\n//x,y\r\na,1\r\rb,2\r\n  c,3");
  CsvLoader r;
  ASSERT_TRUE(r.Open("t", false, false));
  std::vector<Fields> lines;
  while (r.ReadLine()) lines.push_back(FieldsOf(r));
  EXPECT_EQ(lines, (std::vector<Fields>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  EXPECT_EQ(r.FieldCount(), 0);
  EXPECT_FALSE(r.ReadLine());
}

TEST_F(CsvLoaderTest, FieldAccessOutOfRangeAndNumbersGiveNeutralValues) {
  Resource("n.csv", "abc, 42 ,4.2,-7,+3,2.5e1,99999999999\nshort,only\n");
  CsvLoader r;
  ASSERT_TRUE(r.Open("n", false, false));
  ASSERT_TRUE(r.ReadLine());
  EXPECT_EQ(r.GetFieldToInt(1), 42);
  // 4.2 is not cut to 4: text that is not a whole number reads as 0.
  EXPECT_EQ(r.GetFieldToInt(2), 0);
  EXPECT_EQ(r.GetFieldToInt(3), -7);
  EXPECT_EQ(r.GetFieldToInt(4), 3);
  EXPECT_EQ(r.GetFieldToInt(6), 0);  // beyond 32 bits
  EXPECT_EQ(r.GetFieldToInt(0), 0);
  EXPECT_FLOAT_EQ(r.GetFieldToFloat(2), 4.2f);
  EXPECT_FLOAT_EQ(r.GetFieldToFloat(5), 25.0f);
  EXPECT_EQ(r.GetFieldToFloat(0), 0.0f);
  // The second line is shorter: entries left from the first line are never returned.
  ASSERT_TRUE(r.ReadLine());
  EXPECT_EQ(r.FieldCount(), 2);
  EXPECT_EQ(r.GetField(2), "");
  EXPECT_EQ(r.GetField(-1), "");
  EXPECT_EQ(r.GetFieldToInt(5), 0);
  EXPECT_EQ(r.GetFieldToFloat(5), 0.0f);
}

TEST_F(CsvLoaderTest, OpenStripsExtensionsAndRefusesMissingOrSecondResource) {
  Resource("dir/items.csv", "h1,h2\nv1,v2\n");
  Resource("other.txt", "o\n");
  Resource("picture.png", "not text");
  CsvLoader r;
  EXPECT_FALSE(r.Open("missing", false, false));
  // The file exists, but a .png is not found as a text resource.
  EXPECT_FALSE(r.Open("picture", false, false));
  EXPECT_FALSE(r.Open("../outside", false, false));
  ASSERT_TRUE(r.Open("dir/items.csv", true, false));
  EXPECT_EQ(FieldsOf(r), (Fields{"h1", "h2"}));  // the skipped header is the current line
  // Already open: refused, and the open reader keeps its place.
  EXPECT_FALSE(r.Open("other", false, false));
  ASSERT_TRUE(r.ReadLine());
  EXPECT_EQ(FieldsOf(r), (Fields{"v1", "v2"}));
  r.Close();
  EXPECT_EQ(r.FieldCount(), 0);
  EXPECT_FALSE(r.ReadLine());
  // ".csv" is removed wherever it stands, so both names reach the same resource.
  ASSERT_TRUE(r.Open("di.csvr/items.csv", false, false));
  ASSERT_TRUE(r.ReadLine());
  EXPECT_EQ(r.GetField(0), "h1");
}

TEST_F(CsvLoaderTest, LoadsRecordsByHeaderOrByColumnIndex) {
  Resource("plain.csv", "a,b\nc,d\n");
  using Rows = std::vector<std::map<std::string, std::string>>;
  EXPECT_EQ(CsvLoader::LoadCsvToObjectList("plain", false, u','),
            (Rows{{{"0", "a"}, {"1", "b"}}, {{"0", "c"}, {"1", "d"}}}));
  Resource("named.csv", "id;name;id\n1;one;2\n3\n4;four;5;extra\n");
  // A repeated header keeps the last value, so 1;one;2 gives id 2. A short row leaves its missing
  // columns out, and a field beyond the header is keyed by its index, here 3.
  EXPECT_EQ(CsvLoader::LoadCsvToObjectList("named.csv", true, u';'),
            (Rows{{{"id", "2"}, {"name", "one"}}, {{"id", "3"}}, {{"id", "5"}, {"name", "four"}, {"3", "extra"}}}));
  EXPECT_TRUE(CsvLoader::LoadCsvToObjectList("absent", true, u',').empty());
}

}  // namespace
}  // namespace lectio::orv
