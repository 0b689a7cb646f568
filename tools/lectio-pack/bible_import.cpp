#include "bible_import.hpp"

#include <algorithm>
#include <memory>

#include <localemgr.h>
#include <swlocale.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

namespace lectio::pack {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// "zh-Hans" -> "zh_Hans"; falls back to the bare language and finally to English.
sword::SWLocale* FindLocale(std::string name) {
  sword::LocaleMgr* locales = sword::LocaleMgr::getSystemLocaleMgr();
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  if (sword::SWLocale* locale = name.empty() ? nullptr : locales->getLocale(name.c_str())) return locale;
  if (const size_t cut = name.find('_'); cut != std::string::npos) {
    if (sword::SWLocale* locale = locales->getLocale(name.substr(0, cut).c_str())) return locale;
  }
  return nullptr;
}

}  // namespace

std::string NormalizeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (char c : text) {
    if (IsSpace(c)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

ImportedBible ImportBible(sword::SWModule& module, std::string locale) {
  ImportedBible result;
  ImportStats& stats = result.stats;

  std::unique_ptr<sword::VerseKey> key(dynamic_cast<sword::VerseKey*>(module.createKey()));
  stats.versification = key->getVersificationSystem();
  const sword::VersificationMgr::System* system =
      sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(stats.versification.c_str());

  // Collected per book first: some versifications (Synodal, for one) order the books differently.
  std::vector<std::vector<VerseRecord>> byBook(CanonBooks().size() + 1);
  std::vector<std::string> englishNames(CanonBooks().size() + 1);
  std::vector<bool> inSystem(CanonBooks().size() + 1, false);
  key->setIntros(false);
  for (int b = 0; b < system->getBookCount(); ++b) {
    const sword::VersificationMgr::Book* book = system->getBook(b);
    const CanonBook* canon = FindCanonBook(book->getOSISName());
    int empty = 0, linkedCount = 0;
    std::vector<VerseRecord> records;
    for (int c = 1; c <= book->getChapterMax(); ++c) {
      std::unique_ptr<sword::VerseKey> previous;
      for (int v = 1; v <= book->getVerseMax(c); ++v) {
        key->setBookName(book->getOSISName());
        key->setChapter(c);
        key->setVerse(v);
        module.setKey(*key);
        std::string text = NormalizeText(module.stripText());
        // A verse bridged with the one before it shares its entry; the text is shown only once.
        const bool linked = !text.empty() && previous && module.isLinked(previous.get(), key.get());
        if (linked) {
          ++linkedCount;
          text.clear();
        }
        if (text.empty()) ++empty;
        if (v == 1 || !text.empty()) records.push_back({canon ? canon->number : 0, c, v, std::move(text)});
        previous = std::make_unique<sword::VerseKey>(*key);
      }
    }
    const bool hasText = std::any_of(records.begin(), records.end(), [](const VerseRecord& r) {
      return !r.text.empty();
    });
    if (!canon) {
      if (hasText) ++stats.leftOutBooks;
      continue;
    }
    if (!hasText) ++stats.booksWithoutText;
    stats.emptyVerses += empty;
    stats.linkedVerses += linkedCount;
    inSystem[canon->number] = true;
    englishNames[canon->number] = book->getLongName();
    byBook[canon->number] = std::move(records);
  }

  for (const CanonBook& canon : CanonBooks()) {
    if (!inSystem[canon.number]) {
      ++stats.missingBooks;
      continue;
    }
    ++stats.books;
    for (VerseRecord& record : byBook[canon.number]) {
      if (record.verse == 1) ++stats.chapters;
      result.verses.push_back(std::move(record));
    }
  }
  stats.verses = static_cast<int>(result.verses.size());

  // Books the versification lacks still get a name, SWORD's English one from the KJV system.
  const sword::VersificationMgr::System* kjv =
      sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("KJV");
  for (int b = 0; b < kjv->getBookCount(); ++b) {
    const CanonBook* canon = FindCanonBook(kjv->getBook(b)->getOSISName());
    if (canon && englishNames[canon->number].empty()) englishNames[canon->number] = kjv->getBook(b)->getLongName();
  }

  if (locale.empty() && module.getLanguage()) locale = module.getLanguage();
  // SWORD's own names are English; other languages translate them through their locale.
  const bool english = locale.empty() || locale == "en" || locale.starts_with("en-") || locale.starts_with("en_");
  sword::SWLocale* names = english ? nullptr : FindLocale(locale);
  for (const CanonBook& canon : CanonBooks()) {
    const std::string& englishName = englishNames[canon.number];
    std::string name = names ? names->translate(englishName.c_str()) : englishName;
    if (!english && name == englishName) ++stats.untranslatedNames;
    result.bookNames.push_back({&canon, std::move(name)});
  }
  return result;
}

}  // namespace lectio::pack
