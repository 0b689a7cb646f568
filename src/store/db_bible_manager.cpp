/*
 * Turns the data sets handed over by a loader into the stores that the reader screens read.
 * SetTexts comes first, because the chosen text decides which set names SetData accepts; SetData
 * then files each object in a typed slot, and SetComplete builds the stores from the slots and
 * starts the screens. SetsInForce ties these steps together: each asks it which sets count, so a
 * switch to the English sets has to happen before the English objects arrive.
 */
#include "store/db_bible_manager.hpp"

#include <malloc.h>

#include "diagnostics/orv_debug.hpp"
#include "diagnostics/scene_instance.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "store/language_sets.hpp"
#include "store/mark_store.hpp"
#include "store/reader_settings.hpp"

namespace lectio {
namespace {

engine::Ref<DBBibleManager> g_instance;

// Each name is pasted into slot names, class names and Setup_ calls and is also compared as text,
// so it must match all of them exactly. RunSetup keeps its own list, so a new language has to be
// added there too.
#define LECTIO_FOR_EACH_LANGUAGE(X) \
  X(English)                        \
  X(Korean)                         \
  X(Japanese)                       \
  X(German)                         \
  X(French)                         \
  X(Russian)                        \
  X(Portuguese)                     \
  X(Spanish)                        \
  X(Arabic)                         \
  X(Chinese_S)                      \
  X(Chinese_T)                      \
  X(Italian)

}  // namespace

DBBibleManager* DBBibleManager::Instance() {
  return SceneInstance(g_instance, "Fail to get DB Bible Manager Instance");
}

bool DBBibleManager::StoreInSlot(std::string_view className, const std::shared_ptr<Data>& obj) {
  // The slot's own type decides the cast: an object of another class becomes null and empties the
  // slot. The true result only means that the class name was known, not that anything was stored.
  auto put = [&](auto& slot) {
    using Set = typename std::remove_reference_t<decltype(slot)>::element_type;
    slot = std::dynamic_pointer_cast<Set>(obj);
    return true;
  };
  if (className == Data_Bible_Menus_English::kClassName) return put(data_Bible_Menus_English);
  if (className == Data_Bible_Menus_Korean::kClassName) return put(data_Bible_Menus_Korean);
#define LECTIO_PUT(Lang)                                                         \
  if (className == Data_Bible_##Lang::kClassName) return put(data_Bible_##Lang); \
  if (className == Data_Bible_BookName_##Lang::kClassName) return put(data_Bible_BookName_##Lang);
  LECTIO_FOR_EACH_LANGUAGE(LECTIO_PUT)
#undef LECTIO_PUT
  return false;
}

// An unknown class name gives the same false as an empty slot.
bool DBBibleManager::HasSlot(std::string_view className) const {
  if (className == Data_Bible_Menus_English::kClassName) return data_Bible_Menus_English != nullptr;
  if (className == Data_Bible_Menus_Korean::kClassName) return data_Bible_Menus_Korean != nullptr;
#define LECTIO_HAS(Lang)                                                               \
  if (className == Data_Bible_##Lang::kClassName) return data_Bible_##Lang != nullptr; \
  if (className == Data_Bible_BookName_##Lang::kClassName) return data_Bible_BookName_##Lang != nullptr;
  LECTIO_FOR_EACH_LANGUAGE(LECTIO_HAS)
#undef LECTIO_HAS
  return false;
}

// The English fall-back outranks a text chosen within the language. The result is a reference, and
// firstSets_ behind it changes with the next SetTexts.
const LanguageSets& DBBibleManager::SetsInForce() const {
  if (usesEnglishInstead()) return EnglishSets();
  return chosenFirst_ ? firstSets_ : LanguageSetsFor(ReaderSettings::Language());
}

void DBBibleManager::SetTexts(std::vector<TextEntry> texts) {
  texts_ = std::move(texts);
  // The old pointer leads into the list just replaced, so it is cleared before the early return
  // below can leave it in place.
  chosenFirst_ = nullptr;
  const LanguageSets& own = LanguageSetsFor(ReaderSettings::Language());
  const TextEntry* chosen = ChosenFurtherText(texts_, own.language, ReaderSettings::FirstText());
  if (!chosen) return;
  chosenFirst_ = chosen;
  // The names are kept in members because firstSets_ only views them; temporaries from the entry
  // would leave it dangling. The menus stay those of the language's own row.
  firstVerseSet_ = chosen->VerseSet();
  firstBookNameSet_ = chosen->BookNameSet();
  firstSets_ = {own.language, own.menuSet, firstVerseSet_, firstBookNameSet_};
}

// After the fall-back the language in force is English, so the catalogue's English entry is
// returned even if another text had been chosen.
const TextEntry* DBBibleManager::firstText() const {
  if (chosenFirst_ && !usesEnglishInstead()) return chosenFirst_;
  return FirstTextOf(texts_, SetsInForce().language);
}

// The stored code is turned into the row's language name, the form the catalogue search takes. The
// first text goes along so that it is not picked twice.
const TextEntry* DBBibleManager::ChosenSecond() const {
  const std::optional<LanguageCode> code = ReaderSettings::SecondLanguage();
  return ChosenSecondText(texts_, ReaderSettings::SecondText(),
                          code ? std::optional(LanguageSetsFor(*code).language) : std::nullopt, firstText());
}

// The condition groups as (hasSecond_ || SecondSets()), so a second text already built is still
// looked up.
const TextEntry* DBBibleManager::secondText() const { return hasSecond_ || SecondSets() ? ChosenSecond() : nullptr; }

// The name must not be empty: usesEnglishInstead() tests this very string.
void DBBibleManager::UseEnglishSets(std::string missingSet) { replacedSet_ = std::move(missingSet); }

// Menus are tested first, then verses, then book names, so with verses and book names both missing
// the verse set is reported. The set name is returned, not the class name, which lets SetComplete
// look it up in damaged_.
std::string DBBibleManager::FirstEmptySlot(const LanguageSets& sets) const {
  for (std::string_view className : {sets.menuSet, sets.verseSet, sets.bookNameSet})
    if (!HasSlot(SetClassName(className))) return std::string(className);
  return {};
}

std::optional<LanguageCode> DBBibleManager::secondLanguage() const {
  if (!SecondSets()) return std::nullopt;
  if (const TextEntry* chosen = ChosenSecond()) return chosen->Language();
  return ReaderSettings::SecondLanguage();
}

const char* DBBibleManager::textFontLanguage() const {
  return usesEnglishInstead() ? FontLanguage(language::English) : FontLanguage(ReaderSettings::Language());
}

// Stays empty until SetComplete has built the second store, even when a second language is already
// chosen.
const char* DBBibleManager::secondFontLanguage() const {
  const std::optional<LanguageCode> second = secondLanguage();
  return hasSecond_ && second ? FontLanguage(*second) : "";
}

// Although const, this rewrites the mutable second-text members on each call that finds a
// catalogue entry. The returned pointer then leads to secondSets_, so don't hold it across another
// call.
const LanguageSets* DBBibleManager::SecondSets() const {
  if (const TextEntry* chosen = ChosenSecond()) {
    secondLanguage_ = chosen->language;
    secondVerseSet_ = chosen->VerseSet();
    secondBookNameSet_ = chosen->BookNameSet();
    secondSets_ = {secondLanguage_, {}, secondVerseSet_, secondBookNameSet_};
    return &secondSets_;
  }
  // A text chosen by module that the catalogue does not list (gone since): none is shown.
  if (!texts_.empty() && !ReaderSettings::SecondText().empty()) return nullptr;
  const std::optional<LanguageCode> second = ReaderSettings::SecondLanguage();
  if (!second) return nullptr;
  const LanguageSets& sets = LanguageSetsFor(*second);
  // Compares addresses, not contents, and so relies on LanguageSetsFor returning the same row each
  // time for one language.
  return &sets == &SetsInForce() ? nullptr : &sets;
}

void DBBibleManager::SetData(std::string_view assetName, std::shared_ptr<Data> obj_) {
  const LanguageSets& sets = SetsInForce();
  const LanguageSets& own = chosenFirst_ && !usesEnglishInstead() ? LanguageSetsFor(ReaderSettings::Language()) : sets;
  // A text chosen within the language fills the language's own slots.
  const std::string_view names[] = {sets.bookNameSet, sets.verseSet, sets.menuSet};
  // Runs parallel to names: the index that matches an asset name also picks the slot class. The
  // two differ only when a text was chosen within the language.
  const std::string_view classes[] = {own.bookNameSet, own.verseSet, own.menuSet};
  for (size_t i = 0; i < 3; ++i) {
    if (assetName != names[i]) continue;
    // Returning after the first match means an object claimed by the first text never reaches the
    // second. A name that matches neither text is dropped.
    StoreInSlot(classes[i], LoadData(classes[i], std::move(obj_)));
    return;
  }
  // The second text brings its verses and book names into slots of its own; its menus are
  // never read.
  if (const LanguageSets* second = SecondSets()) {
    if (assetName == second->verseSet) secondVerses_ = LoadData(assetName, std::move(obj_));
    else if (assetName == second->bookNameSet) secondBookNames_ = LoadData(assetName, std::move(obj_));
  }
}

std::shared_ptr<Data> DBBibleManager::LoadData(std::string_view type, std::shared_ptr<Data> obj_) {
  OrvDebug::Log("--- [MEMORY CHECK] Bible Data Loaded, " + std::string(type) + "---", LogCat::PROFILING);
  OrvDebug::PrintProfiler(false);
  return obj_;
}

// Slots that were never filled are passed on as null pointers, and the set-up's own result decides
// whether SetComplete goes on.
bool DBBibleManager::RunSetup(std::string_view language) {
  const auto& menus = data_Bible_Menus_English;
#define LECTIO_RUN(Lang) \
  if (language == #Lang) return info.Setup_##Lang(menus, data_Bible_##Lang, data_Bible_BookName_##Lang);
  // Korean is the one language set up with its own menus; the macro below passes the English ones.
  if (language == "Korean")
    return info.Setup_Korean(data_Bible_Menus_Korean, data_Bible_Korean, data_Bible_BookName_Korean);
  LECTIO_RUN(English)
  LECTIO_RUN(Japanese)
  LECTIO_RUN(German)
  LECTIO_RUN(French)
  LECTIO_RUN(Russian)
  LECTIO_RUN(Portuguese)
  LECTIO_RUN(Spanish)
  LECTIO_RUN(Arabic)
  LECTIO_RUN(Chinese_S)
  LECTIO_RUN(Chinese_T)
  LECTIO_RUN(Italian)
#undef LECTIO_RUN
  return false;
}

// The second sets are held as plain Data because their language is known only at run time. The
// casts restore the class, giving null if it does not fit.
bool DBBibleManager::RunSecondSetup(std::string_view language) {
  using std::dynamic_pointer_cast;
#define LECTIO_RUN(Lang)                                                                               \
  if (language == #Lang)                                                                               \
    return secondInfo.SetupSecond_##Lang(dynamic_pointer_cast<const Data_Bible_##Lang>(secondVerses_), \
                                         dynamic_pointer_cast<const Data_Bible_BookName_##Lang>(secondBookNames_));
  LECTIO_FOR_EACH_LANGUAGE(LECTIO_RUN)
#undef LECTIO_RUN
  return false;
}

void DBBibleManager::OnDestroy() {
  // The mark store holds a pointer to info, which dies with this object. The test leaves the
  // registration alone when another text has since taken over.
  if (MarkStore::ShownText() == &info) MarkStore::UseText(nullptr, {});
}

// Must be called before SetComplete, which reads the reasons. A later reason for the same set
// replaces the earlier one.
void DBBibleManager::NoteDamaged(std::string_view assetName, std::string why) {
  damaged_.insert_or_assign(std::string(assetName), std::move(why));
}

// Failure of the first text ends the call before isLoad, the mark store or the screens are
// touched; failure of the second only costs the second text.
void DBBibleManager::SetComplete(bool value) {
  const LanguageSets& sets = SetsInForce();
  if (!RunSetup(sets.language)) {
    // The store cannot be built: stay on the loading screen, but say why.
    missingDataSet_ = FirstEmptySlot(sets);
    // The plain message is the default and is replaced below when a damage reason was noted for
    // this set.
    notInstalledMessage_ = GetNotInstalled_OfLoading();
    if (auto d = damaged_.find(missingDataSet_); d != damaged_.end()) {
      // There, but unreadable: the reader is told what is wrong and what mends it.
      damage_ = d->second;
      notInstalledMessage_ = GetDamaged_OfLoading(damage_);
      engine::Log::Error("The " + std::string(sets.language) + " Bible texts are damaged: data set " + missingDataSet_ +
                         " could not be read (" + damage_ +
                         "); install Lectio again or import the texts again with lectio-pack");
    }
    engine::Log::Error("The " + std::string(sets.language) + " Bible texts are not installed: data set " +
                       missingDataSet_ + " was not loaded");
    if (onNotInstalled) onNotInstalled(notInstalledMessage_);
    return;
  }
  if (const LanguageSets* second = SecondSets()) {
    hasSecond_ = RunSecondSetup(second->language);
    // The store keeps what its verses view; the sets' own record lists are not read again.
    secondVerses_.reset();
    secondBookNames_.reset();
    // They were read on another thread, whose malloc arena would keep their pages.
    malloc_trim(0);
    // Without its texts the reader shows the first text alone; the choice stays stored.
    if (!hasSecond_)
      engine::Log::Error("The " + std::string(second->language) +
                         " Bible texts chosen as the second text are not installed; the reader shows one text");
  }
  // Marks are kept by reference place; keys and new marks are in this text's numbering.
  MarkStore::UseText(&info, std::string(sets.language));
  // Set before the screens start, so they already find it in place. Passing false still builds the
  // store and starts the screens, but leaves isLoad false.
  isLoad = value;
  OrvDebug::DebugLog(std::string("데이타 로드 완료 : ") + (isLoad ? "True" : "False"));
  if (LoadingScreen) LoadingScreen->SetActive(false);
  if (MainUI_H) MainUI_H->Start_Bible();
  if (MainUI_V) MainUI_V->Start_Bible();
  // Comes last, so the notice is given once the screens have been started on the English texts.
  if (usesEnglishInstead() && onEnglishInstead) {
    const char* language = LanguageDisplayName(ReaderSettings::Language());
    // Texts that are there but unreadable are named as damaged, with what mends them.
    auto d = damaged_.find(replacedSet_);
    onEnglishInstead(d != damaged_.end() ? GetDamagedEnglishInstead_OfLoading(language, d->second)
                                         : GetEnglishInstead_OfLoading(language));
  }
}

#undef LECTIO_FOR_EACH_LANGUAGE

}  // namespace lectio
