/*
 * Makes sure a table's file is in the persistent folder, reads its text, and answers counts and
 * lookups over loaded rows. The read step takes its path from the step that copies the packaged
 * file, so a first start fills the folder before reading. The queries keep no index or cache: they
 * scan the row list from the front, so file order decides which row is first.
 */
#include "import/db_json_tables.hpp"

#include <filesystem>
#include <set>

#include "import/app_paths.hpp"
#include "platform/engine/log.hpp"

namespace fs = std::filesystem;

namespace lectio {

namespace json_tables {

std::string GetDataPath(const std::string& DatabaseName) {
  // "{0}/{1}": the persistent folder, a slash and the name.
  std::string path = app_paths::PersistentDataFolder().string() + "/" + DatabaseName;
  std::error_code ec;
  // With an error code passed, a failed check returns false instead of throwing, and the copy is
  // then tried. A file already present is used as it is, without comparing it to the packaged one.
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
  // The path comes back even when the copy failed; the read that follows then reports the missing
  // file.
  return path;
}

std::optional<std::string> ReadTableFile(const std::string& fileName) {
  const std::string path = GetDataPath(fileName);
  std::string error;
  auto text = app_paths::ReadFileText(path, &error);
  if (!text) engine::Log::Error("Can't read " + path + ": " + error);
  return text;
}

}  // namespace json_tables

namespace DBJsonTable_ASV {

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
  // A set counts repeated chapters once: rows with chapters 1, 1, 2 and 4 give 3, not 4.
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
  // One past the last valid index, so a caller must compare it with the row count before indexing.
  return static_cast<int>(dataList.size());
}
}  // namespace DBJsonTable_ASV

namespace DBJsonKeyEnglish {

std::string Info::GetBookName(int value) const {
  for (const Data& d : dataList) {
    if (d.b == value) return d.n;
  }
  return {};
}
}  // namespace DBJsonKeyEnglish

}  // namespace lectio
