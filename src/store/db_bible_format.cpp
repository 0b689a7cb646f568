// Verse text in the toolkit's markup: the verse rows, the bookmark rows, the plain copy text, the
// chapter text, and the search and bookmark pages.
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/log.hpp"
#include "store/db_bible.hpp"
#include "store/interface_strings.hpp"
#include "store/mark_store.hpp"
#include "store/mark_strings.hpp"
#include "store/text_search.hpp"
#include "store/verse_identity.hpp"
#include "store/verse_marks.hpp"

namespace lectio::DBBible {
namespace {

constexpr std::string_view kHighOpen = "[b][FF0000]";
constexpr std::string_view kHighClose = "[-][/b]";
constexpr std::string_view kUnderOpen = "[u][FFFF00]";
constexpr std::string_view kUnderClose = "[-][/u]";
// A heading's colour: the reader's brown, 7:1 on the paper page.
constexpr std::string_view kTitleOpen = "[7A4A2E]";
constexpr std::string_view kTitleClose = "[-]";

void AppendInt(std::string& out, long v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void AppendKey(std::string& out, const Bible& r) {
  AppendInt(out, r.book);
  out += '|';
  AppendInt(out, r.chapter);
  out += '|';
  AppendInt(out, r.verse);
}

// book - 1 without overflow (the lowest book number wraps, as 32-bit arithmetic does).
int BookPosition(int32_t book) { return static_cast<int32_t>(static_cast<uint32_t>(book) - 1u); }

// The row forms' highlight and underline around whatever `body` writes.
template <typename Body>
void AppendMarked(std::string& out, bool highlighted, bool underlined, Body body) {
  if (highlighted) out += kHighOpen;
  if (underlined) out += kUnderOpen;
  body();
  if (underlined) out += kUnderClose;
  if (highlighted) out += kHighClose;
}

// The marks' cover, taken once for a row or a page.
// The text's own numbering is read into reference places, so a mark shows on the same verse in
// every text.
struct Marks {
  explicit Marks(const DBBible::Info* t) : text(t) {}
  std::shared_ptr<const MarkCover> cover = MarkStore::Get().Cover();
  const DBBible::Info* text;
  bool high(const Bible& r) const {
    return cover->CoversVerse(MarkKind::Highlight, text, {r.book, r.chapter, r.verse});
  }
  bool under(const Bible& r) const {
    return cover->CoversVerse(MarkKind::Underline, text, {r.book, r.chapter, r.verse});
  }
  // A note's marker stands after the last verse of the run it covers.
  bool noteEnds(const Bible& r) const {
    return cover->CoversVerse(MarkKind::Note, text, {r.book, r.chapter, r.verse}) &&
           !cover->CoversVerse(MarkKind::Note, text, {r.book, r.chapter, r.verse + 1});
  }
};

// One row of a verse form inside the verse's highlight and underline; `body` writes the row with
// the verse's key, which `key` (scratch space) then holds.
template <typename Body>
void AppendMarkedRow(std::string& out, std::string& key, const Bible& r, const Marks& marks, Body body) {
  key.clear();
  AppendKey(key, r);
  AppendMarked(out, marks.high(r), marks.under(r), body);
}

// What `body` writes as a link to the verse `key`.
template <typename Body>
void AppendLink(std::string& out, const std::string& key, Body body) {
  out += "[url=";
  out += key;
  out += ']';
  body();
  out += "[/url]";
}

// Parses a decimal integer the way a verse key part is written (surrounding blanks and a sign
// allowed); false on anything else or on overflow.
bool ParseInt(std::string_view s, int* out) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

void AppendNoteMarker(std::string& out, const std::string& key) {
  out += "[url=";
  out += kNoteLinkPrefix;
  out += key;
  out += "][sup][8B5536]\u270E[-][/sup][/url] ";
}

// One verse of the chapter text under its own number, so the number shown is always the verse
// its link names, even after a verse the text lacks; `key` is scratch space.
void AppendChapterVerse(std::string& out, std::string& key, const Bible& r, const Marks& marks) {
  key.clear();
  AppendKey(key, r);
  const bool h = marks.high(r), u = marks.under(r);
  if (u) out += "[u]";
  out += "[sup][00FF00]";
  AppendInt(out, r.verse);
  out += "[-][/sup][url=";
  out += key;
  out += ']';
  if (h) out += kHighOpen;
  if (u) out += "[FFFF00]";
  out += r.text;
  out += "[/url] ";
  if (u) out += kUnderClose;
  if (h) out += kHighClose;
  if (marks.noteEnds(r)) AppendNoteMarker(out, key);
}

// `text` up to its first line break, at most `maxChars` characters (then "…"), with every
// bracket followed by a zero-width space, which starts no tag: user text shown as it is.
std::string ShownLine(std::string_view text, size_t maxChars) {
  text = text.substr(0, text.find('\n'));
  std::string out;
  size_t chars = 0, i = 0;
  for (; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if ((ch & 0xC0) != 0x80 && chars++ == maxChars) break;
    out += text[i];
    if (text[i] == '[') out += "\u200B";
  }
  if (i < text.size()) {
    // Cut at the last word break in the second half, when there is one.
    const size_t space = out.rfind(' ');
    if (space != std::string::npos && space > out.size() / 2) out.resize(space);
    out += "…";
  }
  return out;
}

// A psalm's title or a stanza's letter on a line of its own above its verse, set apart from the
// verse's words.
void AppendTitle(std::string& out, std::string_view title) {
  if (title.empty()) return;
  out += kTitleOpen;
  out += title;
  out += kTitleClose;
  out += '\n';
}

}  // namespace

std::vector<std::string_view> SplitVerseKey(std::string_view key) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= key.size(); ++i) {
    if (i == key.size() || key[i] == '|') {
      parts.push_back(key.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool ParseVerseKey(std::string_view key, int* b, int* c, int* v) {
  const std::vector<std::string_view> parts = SplitVerseKey(key);
  return parts.size() == 3 && ParseInt(parts[0], b) && ParseInt(parts[1], c) && ParseInt(parts[2], v);
}

bool Info::RowInRange(int itemDataIndex, std::string_view operation) const {
  if (itemDataIndex >= 0 && itemDataIndex < GetCount_ByBible()) return true;
  engine::Log::Error(std::string(operation) + ": row index " + std::to_string(itemDataIndex) +
                     " is outside the verse list (" + std::to_string(GetCount_ByBible()) + " verses)");
  return false;
}

// Book name, chapter and verse as the reference forms write them: "Genesis 1 : 3".
void Info::AppendReference(std::string& out, const Bible& r, std::string_view separator) const {
  out += GetBookName(BookPosition(r.book));
  out += ' ';
  AppendInt(out, r.chapter);
  out += separator;
  AppendInt(out, r.verse);
}

std::string Info::GetText(int itemDataIndex) const {
  if (!RowInRange(itemDataIndex, "GetText")) return {};
  const Bible& r = dataList_.bibleList[static_cast<size_t>(itemDataIndex)];
  std::string out, key;
  out.reserve(r.text.size() + 48);
  AppendTitle(out, RowTitle(itemDataIndex));
  AppendMarkedRow(out, key, r, Marks(this), [&] { AppendLink(out, key, [&] { out += r.text; }); });
  return out;
}

std::string Info::GetText2(int itemDataIndex) const {
  if (!RowInRange(itemDataIndex, "GetText2")) return {};
  return Text2Of(dataList_.bibleList[static_cast<size_t>(itemDataIndex)]);
}

std::string Info::Text2Of(const Bible& r) const {
  std::string out, key;
  out.reserve(r.text.size() + 80);
  AppendMarkedRow(out, key, r, Marks(this), [&] {
    AppendLink(out, key, [&] {
      out += "[99ff00][";
      AppendReference(out, r, " : ");
      out += "][-] ";
      out += r.text;
    });
  });
  return out;
}

std::string Info::GetRealText(int itemDataIndex) const {
  if (!RowInRange(itemDataIndex, "GetRealText")) return {};
  const Bible& r = dataList_.bibleList[static_cast<size_t>(itemDataIndex)];
  std::string out = "[";
  AppendReference(out, r, " : ");
  out += "] ";
  out += r.text;
  return out;
}

std::string Info::GetCopyText(int itemDataIndex) const {
  if (!RowInRange(itemDataIndex, "GetCopyText")) return {};
  const Bible& r = dataList_.bibleList[static_cast<size_t>(itemDataIndex)];
  return FillIn(Tr("copied", "[{book} {chapter} : {verse}] {text}"), {{"book", GetBookName(BookPosition(r.book))},
                                                                      {"chapter", std::to_string(r.chapter)},
                                                                      {"verse", std::to_string(r.verse)},
                                                                      {"text", std::string(r.text)}});
}

std::vector<std::string> Info::GetNoteEntries(const TextQuery& query) const {
  std::vector<std::string> out;
  if (query.empty()) return out;
  std::vector<Mark> notes;
  for (Mark& m : MarkStore::Get().List())
    if (!m.note.empty()) notes.push_back(std::move(m));
  if (notes.empty()) return out;
  std::vector<std::string_view> texts;
  texts.reserve(notes.size());
  for (const Mark& m : notes) texts.emplace_back(m.note);
  TextSearch search(std::move(texts));
  search.ForEachMatch(query, [&](int i) {
    const Mark& m = notes[static_cast<size_t>(i)];
    const std::vector<VersePlace> own = VersesAtReference(*this, m.first);
    const VersePlace at = own.empty() ? m.first : own.front();
    const std::string shown = ShownLine(m.note, 200);
    const std::string key = std::to_string(at.book) + "|" + std::to_string(at.chapter) + "|" + std::to_string(at.verse);
    out.push_back(
        "[url=" + key + "]" +
        FillIn(Tr("copied", "[{book} {chapter} : {verse}] {text}"), {{"book", GetBookName(BookPosition(at.book))},
                                                                     {"chapter", std::to_string(at.chapter)},
                                                                     {"verse", std::to_string(at.verse)},
                                                                     {"text", shown}}) +
        "[/url]");
    return true;
  });
  return out;
}

std::string Info::GetChpaterContent(int b, int c) const {
  std::string out;
  // The lists cannot change while this runs, so one read serves every verse of the chapter.
  const Marks marks(this);
  const auto [firstRow, count] = ChapterRows(b, c);
  if (count == 0) return out;
  int counter = 0;
  std::string key;  // reused for every verse
  // The walk starts at the chapter's first record and ends after its last.
  const auto& list = dataList_.bibleList;
  for (size_t i = static_cast<size_t>(firstRow); i < list.size() && counter < count; ++i) {
    const Bible& r = list[i];
    if (r.book != b || r.chapter != c) continue;
    ++counter;
    if (const std::string_view title = RowTitle(static_cast<int>(i)); !title.empty()) {
      if (!out.empty()) out += '\n';
      AppendTitle(out, title);
    }
    AppendChapterVerse(out, key, r, marks);
  }
  return out;
}

std::string Info::GetNoteMarker(int itemDataIndex) const {
  if (itemDataIndex < 0 || itemDataIndex >= GetCount_ByBible()) return {};
  const Bible& r = dataList_.bibleList[static_cast<size_t>(itemDataIndex)];
  std::string out, key;
  if (!Marks(this).noteEnds(r)) return out;
  AppendKey(key, r);
  AppendNoteMarker(out, key);
  return out;
}

std::string Info::GetChapterVerse(int itemDataIndex) const {
  if (!RowInRange(itemDataIndex, "GetChapterVerse")) return {};
  const Bible& r = dataList_.bibleList[static_cast<size_t>(itemDataIndex)];
  std::string out, key;
  AppendChapterVerse(out, key, r, Marks(this));
  return out;
}

std::string Info::GetALL_OfMainUI() { return Tr("ALL"); }

// --- keyword search ---

namespace {

// A search result: the reference (written by `reference`) as a link in the accent colour, then
// the verse as a link, its text written by `text`.
template <typename Reference, typename Text>
void AppendResult(std::string& out, std::string& key, const Bible& r, const Marks& marks, Reference reference,
                  Text text) {
  AppendMarkedRow(out, key, r, marks, [&] {
    out += "[99ff00]";
    AppendLink(out, key, [&] {
      out += '[';
      reference();
      out += ']';
    });
    out += "[-] ";
    AppendLink(out, key, text);
  });
}

}  // namespace

int Info::GetCountBySearchKeyword(std::string_view keyword_) const {
  int count = 0;
  ForEachMatch(keyword_, [&](int) {
    ++count;
    return true;
  });
  return count;
}

std::vector<std::string> Info::GetEntriesBySearchKeyword(int startPage_, int pageCount_,
                                                         std::string_view keyword_) const {
  std::vector<std::string> entries;
  const long first = static_cast<long>(startPage_) * pageCount_;
  const long end = first + pageCount_;
  long i = 0;
  ForEachMatch(keyword_, [&](int row) {
    const Bible& r = dataList_.bibleList[static_cast<size_t>(row)];
    if (first <= i) {
      std::string e, key;
      AppendResult(
          e, key, r, Marks(this), [&] { AppendReference(e, r, ":"); }, [&] { e += r.text; });
      entries.push_back(std::move(e));
    }
    ++i;
    return i != end;
  });
  return entries;
}

std::string Info::GetStringBySearchKeyword(int startPage_, int pageCount_, std::string_view keyword_) const {
  std::string out;
  for (const std::string& e : GetEntriesBySearchKeyword(startPage_, pageCount_, keyword_)) out += e;
  return out;
}

// --- the reader's search ---

namespace {

// `text` with every range wrapped in the search mark colour.
void AppendMarkedText(std::string& out, std::string_view text, const std::vector<std::pair<size_t, size_t>>& ranges) {
  size_t at = 0;
  for (const auto& [first, last] : ranges) {
    out.append(text.substr(at, first - at));
    out += kSearchMarkOpen;
    out.append(text.substr(first, last - first));
    out += kSearchMarkClose;
    at = last;
  }
  out.append(text.substr(at));
}

}  // namespace

SearchPage Info::GetSearchPage(const SearchRequest& request, int startPage_, int pageCount_) const {
  SearchPage page;
  const TextQuery query = ParseTextQuery(request.query, request.matchCase, request.words);
  const long first = static_cast<long>(startPage_) * pageCount_;
  const long end = first + pageCount_;
  long i = 0;
  std::optional<Marks> marks;  // read once, when the page has an entry
  std::string key;
  ForEachSearchMatch(request, query, [&](int row) {
    if (first <= i && i < end) {
      const Bible& r = dataList_.bibleList[static_cast<size_t>(row)];
      if (!marks) marks.emplace(this);
      std::string e;
      e.reserve(r.text.size() + 96);
      AppendResult(
          e, key, r, *marks, [&] { AppendReference(e, r, ":"); },
          [&] { AppendMarkedText(e, r.text, TermRanges(r.text, query)); });
      page.entries.push_back(std::move(e));
    }
    ++i;
    return true;
  });
  page.count = static_cast<int>(std::min<long>(i, std::numeric_limits<int>::max()));
  return page;
}

std::vector<std::string> Info::GetEntriesForRows(const std::vector<int>& rows) const {
  std::vector<std::string> entries;
  std::optional<Marks> marks;
  std::string key;
  for (const int row : rows) {
    if (!RowInRange(row, "GetEntriesForRows")) continue;
    const Bible& r = dataList_.bibleList[static_cast<size_t>(row)];
    if (!marks) marks.emplace(this);
    std::string e;
    AppendResult(
        e, key, r, *marks, [&] { AppendReference(e, r, ":"); }, [&] { e += r.text; });
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string Info::JoinSearchPage(const SearchPage& page) {
  std::string out;
  for (const std::string& e : page.entries) {
    if (!out.empty()) out += '\n';
    out += e;
  }
  return out;
}

int Info::GetCountBySearch(const SearchRequest& request) const {
  int count = 0;
  ForEachSearchMatch(request, ParseTextQuery(request.query, request.matchCase, request.words), [&](int) {
    ++count;
    return true;
  });
  return count;
}

// --- bookmark page ---

std::string Info::GetStringByBookMarkList(int startPage_, int pageCount_) const {
  const std::shared_ptr<const MarkList> marks = MarkSnapshot(kKeyForBookMark);
  const std::vector<std::string>& list = marks->entries();
  const long first = static_cast<long>(startPage_) * pageCount_;
  const long end = std::min<long>(first + pageCount_, static_cast<long>(list.size()));
  std::string out;
  for (long p = std::max(first, 0L); p < end; ++p) {
    const std::string_view key = list[static_cast<size_t>(p)];
    const std::vector<std::string_view> strs = SplitVerseKey(key);
    if (strs.size() != 3) {
      OrvDebug::DebugLog("strs.Length != 3");
      continue;
    }
    int parts[3];
    if (!ParseInt(strs[0], &parts[0]) || !ParseInt(strs[1], &parts[1]) || !ParseInt(strs[2], &parts[2])) {
      OrvDebug::DebugLog("bookmark key is not three numbers: " + std::string(key));
      continue;
    }
    const int row = GetIndex_ForJumpToIndex(parts[0], parts[1], parts[2]);
    // A bookmark made under another language may name no verse here: it shows as its reference
    // with an empty text, still a link, so the panel can remove it.
    out += row < GetCount_ByBible() ? GetText2(row) : Text2Of(Bible{parts[0], parts[1], parts[2], 0, {}});
    out += '\n';
  }
  return out;
}

}  // namespace lectio::DBBible

namespace lectio::DBBible {

std::string Info::GetStringByBookMarks(int startPage_, int pageCount_) const {
  const long first = std::max(0L, static_cast<long>(startPage_) * pageCount_);
  std::string out;
  for (const Mark& mark : MarkStore::Get().Page(MarkKind::Bookmark, static_cast<size_t>(first),
                                                static_cast<size_t>(std::max(pageCount_, 0)))) {
    out += BookmarkRow(mark);
    out += '\n';
  }
  return out;
}

std::string Info::BookmarkRow(const Mark& mark) const {
  const std::vector<VersePlace> own = VersesAtReference(*this, mark.first);
  const VersePlace at = own.empty() ? mark.first : own.front();
  const int row = GetIndex_ForJumpToIndex(at.book, at.chapter, at.verse);
  if (row < GetCount_ByBible()) return GetText2(row);
  Bible lacking;
  lacking.book = at.book, lacking.chapter = at.chapter, lacking.verse = at.verse;
  return Text2Of(lacking);
}

}  // namespace lectio::DBBible

namespace lectio::DBBible {
namespace {

VersePlace OwnPlace(const Info& text, const VersePlace& reference, bool last) {
  const std::vector<VersePlace> own = VersesAtReference(text, reference);
  if (own.empty()) return reference;
  return last ? own.back() : own.front();
}

}  // namespace

std::string Info::RangeName(const VersePlace& first, const VersePlace& last) const {
  const VersePlace a = OwnPlace(*this, first, false);
  const VersePlace b = OwnPlace(*this, last, true);
  const auto one = [&](const VersePlace& p) {
    return FillIn(Tr("range", "{book} {chapter}:{verse}"), {{"book", GetBookName(BookPosition(p.book))},
                                                            {"chapter", std::to_string(p.chapter)},
                                                            {"verse", std::to_string(p.verse)}});
  };
  if (!(a < b)) return one(a);
  if (b.book != a.book) return one(a) + "–" + one(b);
  const bool sameChapter = b.chapter == a.chapter;
  return FillIn(sameChapter ? Tr("range", "{book} {chapter}:{verse}-{last}")
                            : Tr("range", "{book} {chapter}:{verse}-{lastChapter}:{last}"),
                {{"book", GetBookName(BookPosition(a.book))},
                 {"chapter", std::to_string(a.chapter)},
                 {"verse", std::to_string(a.verse)},
                 {"lastChapter", std::to_string(b.chapter)},
                 {"last", std::to_string(b.verse)}});
}

std::string Info::MarkListRow(const Mark& mark) const {
  const VersePlace at = OwnPlace(*this, mark.first, false);
  const int row = GetIndex_ForJumpToIndex(at.book, at.chapter, at.verse);
  const std::string_view text = row < GetCount_ByBible()
                                    ? std::string_view(dataList_.bibleList[static_cast<size_t>(row)].text)
                                    : std::string_view();
  std::string key;
  AppendInt(key, at.book);
  key += '|';
  AppendInt(key, at.chapter);
  key += '|';
  AppendInt(key, at.verse);
  std::string out;
  AppendLink(out, key, [&] {
    out += "[99ff00][";
    out += RangeName(mark.first, mark.last);
    out += "][-] ";
    out += ShownLine(text, 60);
  });
  std::string kind = MarkKindCaption(mark.kind);
  if (mark.kind == MarkKind::Highlight && !mark.colour.empty())
    kind = CaptionAndValue(kind, ColourCaption(mark.colour));
  out += " · ";
  out += kind;
  if (!mark.note.empty()) {
    out += "\n    ✎ ";
    out += ShownLine(mark.note, 80);
  }
  return out;
}

std::string Info::GetStringByMarks(const MarkQuery& query, int startPage_, int pageCount_, size_t* total) const {
  const long first = std::max(0L, static_cast<long>(startPage_) * pageCount_);
  const MarkStore::QueryPage page =
      MarkStore::Get().Query(query, static_cast<size_t>(first), static_cast<size_t>(std::max(pageCount_, 0)));
  if (total) *total = page.total;
  // The bookmarks in the order added are the verse rows of the reader, with the note below.
  const bool verseRows = query.kind == MarkKind::Bookmark && query.colour.empty() && query.order == MarkOrder::Added;
  std::string out;
  for (const Mark& mark : page.marks) {
    if (!verseRows) {
      out += MarkListRow(mark);
    } else {
      out += BookmarkRow(mark);
      if (!mark.note.empty()) out += "\n    ✎ " + ShownLine(mark.note, 80);
    }
    out += '\n';
  }
  return out;
}

}  // namespace lectio::DBBible
