/*
 * Moves a table of positional text fields between a JSON file and memory, and turns its rows into
 * named records, held as a list in table order and as a map by id. Start must run before loading
 * or saving, because it sets the path and file name. Loading replaces only the raw table; the
 * records change when BibleVersionKeyInfo::Setup is called with it.
 */
#include "import/bible_version_key.hpp"

#include "diagnostics/orv_debug.hpp"
#include "import/app_paths.hpp"
#include "import/orv_json.hpp"
#include "platform/engine/log.hpp"

namespace lectio::DBJson {
namespace {

// Positions 0 to 6 of a row; a short row leaves the missing fields empty.
BibleVersionKeyData RecordOf(const std::vector<std::string>& f) {
  auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string(); };
  return {at(0), at(1), at(2), at(3), at(4), at(5), at(6)};
}

// The rows' records in table order; a row without fields ends the table.
template <typename Fn>
void ForEachRecord(const BibleVersionKeyBase& base, Fn&& fn) {
  if (!base.resultset || !base.resultset->row) return;
  for (const Row& row : *base.resultset->row) {
    // Only a null field list stops the walk, and the rows after it are ignored. An empty list
    // still gives a record, with all seven fields empty.
    if (!row.field) break;
    fn(RecordOf(*row.field));
  }
}

}  // namespace

void BibleVersionKeyInfo::Setup(const BibleVersionKeyBase& bibleVersionKeyBase_) {
  // Clearing comes before the check, so a missing table leaves both collections empty instead of
  // keeping old records.
  bibleVersionKeyList.clear();
  bibleVersionKeyDic.clear();
  if (!bibleVersionKeyBase_.resultset || !bibleVersionKeyBase_.resultset->row) {
    OrvDebug::DebugLog("bibleVersionKeyBase_.resultset == null || bibleVersionKeyBase_.resultset.row == null");
    return;
  }
  SetBibleVersionKeyList(bibleVersionKeyBase_);
  SetBibleVersionKeyDic(bibleVersionKeyBase_);
}

void BibleVersionKeyInfo::SetBibleVersionKeyList(const BibleVersionKeyBase& base) {
  bibleVersionKeyList.clear();
  ForEachRecord(base, [&](BibleVersionKeyData record) { bibleVersionKeyList.push_back(std::move(record)); });
}

void BibleVersionKeyInfo::SetBibleVersionKeyDic(const BibleVersionKeyBase& base) {
  bibleVersionKeyDic.clear();
  ForEachRecord(base, [&](BibleVersionKeyData record) {
    // The id is copied first because the record is moved in the next call. When two rows share an
    // id the later one wins here, while the list keeps both.
    const std::string id = record.id;
    bibleVersionKeyDic.insert_or_assign(id, std::move(record));
  });
}

void BibleVersionKey::Start() {
  PATH = app_paths::DataFolder().string() + "/Resources/json/";
  fileName = "bible_version_key";
}

bool BibleVersionKey::SerializeAndSave() {
  const std::string file = PATH + fileName + ".json";
  auto text = OrvJson::Serialize(bibleVersionKeyBase, 2);
  if (!text) return false;
  std::string error;
  if (!app_paths::WriteFileAtomically(file, *text + "\n", &error)) {
    engine::Log::Error("Can't write " + file + ": " + error);
    return false;
  }
  return true;
}

bool BibleVersionKey::LoadAndDeserialize() {
  const std::string file = PATH + fileName + ".json";
  std::string error;
  auto text = app_paths::ReadFileText(file, &error);
  if (!text) {
    engine::Log::Error("Can't read " + file + ": " + error);
    return false;
  }
  auto parsed = OrvJson::Deserialize<BibleVersionKeyBase>(*text);
  if (!parsed) return false;
  bibleVersionKeyBase = std::move(*parsed);
  return true;
}

}  // namespace lectio::DBJson
