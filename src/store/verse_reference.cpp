#include "store/verse_reference.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/archives/safe_file.hpp"
#include "platform/engine/log.hpp"
#include "store/base_loader.hpp"
#include "store/case_fold.hpp"
#include "store/db_bible.hpp"
#include "store/language_sets.hpp"
#include "store/search_fold.hpp"

namespace lectio {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What may stand among the numbers, as UTF-8, and what each stands for.
enum class Mark { Blank, ChapterVerse, Comma, Dot, Dash, Passage, End };
struct MarkText {
  std::string_view text;
  Mark mark;
  bool afterDigit;  // a word that counts as a mark only right after a number (편 ends 시편 too)
};
constexpr MarkText kMarks[] = {
    {" ", Mark::Blank, false},
    {"\t", Mark::Blank, false},
    {"\u3000", Mark::Blank, false},
    {":", Mark::ChapterVerse, false},
    {"\uFF1A", Mark::ChapterVerse, false},
    {"장", Mark::ChapterVerse, true},
    {"章", Mark::ChapterVerse, true},
    {",", Mark::Comma, false},
    {"\uFF0C", Mark::Comma, false},
    {"\u3001", Mark::Comma, false},
    {".", Mark::Dot, false},
    {"\u3002", Mark::Dot, false},
    {"-", Mark::Dash, false},
    {"\u2010", Mark::Dash, false},
    {"\u2011", Mark::Dash, false},
    {"\u2012", Mark::Dash, false},
    {"\u2013", Mark::Dash, false},
    {"\u2014", Mark::Dash, false},
    {"~", Mark::Dash, false},
    {"\uFF5E", Mark::Dash, false},
    {"\u301C", Mark::Dash, false},
    {"\uFF0D", Mark::Dash, false},
    {";", Mark::Passage, false},
    {"\uFF1B", Mark::Passage, false},
    {"절", Mark::End, true},
    {"節", Mark::End, true},
    {"节", Mark::End, true},
    {"편", Mark::End, true},
    {"篇", Mark::End, true},
};

// The mark or digit that ends `s`: its length (0 when `s` ends in anything else).
size_t NumberPartEnding(std::string_view s) {
  if (s.empty()) return 0;
  if (IsDigit(s.back())) return 1;
  for (const MarkText& m : kMarks)
    if (s.ends_with(m.text) &&
        (!m.afterDigit || (s.size() > m.text.size() && IsDigit(s[s.size() - m.text.size() - 1]))))
      return m.text.size();
  return 0;
}

// The mark at the start of `s` and its length; nullopt when `s` starts with anything else.
std::optional<std::pair<Mark, size_t>> MarkAt(std::string_view s) {
  for (const MarkText& m : kMarks)
    if (s.starts_with(m.text)) return std::pair(m.mark, m.text.size());
  return std::nullopt;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The numbers of one passage's part after its name.
enum class Tok { Number, ChapterVerse, List, Dash };
struct Token {
  Tok tok;
  int value = 0;
};

// Which mark separates chapter and verse in the whole of what was typed.
enum class Style { Colon, Comma, Dot };

Style StyleOf(std::string_view s) {
  for (std::string_view c : {":", "\uFF1A", "장", "章"})
    if (s.find(c) != std::string_view::npos) return Style::Colon;
  for (std::string_view c : {",", "\uFF0C", "\u3001"})
    if (s.find(c) != std::string_view::npos) return Style::Comma;
  return Style::Dot;
}

// The tokens of a number part, or nullopt when it is not one (a number of more than four digits).
std::optional<std::vector<Token>> Tokens(std::string_view numbers, Style style) {
  std::vector<Token> out;
  bool blankSince = false;  // a blank since the last token
  // Marks before the first number end the name ("Th. 2").
  while (!numbers.empty() && !IsDigit(numbers.front())) {
    const auto mark = MarkAt(numbers);
    if (!mark || mark->first == Mark::Dash) return std::nullopt;
    numbers.remove_prefix(mark->second);
  }
  for (size_t i = 0; i < numbers.size();) {
    if (IsDigit(numbers[i])) {
      size_t j = i;
      while (j < numbers.size() && IsDigit(numbers[j])) ++j;
      if (j - i > 4) return std::nullopt;
      int v = 0;
      std::from_chars(numbers.data() + i, numbers.data() + j, v);
      // Two numbers apart by blanks alone: chapter and verse ("3rd 2 3"), where nothing else
      // separates them.
      if (!out.empty() && out.back().tok == Tok::Number) {
        if (!blankSince || style != Style::Dot) return std::nullopt;
        out.push_back({Tok::ChapterVerse});
      }
      out.push_back({Tok::Number, v});
      blankSince = false;
      i = j;
      continue;
    }
    const auto mark = MarkAt(numbers.substr(i));
    if (!mark) return std::nullopt;
    i += mark->second;
    switch (mark->first) {
      case Mark::Blank: blankSince = true; continue;
      case Mark::End: continue;
      case Mark::ChapterVerse: out.push_back({Tok::ChapterVerse}); break;
      case Mark::Comma: out.push_back({style == Style::Colon ? Tok::List : Tok::ChapterVerse}); break;
      case Mark::Dot: out.push_back({style == Style::Dot ? Tok::ChapterVerse : Tok::List}); break;
      case Mark::Dash: out.push_back({Tok::Dash}); break;
      case Mark::Passage: return std::nullopt;  // split off before
    }
    blankSince = false;
  }
  return out;
}

// The passages one part names, in `book`; false when the numbers do not read as passages.
bool ReadPassages(const std::vector<Token>& tokens, int book, bool oneChapter, std::vector<VersePassage>& out) {
  int chapter = 0;        // the chapter of the last passage
  bool inVerses = false;  // the last passage named verses: a bare number after a list mark is a verse
  size_t i = 0;
  while (i < tokens.size()) {
    // One item: N [: N] [- N [: N]], up to the next list mark.
    int n[4] = {0, 0, 0, 0};
    bool cv1 = false, dash = false, cv2 = false;
    auto number = [&](int* into) {
      if (i >= tokens.size() || tokens[i].tok != Tok::Number) return false;
      *into = tokens[i++].value;
      return *into > 0;
    };
    if (!number(&n[0])) return false;
    if (i < tokens.size() && tokens[i].tok == Tok::ChapterVerse) {
      ++i;
      if (i < tokens.size()) {  // "John 3:" while typing: the chapter
        if (!number(&n[1])) return false;
        cv1 = true;
      }
    }
    if (i < tokens.size() && tokens[i].tok == Tok::Dash) {
      ++i;
      if (i < tokens.size()) {  // a dash at the end is still being typed
        if (!number(&n[2])) return false;
        dash = true;
        if (i < tokens.size() && tokens[i].tok == Tok::ChapterVerse) {
          ++i;
          if (!number(&n[3])) return false;
          cv2 = true;
        }
      }
    }
    if (i < tokens.size()) {
      if (tokens[i].tok != Tok::List) return false;
      ++i;
    }
    VersePassage p;
    p.book = book;
    const bool verseContext = inVerses || (oneChapter && !cv1);
    const int verseChapter = inVerses ? chapter : 1;
    if (cv1) {
      p.chapter = n[0], p.verse = n[1];
      if (!dash) p.toChapter = n[0], p.toVerse = n[1];
      else if (cv2) p.toChapter = n[2], p.toVerse = n[3];
      else p.toChapter = n[0], p.toVerse = n[2];
    } else if (verseContext) {
      p.chapter = verseChapter, p.verse = n[0];
      if (!dash) p.toChapter = verseChapter, p.toVerse = n[0];
      else if (cv2) p.toChapter = n[2], p.toVerse = n[3];
      else p.toChapter = verseChapter, p.toVerse = n[2];
    } else {
      p.chapter = n[0];
      p.toChapter = dash ? n[2] : n[0];
      p.toVerse = cv2 ? n[3] : 0;
    }
    chapter = p.toChapter;
    inVerses = p.toVerse > 0;
    out.push_back(p);
  }
  return !out.empty();
}

}  // namespace

std::vector<std::pair<std::string, int>> ParseReferenceTable(std::string_view text) {
  std::vector<std::pair<std::string, int>> out;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    std::string_view l = line;
    // Everything from '#' on is a comment. The line "43: John, Jn # note" gives the pairs (John,
    // 43) and (Jn, 43); a line without a colon before the '#' is skipped.
    if (const size_t hash = l.find('#'); hash != std::string_view::npos) l = l.substr(0, hash);
    const size_t colon = l.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view number = Trim(l.substr(0, colon));
    int book = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), book);
    // The number must fill the whole field and be positive: an empty field, "4x", "0" or a value
    // too large for an int drops the line.
    if (ec != std::errc() || end != number.data() + number.size() || book <= 0) continue;
    std::string_view names = l.substr(colon + 1);
    while (!names.empty()) {
      const size_t comma = names.find(',');
      // For the last name `comma` is npos, and substr then takes all that remains.
      const std::string_view name = Trim(names.substr(0, comma));
      if (!name.empty()) out.emplace_back(std::string(name), book);
      if (comma == std::string_view::npos) break;
      names.remove_prefix(comma + 1);
    }
  }
  return out;
}

