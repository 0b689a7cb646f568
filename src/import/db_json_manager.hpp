#pragma once
// Scene-wide front to the JSON Bible tables: loads, when created, the tables the interface
// language needs and answers the row, book-name and picker-caption questions from them.
#include <string>

#include "import/db_json_tables.hpp"
#include "platform/engine/game_object.hpp"

namespace lectio {

class DBJsonManager : public engine::Component {
 public:
  // The manager of the running scene, searched for on every use until one is found.
  static DBJsonManager* Instance();

  void Awake() override { Load(); }
  void Initialize() {}
  // Loads the current language's tables in order; false when a file failed, which stops the
  // load there (the tables before it keep their rows).
  bool Load();

  int GetCount() const;
  int GetCount_BookNameTable() const;
  // The row text with its reference line; empty for an index outside the table.
  std::string GetText(int itemDataIndex) const;
  std::string GetBookName_OfSelectUI(int itemDataIndex_) const;

  static std::string GetTitle_OfSelectBookUI();
  static std::string GetTitle_OfSelectChapterUI();
  static std::string GetTitle_OfSelectVerseUI();
  static std::string GetClose_OfSelectUI();
  static std::string GetSelect_OfSelectUI();
  static std::string GetALL_OfMainUI();

  DBJsonBibleNameKorean::Info bibleNameKorean;
  DBJsonBibleKorean::Info bibleKorean;
  DBJsonBibleNameJapanese::Info bibleNameJapanese;
  DBJsonBibleJapanese::Info bibleJapanese;
  DBJsonTable_ASV::Info tableASVInfo;
  DBJsonKeyEnglish::Info keyEnglishInfo;
};

}  // namespace lectio
