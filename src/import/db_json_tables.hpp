#pragma once
// The six JSON Bible tables. Each namespace holds one file's record type, its list wrapper, a
// query object and a static loader that reads the file from the persistent data folder (copied
// there from the packaged assets on first use).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lectio {

namespace json_tables {
// "{persistent folder}/{name}"; copies the packaged file there first when it is missing.
std::string GetDataPath(const std::string& DatabaseName);

// The counting queries of the Korean and Japanese tables: their rows carry no book number to
// count by, so every count is 0.
struct UncountedQueries {
  int GetCurBookCount(int, int, int) const { return 0; }
  int GetChapterCountByBook(int) const { return 0; }
  int GetVerseCountByBookWithChapter(int, int) const { return 0; }
  int GetBookCount(int) const { return 0; }
  int GetJumpToIndex(int, int, int) const { return 0; }
};
}  // namespace json_tables

namespace DBJsonTable_ASV {
inline constexpr const char* kFileName = "t_asv.json";
struct Data {
  std::string id;
  int32_t b = 0, c = 0, v = 0;
  std::string t;
};
struct BaseData {
  std::vector<Data> asv;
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
struct ScrObj {
  static std::optional<BaseData> LoadAndDeserialize();
  static std::string GetDataPath(const std::string& DatabaseName) { return json_tables::GetDataPath(DatabaseName); }
};
void from_json(const nlohmann::json& j, Data& d);
void to_json(nlohmann::json& j, const Data& d);
void from_json(const nlohmann::json& j, BaseData& d);
void to_json(nlohmann::json& j, const BaseData& d);
}  // namespace DBJsonTable_ASV

namespace DBJsonKeyEnglish {
inline constexpr const char* kFileName = "key_english.json";
struct Data {
  int32_t b = 0;
  std::string n;
  std::string t;
  int32_t g = 0;
};
struct BaseData {
  std::vector<Data> data;
};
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
struct ScrObj {
  static std::optional<BaseData> LoadAndDeserialize();
  static std::string GetDataPath(const std::string& DatabaseName) { return json_tables::GetDataPath(DatabaseName); }
};
void from_json(const nlohmann::json& j, Data& d);
void to_json(nlohmann::json& j, const Data& d);
void from_json(const nlohmann::json& j, BaseData& d);
void to_json(nlohmann::json& j, const BaseData& d);
}  // namespace DBJsonKeyEnglish

namespace DBJsonBibleKorean {
inline constexpr const char* kFileName = "bible_korean.json";
struct Data {
  std::string orig_book_index;
  int32_t orig_chapter = 0, orig_verse = 0;
  std::string text;
};
struct BaseData {
  std::vector<Data> data;
};
class Info : public json_tables::UncountedQueries {
 public:
  void Setup(const BaseData& d) { dataList = d.data; }
  std::vector<Data> dataList;
};
struct ScrObj {
  static std::optional<BaseData> LoadAndDeserialize();
  static std::string GetDataPath(const std::string& DatabaseName) { return json_tables::GetDataPath(DatabaseName); }
};
void from_json(const nlohmann::json& j, Data& d);
void to_json(nlohmann::json& j, const Data& d);
void from_json(const nlohmann::json& j, BaseData& d);
void to_json(nlohmann::json& j, const BaseData& d);
}  // namespace DBJsonBibleKorean

namespace DBJsonBibleJapanese {
inline constexpr const char* kFileName = "bible_japanese.json";
struct Data {
  std::string book_name;
  int32_t c = 0;
  std::string t;
  int32_t v = 0;
};
struct BaseData {
  std::vector<Data> data;
};
class Info : public json_tables::UncountedQueries {
 public:
  void Setup(const BaseData& d) { dataList = d.data; }
  std::vector<Data> dataList;
};
struct ScrObj {
  static std::optional<BaseData> LoadAndDeserialize();
  static std::string GetDataPath(const std::string& DatabaseName) { return json_tables::GetDataPath(DatabaseName); }
};
void from_json(const nlohmann::json& j, Data& d);
void to_json(nlohmann::json& j, const Data& d);
void from_json(const nlohmann::json& j, BaseData& d);
void to_json(nlohmann::json& j, const BaseData& d);
}  // namespace DBJsonBibleJapanese

namespace DBJsonBibleNameKorean {
inline constexpr const char* kFileName = "bible_name_korean.json";
struct Data {
  int32_t index = 0;
  std::string orig_book_index;
  std::string book_name;
};
struct BaseData {
  std::vector<Data> data;
};
class Info : public json_tables::UncountedQueries {
 public:
  void Setup(const BaseData& d) { dataList = d.data; }
  std::vector<Data> dataList;
};
struct ScrObj {
  static std::optional<BaseData> LoadAndDeserialize();
  static std::string GetDataPath(const std::string& DatabaseName) { return json_tables::GetDataPath(DatabaseName); }
};
void from_json(const nlohmann::json& j, Data& d);
void to_json(nlohmann::json& j, const Data& d);
void from_json(const nlohmann::json& j, BaseData& d);
void to_json(nlohmann::json& j, const BaseData& d);
}  // namespace DBJsonBibleNameKorean

namespace DBJsonBibleNameJapanese {
inline constexpr const char* kFileName = "bible_name_japanese.json";
struct Data {
  int32_t b = 0;
  std::string book_name;
};
struct BaseData {
  std::vector<Data> data;
};
class Info : public json_tables::UncountedQueries {
 public:
  void Setup(const BaseData& d) { dataList = d.data; }
  std::vector<Data> dataList;
};
struct ScrObj {
  static std::optional<BaseData> LoadAndDeserialize();
  static std::string GetDataPath(const std::string& DatabaseName) { return json_tables::GetDataPath(DatabaseName); }
};
void from_json(const nlohmann::json& j, Data& d);
void to_json(nlohmann::json& j, const Data& d);
void from_json(const nlohmann::json& j, BaseData& d);
void to_json(nlohmann::json& j, const BaseData& d);
}  // namespace DBJsonBibleNameJapanese

}  // namespace lectio