std::string ReferenceNames::Key(std::string_view name, bool accents) {
  std::string folded = accents ? CaseFolded(name) : SearchFolded(name);
  std::string key;
  key.reserve(folded.size());
  for (size_t i = 0; i < folded.size(); ++i) {
    const char c = folded[i];
    if (c == ' ' || c == '\t' || c == '.') continue;
    if (folded.compare(i, 3, "\u3000") == 0) {  // an ideographic space
      i += 2;
      continue;
    }
    key += c;
  }
  return key;
}

void ReferenceNames::Add(std::string_view name, int book) {
  std::string key = Key(name);
  if (key.empty() || book <= 0) return;
  exact_.emplace(std::move(key), book);
  loose_.emplace(Key(name, false), book);
}

int ReferenceNames::FindIn(const std::map<std::string, int>& names, const std::string& key, bool prefix) {
  auto it = names.lower_bound(key);
  if (!prefix) return it != names.end() && it->first == key ? it->second : 0;
  int book = 0;
  for (; it != names.end() && it->first.starts_with(key); ++it) {
    if (book != 0 && it->second != book) return 0;  // begins the names of two books
    book = it->second;
  }
  return book;
}

int ReferenceNames::Find(std::string_view name) const {
  const std::string key = Key(name), loose = Key(name, false);
  if (key.empty()) return 0;
  for (const bool prefix : {false, true}) {
    if (const int book = FindIn(exact_, key, prefix)) return book;
    if (const int book = FindIn(loose_, loose, prefix)) return book;
  }
  return 0;
}

