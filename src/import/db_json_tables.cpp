#include "import/db_json_tables.hpp"

#include <filesystem>
#include <set>

#include "import/app_paths.hpp"
#include "import/orv_json.hpp"
#include "platform/engine/log.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace lectio {

namespace json_tables {

std::string GetDataPath(const std::string& DatabaseName) {
  // "{0}/{1}": the persistent folder, a slash and the name.
  const std::string path = app_paths::PersistentDataFolder().string() + "/" + DatabaseName;
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    engine::Log::Info("Database not in Persistent path");
    // The copy lands only when the whole packaged file was read and written; otherwise nothing
    // is left behind that a later start could take for the table.
    std::string error;
    const fs::path packaged = app_paths::PackagedAssetsFolder() / DatabaseName;
    if (auto bytes = app_paths::ReadFileText(packaged, &error)) {
      if (app_paths::WriteFileAtomically(path, *bytes, &error)) {
        engine::Log::Info("Database written");
      } else {
        engine::Log::Error("Can't write " + path + ": " + error);
      }
    } else {
      engine::Log::Error("Can't read packaged " + packaged.string() + ": " + error);
    }
  }
  engine::Log::Info("Final PATH: " + path);
  return path;
}

namespace {
template <typename T>
std::optional<T> LoadJsonFile(const std::string& fileName) {
  const std::string path = GetDataPath(fileName);
  std::string error;
  auto text = app_paths::ReadFileText(path, &error);
  if (!text) {
    engine::Log::Error("Can't read " + path + ": " + error);
    return std::nullopt;
  }
  return OrvJson::Deserialize<T>(*text);
}
}  // namespace

}  // namespace json_tables

using json_member::Read;
using json_member::RequireObject;

namespace DBJsonTable_ASV {
void from_json(const json& j, Data& d) {
  RequireObject(j);
  Read(j, "id", d.id);
  Read(j, "b", d.b);
  Read(j, "c", d.c);
  Read(j, "v", d.v);
  Read(j, "t", d.t);
}
void to_json(json& j, const Data& d) { j = json{{"id", d.id}, {"b", d.b}, {"c", d.c}, {"v", d.v}, {"t", d.t}}; }
void from_json(const json& j, BaseData& d) {
  RequireObject(j);
  Read(j, "asv", d.asv);
}
void to_json(json& j, const BaseData& d) { j = json{{"asv", d.asv}}; }

std::optional<BaseData> ScrObj::LoadAndDeserialize() { return json_tables::LoadJsonFile<BaseData>(kFileName); }

int Info::GetCurBookCount(int b, int c, int v) const {
  int count = 0;
  for (const Data& r : dataList) {
    if (r.b != b) continue;
    ++count;
    if (r.c == c && r.v == v) break;
  }
  return count;
}

int Info::GetChapterCountByBook(int b_) const {
  std::set<int> chapters;
  for (const Data& r : dataList) {
    if (r.b == b_) chapters.insert(r.c);
  }
  return static_cast<int>(chapters.size());
}

int Info::GetVerseCountByBookWithChapter(int b_, int c_) const {
  int count = 0;
  for (const Data& r : dataList) count += (r.b == b_ && r.c == c_) ? 1 : 0;
  return count;
}

int Info::GetBookCount(int b) const {
  int count = 0;
  for (const Data& r : dataList) count += r.b == b ? 1 : 0;
  return count;
}

int Info::GetJumpToIndex(int b, int c, int v) const {
  for (size_t i = 0; i < dataList.size(); ++i) {
    if (dataList[i].b == b && dataList[i].c == c && dataList[i].v == v) return static_cast<int>(i);
  }
  return static_cast<int>(dataList.size());
}
}  // namespace DBJsonTable_ASV

