#pragma once
// DBBibleManager: the main scene's text store and the slots the loader fills.
//
// Wiring a scene: create one object with a DBBibleManager and set `LoadingScreen` to the loading
// screen object, `MainUI_H` / `MainUI_V` to the landscape and portrait reader screens (any
// component that also implements IReaderScreen), and, to tell the user when the texts of the
// language are not installed, `onNotInstalled` (called once with the localized message; the
// message and the missing set's name stay readable through notInstalledMessage() and
// missingDataSet()). Then add a LoadAssets component on an object of its own: when it first runs
// it loads the language's three data sets, hands them over through SetData and calls
// SetComplete(true), which builds `info`, sets `isLoad`, hides the loading screen and calls
// Start_Bible on both screens. When the texts of the language in force are not installed the
// loader falls back to the English sets (UseEnglishSets) and, once the store is built,
// `onEnglishInstead` is called with the localized notice. Only when the English sets are missing
// too does `isLoad` stay false and the loading screen stay up, showing the not-installed message
// instead of waiting silently.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/game_object.hpp"
#include "store/db_bible.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/language_sets.hpp"
#include "store/reader_screen.hpp"
#include "store/records.hpp"
#include "store/text_catalogue.hpp"

namespace lectio {

class DBBibleManager : public DBBibleManagerStrings {
 public:
  // The manager of the running scene, looked up and remembered; null (logged) when there is none.
  static DBBibleManager* Instance();

  engine::Ref<engine::GameObject> LoadingScreen;
  ReaderScreenRef MainUI_H;
  ReaderScreenRef MainUI_V;
  bool isLoad = false;
  DBBible::Info info;
  // The text shown beside the first one (ReaderSettings::SecondLanguage); empty unless
  // hasSecond(). Captions and menus always come from `info`.
  DBBible::Info secondInfo;

  // Called once, with the localized not-installed message, when a set-up lacks a data set.
  std::function<void(const std::string& message)> onNotInstalled;
  // Called once, with the localized notice, when the store was built from the English sets
  // because the texts of the language in force are not installed.
  std::function<void(const std::string& message)> onEnglishInstead;

  // One slot per data set, filled by SetData.
  std::shared_ptr<Data_Bible_Menus_English> data_Bible_Menus_English;
  std::shared_ptr<Data_Bible_Menus_Korean> data_Bible_Menus_Korean;
  std::shared_ptr<Data_Bible_English> data_Bible_English;
  std::shared_ptr<Data_Bible_BookName_English> data_Bible_BookName_English;
  std::shared_ptr<Data_Bible_Korean> data_Bible_Korean;
  std::shared_ptr<Data_Bible_BookName_Korean> data_Bible_BookName_Korean;
  std::shared_ptr<Data_Bible_Japanese> data_Bible_Japanese;
  std::shared_ptr<Data_Bible_BookName_Japanese> data_Bible_BookName_Japanese;
  std::shared_ptr<Data_Bible_German> data_Bible_German;
  std::shared_ptr<Data_Bible_BookName_German> data_Bible_BookName_German;
  std::shared_ptr<Data_Bible_French> data_Bible_French;
  std::shared_ptr<Data_Bible_BookName_French> data_Bible_BookName_French;
  std::shared_ptr<Data_Bible_Russian> data_Bible_Russian;
  std::shared_ptr<Data_Bible_BookName_Russian> data_Bible_BookName_Russian;
  std::shared_ptr<Data_Bible_Portuguese> data_Bible_Portuguese;
  std::shared_ptr<Data_Bible_BookName_Portuguese> data_Bible_BookName_Portuguese;
  std::shared_ptr<Data_Bible_Spanish> data_Bible_Spanish;
  std::shared_ptr<Data_Bible_BookName_Spanish> data_Bible_BookName_Spanish;
  std::shared_ptr<Data_Bible_Arabic> data_Bible_Arabic;
  std::shared_ptr<Data_Bible_BookName_Arabic> data_Bible_BookName_Arabic;
  std::shared_ptr<Data_Bible_Chinese_S> data_Bible_Chinese_S;
  std::shared_ptr<Data_Bible_BookName_Chinese_S> data_Bible_BookName_Chinese_S;
  std::shared_ptr<Data_Bible_Chinese_T> data_Bible_Chinese_T;
  std::shared_ptr<Data_Bible_BookName_Chinese_T> data_Bible_BookName_Chinese_T;
  std::shared_ptr<Data_Bible_Italian> data_Bible_Italian;
  std::shared_ptr<Data_Bible_BookName_Italian> data_Bible_BookName_Italian;

