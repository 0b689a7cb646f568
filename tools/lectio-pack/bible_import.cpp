#include "bible_import.hpp"

#include <algorithm>
#include <memory>

#include <localemgr.h>
#include <swlocale.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include "module_walk.hpp"
#include "store/verse_identity.hpp"

namespace lectio::pack {
namespace {

// Tests ASCII characters only, so no byte of a multi-byte UTF-8 character is ever taken for a
// space.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// "zh-Hans" -> "zh_Hans"; falls back to the bare language and finally to English.
sword::SWLocale* FindLocale(std::string name) {
  sword::LocaleMgr* locales = sword::LocaleMgr::getSystemLocaleMgr();
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  // For "zh-Hans" this asks for "zh_Hans" first and then "zh".
  if (sword::SWLocale* locale = name.empty() ? nullptr : locales->getLocale(name.c_str())) return locale;
  if (const size_t cut = name.find('_'); cut != std::string::npos) {
    if (sword::SWLocale* locale = locales->getLocale(name.substr(0, cut).c_str())) return locale;
  }
  // Null is the English fallback: the caller then leaves the names untranslated.
  return nullptr;
}

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

// The name is a view into the scanned text and must not outlive it.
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
  // Keeps "<3" or "a < b" as text, since a tag name must start with a letter directly after "<" or
  // "</".
  if (i >= text.size() || !IsNameStart(text[i])) return {};
  const size_t nameStart = i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  tag.name = text.substr(nameStart, i - nameStart);
  if (i < text.size() && text[i] != '>' && text[i] != '/' && !IsSpace(text[i])) return {};
  // A second "<" before any ">" means the first one opened no tag. In "<a <b>" only "<b>" is a
  // tag.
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
  // In "<note>a<note>b</note>c</note>" the depth runs 1, 2, 1, 0, so the outer element ends at the
  // last tag and not at the first "</note>".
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

std::string_view PsalmTitleMarkup(std::string_view raw) {
  bool preverse = false;  // inside the milestone that marks what comes before the verse
  for (size_t i = 0; i < raw.size();) {
    if (IsSpace(raw[i])) {
      ++i;
      continue;
    }
    const Tag tag = raw[i] == '<' ? ParseTag(raw, i) : Tag{};
    if (!tag.end) return {};  // the verse's words come first
    const std::string_view open = raw.substr(i, tag.end - i);
    if (tag.name == "div" && open.find("subType=\"x-preverse\"") != std::string_view::npos)
      preverse = open.find(" sID=") != std::string_view::npos;
    if (tag.name == "title" && !tag.closing && !tag.empty) {
      // Inside the milestone an untyped title is a stanza's letter; a typed one other than the
      // psalm's own is an editor's heading ("x-s"), which goes as before.
      const bool untyped = open.find(" type=") == std::string_view::npos;
      const bool psalm = (preverse && untyped) || open.find("type=\"psalm\"") != std::string_view::npos ||
                         open.find("subType=\"x-preverse\"") != std::string_view::npos;
      const size_t end = ElementEnd(raw, tag);
      if (!psalm || !end) return {};
      const size_t close = raw.rfind("</", end - 1);
      return raw.substr(tag.end, close - tag.end);
    }
    i = tag.end;
  }
  return {};
}

namespace {

bool IsReferenceSystem(const std::string& system) { return system == "KJV" || system == "KJVA"; }

}  // namespace

int ReferenceCode(const std::string& system, const char* osis, int chapter, int verse) {
  if (IsReferenceSystem(system)) return kOwnReference;
  sword::VersificationMgr* manager = sword::VersificationMgr::getSystemVersificationMgr();
  const sword::VersificationMgr::System* from = manager->getVersificationSystem(system.c_str());
  const sword::VersificationMgr::System* kjv = manager->getVersificationSystem("KJV");
  if (!from || !kjv) return kOwnReference;
  const char* book = osis;
  int c = chapter, v = verse, end = 0;
  from->translateVerse(kjv, &book, &c, &v, &end);
  const int number = kjv->getBookNumberByOSISName(book);  // 1-based, 0 or less when it has none
  if (!book || std::string_view(book) != osis || number <= 0) return kNoReference;
  const sword::VersificationMgr::Book* kjvBook = kjv->getBook(number - 1);
  if (c < 1 || c > kjvBook->getChapterMax()) return kNoReference;
  const int last = std::min(std::max(v, end), kjvBook->getVerseMax(c));
  const int first = std::max(v, 0);
  if (first > last || !FitsReference(c, last)) return kNoReference;
  if (c == chapter && first == verse && last == verse) return kOwnReference;
  return PackReference(c, first, std::min(last - first + 1, kMaxReferenceRun));
}

int JoinReference(int code, int next, int chapter, int verse, int nextVerse) {
  int32_t c = chapter, v = verse, n = 1, nc = chapter, nv = nextVerse, nn = 1;
  if (next == kNoReference) return code;
  // The holder has no place of its own: it takes the bridged verse's, written out (its own
  // code would name the holder's number).
  if (code == kNoReference) return next == kOwnReference ? PackReference(chapter, nextVerse, 1) : next;
  if (code != kOwnReference && !UnpackReference(code, &c, &v, &n)) return code;
  if (next != kOwnReference && !UnpackReference(next, &nc, &nv, &nn)) return code;
  if (nc != c || nv > v + n || nv + nn <= v + n) return code;  // not a continuation
  return PackReference(c, v, std::min(nv + nn - v, kMaxReferenceRun));
}

namespace {

// The code point of the UTF-8 sequence at `at` and its length; a stray byte reads as itself.
std::pair<char32_t, size_t> DecodeAt(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(at);
  const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (n == 1 || at + n > text.size()) return {b, 1};
  char32_t c = b & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (byte(at + i) & 0x3F);
  return {c, n};
}

// The code point that ends just before `end`.
char32_t DecodeBefore(std::string_view text, size_t end) {
  size_t at = end;
  while (at > 0 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) --at;
  return at > 0 ? DecodeAt(text, at - 1).first : 0;
}

// Han characters, CJK punctuation and the dashes Chinese texts set between them (U+2500 among them).
bool IsCjk(char32_t c) {
  return c == 0x2014 || c == 0x2015 || c == 0x2026 || (c >= 0x2500 && c <= 0x257F) || (c >= 0x2E80 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// What Windows-1252 has at the C1 positions that texts use; the rest are dropped.
std::string_view C1Punctuation(char32_t c, bool betweenWords) {
  switch (c) {
    case 0x85: return "…";
    case 0x91: return "‘";
    case 0x92: return "’";
    case 0x93: return "“";
    case 0x94: return "”";
    case 0x96: return betweenWords ? "-" : "–";
    case 0x97: return "—";
    default: return "";
  }
}

}  // namespace

// "* [セラ *": libsword's plain form of a small-type note ("<hi>[セラ</hi>") marks it with
// asterisks, which are no part of the text.
std::string DropSmallTypeMarks(std::string_view text) {
  std::string out;
  size_t from = 0;
  for (size_t at = text.find("* ["); at != std::string_view::npos; at = text.find("* [", at + 1)) {
    const size_t close = text.find(" *", at + 3);
    if (close == std::string_view::npos || close - at > 40) continue;
    const std::string_view inside = text.substr(at + 2, close - at - 2);
    if (inside.find_first_of("*]") != std::string_view::npos) continue;
    out.append(text.substr(from, at - from));
    out.append(inside);
    from = close + 2;
    at = close + 1;
  }
  out.append(text.substr(from));
  return out;
}

std::string RepairText(std::string_view whole, bool chinese) {
  if (whole == "a") return {};
  const std::string marked = DropSmallTypeMarks(whole);
  const std::string_view text = marked;
  const size_t lastClose = text.rfind('}');
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto [c, n] = DecodeAt(text, i);
    if (c >= 0x80 && c <= 0x9F && n == 2) {
      const bool betweenWords = i > 0 && i + n < text.size() && !IsSpace(text[i - 1]) && !IsSpace(text[i + n]);
      out += C1Punctuation(c, betweenWords);
    } else if (c == '{' && (lastClose == std::string_view::npos || lastClose < i) && IsCjk(DecodeBefore(text, i)) &&
               i + 1 < text.size() && IsCjk(DecodeAt(text, i + 1).first)) {
      // a stray brace between two characters of a CJK text ("八十{歳")
    } else if (chinese && c == ' ' && IsCjk(DecodeBefore(text, i)) && i + 1 < text.size() &&
               IsCjk(DecodeAt(text, i + 1).first)) {
      // a segmentation space
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string StripLeftoverMarkup(std::string_view text) {
  // Text with neither character is returned as it came, without collapsing white space;
  // ImportBible passes text that is already normalized.
  if (text.find_first_of("<\\") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == "\\nd" && (i + 3 == text.size() || text[i + 3] == ' ' || text[i + 3] == '*')) {
      // Drops the marker with the space or "*" after it: "\nd Lord\nd*" becomes "Lord". The
      // minimum keeps i inside the text when the marker stands at the very end.
      i = std::min(i + 4, text.size());
      continue;
    }
    const Tag tag = text[i] == '<' ? ParseTag(text, i) : Tag{};
    if (!tag.end) {
      out += text[i++];
      continue;
    }
    const bool aside = !tag.closing && !tag.empty && (tag.name == "note" || tag.name == "title");
    // A note that is never closed gives 0, and then only its tag is dropped. Otherwise one stray
    // "<note>" would swallow the rest of the verse.
    const size_t elementEnd = aside ? ElementEnd(text, tag) : 0;
    i = elementEnd ? elementEnd : tag.end;
  }
  // Cutting an element out can leave two spaces side by side: "a <note>x</note> b" is "a  b" until
  // this call.
  return NormalizeText(out);
}

std::string NormalizeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (char c : text) {
    if (IsSpace(c)) {
      // A space is only remembered here and written before the next visible character, so leading
      // and trailing space never reach the output.
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

void CountRenumbered(ImportedBible& bible) {
  bible.stats.renumberedVerses = bible.stats.unplacedVerses = 0;
  for (const VerseRecord& record : bible.verses) {
    int32_t c = 0, v = 0, count = 0;
    const bool unpacked = UnpackReference(record.reference, &c, &v, &count);
    if (record.reference == kNoReference || (unpacked && (c != record.chapter || v != record.verse)))
      ++bible.stats.renumberedVerses;
    if (record.reference == kNoReference) ++bible.stats.unplacedVerses;
  }
}

ImportedBible ImportBible(sword::SWModule& module, std::string locale, const std::map<int, std::string>& bookNames) {
  ImportedBible result;
  ImportStats& stats = result.stats;
  const std::string_view language = module.getLanguage() ? module.getLanguage() : "";
  const bool chinese = language == "zh" || language.starts_with("zh-") || language.starts_with("zh_");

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
    const bool psalms = std::string_view(book->getOSISName()) == "Ps";
    ForEachVerseOfBook(module, *key, *book, [&](int c, int v, sword::VerseKey* previous) {
      std::string text = RepairText(StripLeftoverMarkup(NormalizeText(module.stripText())), chinese);
      std::string title;
      if (psalms) {
        // Its words through the module's own filters, without the element the heading filter drops.
        const std::string markup(PsalmTitleMarkup(module.getRawEntry()));
        if (!markup.empty())
          title = RepairText(StripLeftoverMarkup(NormalizeText(module.stripText(markup.c_str()))), chinese);
        // A title the filters keep (marked canonical) would otherwise open the verse.
        if (!title.empty() && text.starts_with(title))
          text = NormalizeText(std::string_view(text).substr(title.size()));
        if (!title.empty()) ++stats.psalmTitles;
      }
      const int reference = ReferenceCode(stats.versification, book->getOSISName(), c, v);
      // A verse bridged with the one before it shares its entry; the text is shown only once,
      // and that verse covers this one's places too.
      const bool linked = !text.empty() && previous && module.isLinked(previous, key.get());
      if (linked) {
        ++linkedCount;
        text.clear();
        // The last record of the chapter holds the shared text, however long the bridge.
        if (!records.empty() && records.back().chapter == c) {
          VerseRecord& before = records.back();
          before.reference = JoinReference(before.reference, reference, c, before.verse, v);
        }
      }
      if (text.empty()) ++empty;
      if (v == 1 || !text.empty())
        records.push_back({canon ? canon->number : 0, c, v, std::move(text), reference, std::move(title)});
    });
    const bool hasText =
        std::any_of(records.begin(), records.end(), [](const VerseRecord& r) { return !r.text.empty(); });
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
  CountRenumbered(result);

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