VerseReference ResolveReference(std::string_view typed, const DBBible::Info& store, const ReferenceNames& names) {
  VerseReference ref;
  const std::string_view all = Trim(typed);
  const Style style = StyleOf(all);
  std::vector<VersePassage> passages;
  int book = 0;
  std::string_view rest = all;
  while (!rest.empty()) {
    // One part, up to the next ";".
    size_t cut = rest.size(), skip = 0;
    for (std::string_view sep : {";", "\uFF1B"})
      if (const size_t at = rest.find(sep); at != std::string_view::npos && at < cut) cut = at, skip = sep.size();
    const std::string_view part = Trim(rest.substr(0, cut));
    rest = cut < rest.size() ? rest.substr(cut + skip) : std::string_view();
    if (part.empty()) {
      if (passages.empty() || !Trim(rest).empty()) return ref;  // only a last ";" may stand alone
      continue;
    }
    // The numbers and marks at the end; the name is what comes before.
    size_t tail = 0;
    while (const size_t n = NumberPartEnding(part.substr(0, part.size() - tail))) tail += n;
    const std::string_view head = Trim(part.substr(0, part.size() - tail)), numbers = part.substr(part.size() - tail);
    // A name must hold more than digits ("3 16" and "1" are not references); after the first
    // part it may be left out.
    bool letters = false;
    for (char c : head) letters |= !IsDigit(c) && c != ' ' && c != '.' && c != '\t';
    if (letters) {
      book = names.Find(head);
      if (book == 0) return ref;
    } else if (!head.empty() || book == 0) {
      return ref;
    }
    const auto tokens = Tokens(numbers, style);
    if (!tokens) return ref;
    // A book of one chapter takes a verse number alone ("Jude 3").
    const bool oneChapter = store.GetChapterCountByBook(book) == 1 && store.GetVerseCountByBookWithChapter(book, 1) > 0;
    if (!ReadPassages(*tokens, book, oneChapter, passages)) return ref;
  }
  if (passages.empty()) return ref;
  const VersePassage& first = passages.front();
  ref.book = first.book;
  ref.chapter = first.chapter;
  ref.verse = first.verse;
  // Each place named must be in the text, and each passage run forwards.
  auto missing = [&](VerseReference::Outcome outcome, int b, int c, int v) {
    ref.outcome = outcome;
    ref.book = b, ref.chapter = c, ref.verse = v;
    return ref;
  };
  for (VersePassage& p : passages) {
    if (store.GetBookCount(p.book) == 0)
      return missing(VerseReference::Outcome::NoSuchBook, p.book, p.chapter, p.verse);
    for (const auto& [c, v] : {std::pair(p.chapter, p.verse), std::pair(p.toChapter, p.toVerse)}) {
      if (store.GetVerseCountByBookWithChapter(p.book, c) == 0)
        return missing(VerseReference::Outcome::NoSuchChapter, p.book, c, v);
      if (v != 0 && store.FindRow(p.book, c, v) < 0) return missing(VerseReference::Outcome::NoSuchVerse, p.book, c, v);
    }
    if (p.verse == 0 && p.toVerse > 0) p.verse = store.ChapterVerseNumbers(p.book, p.chapter).front();  // "Matt 5-6:3"
    if (p.toChapter < p.chapter || (p.toChapter == p.chapter && p.verse > 0 && p.toVerse > 0 && p.toVerse < p.verse))
      return VerseReference{};
  }
  ref.outcome = VerseReference::Outcome::Found;
  ref.passages = std::move(passages);
  return ref;
}