  // Receives one loaded data set. Only the three sets of the language in force are kept; an
  // object of another class under a right name empties the slot.
  void SetData(std::string_view assetName, std::shared_ptr<Data> obj_);
  // Logs the arrival (profiling category) and passes the object through.
  std::shared_ptr<Data> LoadData(std::string_view type, std::shared_ptr<Data> obj_);
  // Builds the store from the slots of the language in force and starts the reader screens.
  void SetComplete(bool value);
  void Init() {}
  void OnDestroy() override;

  // The three sets the store is built from: the language's row, or the English one after
  // UseEnglishSets.
  const LanguageSets& SetsInForce() const;
  // The texts of the language in force are not installed (`missingSet` names the first set
  // missing): take the English sets instead. The language choice itself is left alone.
  void UseEnglishSets(std::string missingSet);
  bool usesEnglishInstead() const { return !replacedSet_.empty(); }
  // The set whose absence made the store fall back to English; empty otherwise.
  const std::string& replacedSet() const { return replacedSet_; }
  // The first of the sets with an empty slot; empty when all three arrived.
  std::string FirstEmptySlot(const LanguageSets& sets) const;
  // True when the slot of that data set class holds a set.
  bool HasSlot(std::string_view className) const;

  // The verse and book-name sets of the second text, or null when none is chosen or it reads
  // the same sets as the first (also after the fall-back to English).
  const LanguageSets* SecondSets() const;
  // The second text's language, when a second text is chosen.
  std::optional<LanguageCode> secondLanguage() const;
  // The fontconfig languages (FontLanguage) of the first text as loaded and of the second text
  // shown; empty for a text every face draws alike or none at all.
  const char* textFontLanguage() const;
  const char* secondFontLanguage() const;
  // The catalogue of installed texts, handed over by the loader before it asks for a set; empty
  // for archives older than it, where each language has one text.
  void SetTexts(std::vector<TextEntry> texts);
  const std::vector<TextEntry>& texts() const { return texts_; }
  // The catalogue's entry of the first text (the one chosen within the language, else the
  // language's own), and of the second when one is chosen; null when the catalogue has none.
  const TextEntry* firstText() const;
  const TextEntry* secondText() const;
  // True once SetComplete built the second store: the reader shows two texts.
  bool hasSecond() const { return hasSecond_; }

  // Class name of the first data set that was missing at SetComplete; empty otherwise.
  const std::string& missingDataSet() const { return missingDataSet_; }
  // A data set whose archive is there but could not be read (cut short, scrambled): `why` is
  // the reader's error. A set-up that lacks it then says the texts are damaged, not absent.
  void NoteDamaged(std::string_view assetName, std::string why);
  // Why the missing data set could not be read, when it was damaged; empty when it is absent.
  const std::string& damage() const { return damage_; }
  // True once a set-up failed for want of a data set.
  bool notInstalled() const { return !missingDataSet_.empty(); }
  // The localized message for the loading screen; empty while nothing is missing.
  const std::string& notInstalledMessage() const { return notInstalledMessage_; }

 private:
  bool StoreInSlot(std::string_view className, const std::shared_ptr<Data>& obj);
  bool RunSetup(std::string_view language);
  bool RunSecondSetup(std::string_view language);

  // The entry chosen as second text: "SecondText", else the first text of "SecondLang"'s
  // language; never the first text itself.
  const TextEntry* ChosenSecond() const;

  std::vector<TextEntry> texts_;
  // A first text other than the language's own: its sets' names, viewed by firstSets_.
  const TextEntry* chosenFirst_ = nullptr;
  std::string firstVerseSet_, firstBookNameSet_;
  LanguageSets firstSets_{};
  // The second text's sets' names and slots, its own whatever its class (it may be of the
  // first text's language).
  mutable std::string secondLanguage_, secondVerseSet_, secondBookNameSet_;
  mutable LanguageSets secondSets_{};
  std::shared_ptr<Data> secondVerses_, secondBookNames_;
  std::string missingDataSet_;
  std::map<std::string, std::string, std::less<>> damaged_;  // data set name: why it could not be read
  std::string damage_;
  std::string replacedSet_;
  std::string notInstalledMessage_;
  bool hasSecond_ = false;
};

}  // namespace lectio
