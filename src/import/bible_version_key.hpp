#pragma once
// The Bible version key table: one row of positional fields per version, stored as JSON in the
// shape of a database result set, {"resultset": {"row": [{"field": [...]}, ...]}}.
// A null "resultset", "row" or "field" stands for a missing one.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "import/orv_json.hpp"
#include "platform/engine/game_object.hpp"

namespace lectio::DBJson {

struct Row {
  std::optional<std::vector<std::string>> field = std::vector<std::string>{};
  static constexpr auto Members() { return std::tuple{json_member::Member{"field", &Row::field}}; }
};
struct Resultset {
  std::optional<std::vector<Row>> row = std::vector<Row>{};
  static constexpr auto Members() { return std::tuple{json_member::Member{"row", &Resultset::row}}; }
};
struct BibleVersionKeyBase {
  std::optional<Resultset> resultset = Resultset{};
  static constexpr auto Members() {
    return std::tuple{json_member::Member{"resultset", &BibleVersionKeyBase::resultset}};
  }
};
using json_member::from_json;
using json_member::to_json;

struct BibleVersionKeyData {
  std::string id;
  std::string table;
  std::string abbreviation;
  std::string language;
  std::string version;
  std::string info_url;
  std::string copyright;
  bool operator==(const BibleVersionKeyData&) const = default;
};

class BibleVersionKeyInfo {
 public:
  void Setup(const BibleVersionKeyBase& bibleVersionKeyBase_);
  void SetBibleVersionKeyList(const BibleVersionKeyBase& bibleVersionKeyBase_);
  void SetBibleVersionKeyDic(const BibleVersionKeyBase& bibleVersionKeyBase_);

  std::vector<BibleVersionKeyData> bibleVersionKeyList;
  std::map<std::string, BibleVersionKeyData> bibleVersionKeyDic;
};

class BibleVersionKey : public engine::Component {
 public:
  void Start() override;
  // Writes the table to PATH + fileName + ".json" (folder created when missing, file replaced
  // whole). False with an error line on failure.
  bool SerializeAndSave();
  // Replaces the table with the file's content; on a missing file or bad JSON logs the reader's
  // error, keeps the table as it was and gives false.
  bool LoadAndDeserialize();

  std::string PATH;
  std::string fileName;
  BibleVersionKeyBase bibleVersionKeyBase;
  BibleVersionKeyInfo bibleVersionKeyInfo;
};

}  // namespace lectio::DBJson
