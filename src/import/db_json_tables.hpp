#pragma once
// The six JSON Bible tables. Each namespace holds one file's record type, its list wrapper, a
// query object and a static loader that reads the file from the persistent data folder (copied
// there from the packaged assets on first use). Records name their JSON members once, in
// `Members()`; reading and writing follow that list (json_member in orv_json.hpp).
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "import/orv_json.hpp"

namespace lectio {

namespace json_tables {
// "{persistent folder}/{name}"; copies the packaged file there first when it is missing.
std::string GetDataPath(const std::string& DatabaseName);
// The text of the table file `fileName` at its data path; nothing, with an error line, when it
// cannot be read.
std::optional<std::string> ReadTableFile(const std::string& fileName);

// The list wrapper of a table whose file keeps its records under "data".
template <typename Data>
struct DataList {
  std::vector<Data> data;
  static constexpr auto Members() { return std::tuple{json_member::Member{"data", &DataList::data}}; }
};
using json_member::from_json;
using json_member::to_json;

// The static loader of one table file.
template <typename Base, const char* FileName>
struct Loader {
  static std::optional<Base> LoadAndDeserialize() {
    auto text = ReadTableFile(FileName);
    if (!text) return std::nullopt;
    return OrvJson::Deserialize<Base>(*text);
  }
  static std::string GetDataPath(const std::string& DatabaseName) { return json_tables::GetDataPath(DatabaseName); }
};

// The query object of the Korean and Japanese tables: their rows carry no book number to count
// by, so every count is 0.
template <typename Base>
class UncountedInfo {
 public:
  void Setup(const Base& d) { dataList = d.data; }
  int GetCurBookCount(int, int, int) const { return 0; }
  int GetChapterCountByBook(int) const { return 0; }
  int GetVerseCountByBookWithChapter(int, int) const { return 0; }
  int GetBookCount(int) const { return 0; }
  int GetJumpToIndex(int, int, int) const { return 0; }
  decltype(Base::data) dataList;
};
}  // namespace json_tables

namespace DBJsonTable_ASV {
inline constexpr char kFileName[] = "t_asv.json";
struct Data {
  std::string id;
  int32_t b = 0, c = 0, v = 0;
  std::string t;
  static constexpr auto Members() {
    using json_member::Member;
    return std::tuple{Member{"id", &Data::id}, Member{"b", &Data::b}, Member{"c", &Data::c}, Member{"v", &Data::v},
                      Member{"t", &Data::t}};
  }
};
struct BaseData {
  std::vector<Data> asv;
  static constexpr auto Members() { return std::tuple{json_member::Member{"asv", &BaseData::asv}}; }
};
class Info {
 public:
  void Setup(const BaseData& data) { dataList = data.asv; }
  // Rows of book b up to and including the first row (b, c, v); all of book b when absent.
  int GetCurBookCount(int b, int c, int v) const;
  int GetChapterCountByBook(int b_) const;
  int GetVerseCountByBookWithChapter(int b_, int c_) const;
  int GetBookCount(int b) const;
  // Index of the first row (b, c, v); the row count when absent.
  int GetJumpToIndex(int b, int c, int v) const;
  std::vector<Data> dataList;
};
using ScrObj = json_tables::Loader<BaseData, kFileName>;
using json_member::from_json;
using json_member::to_json;
}  // namespace DBJsonTable_ASV

namespace DBJsonKeyEnglish {
inline constexpr char kFileName[] = "key_english.json";
struct Data {
  int32_t b = 0;
  std::string n;
  std::string t;
  int32_t g = 0;
  static constexpr auto Members() {
    using json_member::Member;
    return std::tuple{Member{"b", &Data::b}, Member{"n", &Data::n}, Member{"t", &Data::t}, Member{"g", &Data::g}};
  }
};
using BaseData = json_tables::DataList<Data>;
class Info {
 public:
  void Setup(const BaseData& data) { SetDataList(data); }
  void SetDataList(const BaseData& data) {
    dataList.clear();
    dataList = data.data;
  }
  // The name of book `value`; empty when the key has no such book.
  std::string GetBookName(int value) const;
  std::vector<Data> dataList;
};
using ScrObj = json_tables::Loader<BaseData, kFileName>;
using json_member::from_json;
using json_member::to_json;
}  // namespace DBJsonKeyEnglish

namespace DBJsonBibleKorean {
inline constexpr char kFileName[] = "bible_korean.json";
struct Data {
  std::string orig_book_index;
  int32_t orig_chapter = 0, orig_verse = 0;
  std::string text;
  static constexpr auto Members() {
    using json_member::Member;
    return std::tuple{Member{"orig_book_index", &Data::orig_book_index}, Member{"orig_chapter", &Data::orig_chapter},
                      Member{"orig_verse", &Data::orig_verse}, Member{"text", &Data::text}};
  }
};
using BaseData = json_tables::DataList<Data>;
using Info = json_tables::UncountedInfo<BaseData>;
using ScrObj = json_tables::Loader<BaseData, kFileName>;
using json_member::from_json;
using json_member::to_json;
}  // namespace DBJsonBibleKorean

namespace DBJsonBibleJapanese {
inline constexpr char kFileName[] = "bible_japanese.json";
struct Data {
  std::string book_name;
  int32_t c = 0;
  std::string t;
  int32_t v = 0;
  static constexpr auto Members() {
    using json_member::Member;
    return std::tuple{Member{"book_name", &Data::book_name}, Member{"c", &Data::c}, Member{"t", &Data::t},
                      Member{"v", &Data::v}};
  }
};
using BaseData = json_tables::DataList<Data>;
using Info = json_tables::UncountedInfo<BaseData>;
using ScrObj = json_tables::Loader<BaseData, kFileName>;
using json_member::from_json;
using json_member::to_json;
}  // namespace DBJsonBibleJapanese

namespace DBJsonBibleNameKorean {
inline constexpr char kFileName[] = "bible_name_korean.json";
struct Data {
  int32_t index = 0;
  std::string orig_book_index;
  std::string book_name;
  static constexpr auto Members() {
    using json_member::Member;
    return std::tuple{Member{"index", &Data::index}, Member{"orig_book_index", &Data::orig_book_index},
                      Member{"book_name", &Data::book_name}};
  }
};
using BaseData = json_tables::DataList<Data>;
using Info = json_tables::UncountedInfo<BaseData>;
using ScrObj = json_tables::Loader<BaseData, kFileName>;
using json_member::from_json;
using json_member::to_json;
}  // namespace DBJsonBibleNameKorean

namespace DBJsonBibleNameJapanese {
inline constexpr char kFileName[] = "bible_name_japanese.json";
struct Data {
  int32_t b = 0;
  std::string book_name;
  static constexpr auto Members() {
    using json_member::Member;
    return std::tuple{Member{"b", &Data::b}, Member{"book_name", &Data::book_name}};
  }
};
using BaseData = json_tables::DataList<Data>;
using Info = json_tables::UncountedInfo<BaseData>;
using ScrObj = json_tables::Loader<BaseData, kFileName>;
using json_member::from_json;
using json_member::to_json;
}  // namespace DBJsonBibleNameJapanese

}  // namespace lectio
