#include "bible_import.hpp"

#include <algorithm>
#include <memory>

#include <localemgr.h>
#include <swlocale.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include "module_walk.hpp"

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

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

struct Tag {
  size_t end = 0;  // one past the '>'; 0 when `at` starts no tag
  std::string_view name;
  bool closing = false, empty = false;
};

// "<name attr=...>", "</name>" or "<name/>" starting at `at`.
Tag ParseTag(std::string_view text, size_t at) {
  Tag tag;
  size_t i = at + 1;
  if (i < text.size() && text[i] == '/') {
    tag.closing = true;
    ++i;
  }
  if (i >= text.size() || !IsNameStart(text[i])) return {};
  const size_t nameStart = i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  tag.name = text.substr(nameStart, i - nameStart);
  if (i < text.size() && text[i] != '>' && text[i] != '/' && !IsSpace(text[i])) return {};
  const size_t close = text.find_first_of("<>", i);
  if (close == std::string_view::npos || text[close] != '>') return {};
  tag.empty = close > at && text[close - 1] == '/';
  if (tag.closing && tag.empty) return {};
  tag.end = close + 1;
  return tag;
}

// One past the tag that closes the element opened by `open`, nested ones of the same name
// counted; 0 when it is never closed.
size_t ElementEnd(std::string_view text, const Tag& open) {
  int depth = 1;
  for (size_t at = text.find('<', open.end); at != std::string_view::npos; at = text.find('<', at + 1)) {
    const Tag tag = ParseTag(text, at);
    if (!tag.end || tag.name != open.name || tag.empty) continue;
    depth += tag.closing ? -1 : 1;
    if (depth == 0) return tag.end;
  }
  return 0;
}

}  // namespace

std::string StripLeftoverMarkup(std::string_view text) {
  if (text.find_first_of("<\\") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == "\\nd" && (i + 3 == text.size() || text[i + 3] == ' ' || text[i + 3] == '*')) {
      i = std::min(i + 4, text.size());
      continue;
    }
    const Tag tag = text[i] == '<' ? ParseTag(text, i) : Tag{};
    if (!tag.end) {
      out += text[i++];
      continue;
    }
    const bool aside = !tag.closing && !tag.empty && (tag.name == "note" || tag.name == "title");
    const size_t elementEnd = aside ? ElementEnd(text, tag) : 0;
    i = elementEnd ? elementEnd : tag.end;
  }
  return NormalizeText(out);
}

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

ImportedBible ImportBible(sword::SWModule& module, std::string locale, const std::map<int, std::string>& bookNames) {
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
    ForEachVerseOfBook(module, *key, *book, [&](int c, int v, sword::VerseKey* previous) {
      std::string text = StripLeftoverMarkup(NormalizeText(module.stripText()));
      // A verse bridged with the one before it shares its entry; the text is shown only once.
      const bool linked = !text.empty() && previous && module.isLinked(previous, key.get());
      if (linked) {
        ++linkedCount;
        text.clear();
      }
      if (text.empty()) ++empty;
      if (v == 1 || !text.empty()) records.push_back({canon ? canon->number : 0, c, v, std::move(text)});
    });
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
    if (auto own = bookNames.find(canon.number); own != bookNames.end()) {
      result.bookNames.push_back({&canon, own->second});
      continue;
    }
    const std::string& englishName = englishNames[canon.number];
    std::string name = names ? names->translate(englishName.c_str()) : englishName;
    // A name spelled alike in both languages ("Daniel") is only counted where nothing else names it.
    if (!english && name == englishName) ++stats.untranslatedNames;
    result.bookNames.push_back({&canon, std::move(name)});
  }
  return result;
}

}  // namespace lectio::pack