std::vector<int> PassageRows(const VersePassage& p, const DBBible::Info& store) {
  std::vector<int> rows;
  for (int c = p.chapter; c <= p.toChapter; ++c) {
    for (const int v : store.ChapterVerseNumbers(p.book, c)) {
      if (c == p.chapter && p.verse > 0 && v < p.verse) continue;
      if (c == p.toChapter && p.toVerse > 0 && v > p.toVerse) break;
      if (const int row = store.FindRow(p.book, c, v); row >= 0) rows.push_back(row);
    }
  }
  return rows;
}

std::string PassageLine(const VersePassage& p) {
  const std::string b = std::to_string(p.book) + " ";
  std::string line = b + std::to_string(p.chapter);
  if (p.IsChapters()) {
    if (p.toChapter != p.chapter) line += "-" + b + std::to_string(p.toChapter);
    return line;
  }
  if (p.IsVerse()) return line + " " + std::to_string(p.verse);
  return line + " " + std::to_string(p.verse) + "-" + b + std::to_string(p.toChapter) + " " + std::to_string(p.toVerse);
}

std::vector<std::filesystem::path> ReferenceFolders() {
  std::vector<std::filesystem::path> out;
  for (const auto& folder : archives::DataFolderCandidates(AssetFolderSearch())) out.push_back(folder / "references");
  return out;
}