namespace DBJsonKeyEnglish {
void from_json(const json& j, Data& d) {
  RequireObject(j);
  Read(j, "b", d.b);
  Read(j, "n", d.n);
  Read(j, "t", d.t);
  Read(j, "g", d.g);
}
void to_json(json& j, const Data& d) { j = json{{"b", d.b}, {"n", d.n}, {"t", d.t}, {"g", d.g}}; }
void from_json(const json& j, BaseData& d) {
  RequireObject(j);
  Read(j, "data", d.data);
}
void to_json(json& j, const BaseData& d) { j = json{{"data", d.data}}; }

std::optional<BaseData> ScrObj::LoadAndDeserialize() { return json_tables::LoadJsonFile<BaseData>(kFileName); }

std::string Info::GetBookName(int value) const {
  for (const Data& d : dataList) {
    if (d.b == value) return d.n;
  }
  return {};
}
}  // namespace DBJsonKeyEnglish

namespace DBJsonBibleKorean {
void from_json(const json& j, Data& d) {
  RequireObject(j);
  Read(j, "orig_book_index", d.orig_book_index);
  Read(j, "orig_chapter", d.orig_chapter);
  Read(j, "orig_verse", d.orig_verse);
  Read(j, "text", d.text);
}
void to_json(json& j, const Data& d) {
  j = json{{"orig_book_index", d.orig_book_index},
           {"orig_chapter", d.orig_chapter},
           {"orig_verse", d.orig_verse},
           {"text", d.text}};
}
void from_json(const json& j, BaseData& d) {
  RequireObject(j);
  Read(j, "data", d.data);
}
void to_json(json& j, const BaseData& d) { j = json{{"data", d.data}}; }
std::optional<BaseData> ScrObj::LoadAndDeserialize() { return json_tables::LoadJsonFile<BaseData>(kFileName); }
}  // namespace DBJsonBibleKorean

namespace DBJsonBibleJapanese {
void from_json(const json& j, Data& d) {
  RequireObject(j);
  Read(j, "book_name", d.book_name);
  Read(j, "c", d.c);
  Read(j, "t", d.t);
  Read(j, "v", d.v);
}
void to_json(json& j, const Data& d) { j = json{{"book_name", d.book_name}, {"c", d.c}, {"t", d.t}, {"v", d.v}}; }
void from_json(const json& j, BaseData& d) {
  RequireObject(j);
  Read(j, "data", d.data);
}
void to_json(json& j, const BaseData& d) { j = json{{"data", d.data}}; }
std::optional<BaseData> ScrObj::LoadAndDeserialize() { return json_tables::LoadJsonFile<BaseData>(kFileName); }
}  // namespace DBJsonBibleJapanese

namespace DBJsonBibleNameKorean {
void from_json(const json& j, Data& d) {
  RequireObject(j);
  Read(j, "index", d.index);
  Read(j, "orig_book_index", d.orig_book_index);
  Read(j, "book_name", d.book_name);
}
void to_json(json& j, const Data& d) {
  j = json{{"index", d.index}, {"orig_book_index", d.orig_book_index}, {"book_name", d.book_name}};
}
void from_json(const json& j, BaseData& d) {
  RequireObject(j);
  Read(j, "data", d.data);
}
void to_json(json& j, const BaseData& d) { j = json{{"data", d.data}}; }
std::optional<BaseData> ScrObj::LoadAndDeserialize() { return json_tables::LoadJsonFile<BaseData>(kFileName); }
}  // namespace DBJsonBibleNameKorean

namespace DBJsonBibleNameJapanese {
void from_json(const json& j, Data& d) {
  RequireObject(j);
  Read(j, "b", d.b);
  Read(j, "book_name", d.book_name);
}
void to_json(json& j, const Data& d) { j = json{{"b", d.b}, {"book_name", d.book_name}}; }
void from_json(const json& j, BaseData& d) {
  RequireObject(j);
  Read(j, "data", d.data);
}
void to_json(json& j, const BaseData& d) { j = json{{"data", d.data}}; }
std::optional<BaseData> ScrObj::LoadAndDeserialize() { return json_tables::LoadJsonFile<BaseData>(kFileName); }
}  // namespace DBJsonBibleNameJapanese

}  // namespace lectio