namespace {

// A table users may edit: a FIFO or device put in its place is refused without waiting on it,
// and one far larger than any list of book names is refused before it is read.
std::optional<std::string> ReadReferenceFile(const std::filesystem::path& file, std::string* why) {
  uint64_t size = 0;
  const int fd = archives::OpenRegularFile(file, why, &size);
  if (fd < 0) return std::nullopt;
  if (size > kMaxReferenceFileBytes) {
    ::close(fd);
    *why = std::to_string(size) + " bytes, more than a table of book names can be (" +
           std::to_string(kMaxReferenceFileBytes) + ")";
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return text;
}

// The tables of every language, read once: language suffix -> names in file order, the first
// folder's file ahead of the later ones'.
const std::map<std::string, std::vector<std::pair<std::string, int>>>& Tables() {
  static std::mutex mutex;
  static std::map<std::string, std::vector<std::pair<std::string, int>>> tables;
  static std::vector<std::filesystem::path> readFrom;
  std::lock_guard lock(mutex);
  const std::vector<std::filesystem::path> folders = ReferenceFolders();
  if (folders == readFrom) return tables;
  // The folders moved (a test or a host pointed elsewhere): read them again.
  tables.clear();
  readFrom = folders;
  for (const auto& folder : folders) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.path().extension() != ".txt") continue;
      std::string why;
      const auto text = ReadReferenceFile(entry.path(), &why);
      if (!text) {
        engine::Log::Warning("Book names not read from " + entry.path().string() + ": " + why);
        continue;
      }
      const auto names = ParseReferenceTable(*text);
      if (names.empty()) engine::Log::Warning("No book names in " + entry.path().string());
      auto& table = tables[entry.path().stem().string()];
      table.insert(table.end(), names.begin(), names.end());
    }
  }
  return tables;
}

}  // namespace

const ReferenceNames& ReferenceNamesFor(LanguageCode code, const DBBible::Info& store) {
  static std::mutex mutex;
  static std::map<std::string, ReferenceNames> cache;  // by language, folders and the store's names
  const std::string language(LanguageSetsFor(code).language);
  const auto& tables = Tables();
  // The key holds all the names that go into the index come from: another store, language or set
  // of folders gets an index of its own.
  std::string signature = language;
  for (const auto& f : ReferenceFolders()) {
    signature += '|';
    signature += f.string();
  }
  for (const auto& b : store.dataList().bookNameList) {
    signature += '|';
    signature += b.book_name;
  }
  std::lock_guard lock(mutex);
  auto it = cache.find(signature);
  if (it != cache.end()) return it->second;
  ReferenceNames names;
  // The store's own names go in first, then those of its language, then English, then the rest, so
  // a name that means different books in two languages follows the nearest source. When the
  // language is English its table is added twice, which changes no result.
  for (const auto& b : store.dataList().bookNameList) names.Add(b.book_name, b.book);
  auto addTable = [&](const std::string& lang) {
    if (auto t = tables.find(lang); t != tables.end())
      for (const auto& [name, book] : t->second) names.Add(name, book);
  };
  addTable(language);
  addTable("English");
  for (const auto& [lang, table] : tables)
    if (lang != language && lang != "English") addTable(lang);
  // The reference stays valid after the lock is released, because map elements do not move and
  // nothing is erased from this cache.
  return cache.emplace(signature, std::move(names)).first->second;
}

std::string ReferenceCaption(const VerseReference& ref, const DBBible::Info& store) {
  if (ref.passages.empty()) {
    std::string out = store.GetBookName(ref.book - 1);
    out += ' ';
    out += std::to_string(ref.chapter);
    if (ref.verse > 0) {
      out += ':';
      out += std::to_string(ref.verse);
    }
    return out;
  }
  // Passages after the first leave out what they share with the one before: "John 3:16-18; 4:1".
  std::string out;
  int lastBook = 0;
  for (const VersePassage& p : ref.passages) {
    if (!out.empty()) out += "; ";
    if (p.book != lastBook) {
      out += store.GetBookName(p.book - 1);
      out += ' ';
    }
    lastBook = p.book;
    out += std::to_string(p.chapter);
    if (p.IsChapters()) {
      if (p.toChapter != p.chapter) out += "-" + std::to_string(p.toChapter);
      continue;
    }
    out += ":" + std::to_string(p.verse);
    if (p.IsVerse()) continue;
    out += "-";
    if (p.toChapter != p.chapter) out += std::to_string(p.toChapter) + ":";
    out += std::to_string(p.toVerse);
  }
  return out;
}

}  // namespace lectio
