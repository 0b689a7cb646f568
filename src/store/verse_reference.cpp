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

namespace lectio {
namespace {

// The characters that may stand between and after the numbers, as UTF-8.
constexpr std::string_view kNumberMarks[] = {":", ",", ".", " ", "\t", "\uFF1A", "\uFF0C", "\u3002",
                                             "\u3000", "장", "절", "章", "節", "节", "편"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the mark or digit that ends `s`; 0 when `s` ends in anything else.
size_t NumberPartEnding(std::string_view s) {
  if (s.empty()) return 0;
  if (IsDigit(s.back())) return 1;
  for (std::string_view m : kNumberMarks)
    if (s.ends_with(m)) return m.size();
  return 0;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::pair<std::string, int>> ParseReferenceTable(std::string_view text) {
  std::vector<std::pair<std::string, int>> out;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    std::string_view l = line;
    if (const size_t hash = l.find('#'); hash != std::string_view::npos) l = l.substr(0, hash);
    const size_t colon = l.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view number = Trim(l.substr(0, colon));
    int book = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), book);
    if (ec != std::errc() || end != number.data() + number.size() || book <= 0) continue;
    std::string_view names = l.substr(colon + 1);
    while (!names.empty()) {
      const size_t comma = names.find(',');
      const std::string_view name = Trim(names.substr(0, comma));
      if (!name.empty()) out.emplace_back(std::string(name), book);
      if (comma == std::string_view::npos) break;
      names.remove_prefix(comma + 1);
    }
  }
  return out;
}

std::string ReferenceNames::Key(std::string_view name) {
  std::string folded = CaseFolded(name);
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
  if (!key.empty() && book > 0) exact_.emplace(std::move(key), book);
}

int ReferenceNames::Find(std::string_view name) const {
  const std::string key = Key(name);
  if (key.empty()) return 0;
  auto it = exact_.lower_bound(key);
  if (it != exact_.end() && it->first == key) return it->second;
  int book = 0;
  for (; it != exact_.end() && it->first.starts_with(key); ++it) {
    if (book != 0 && it->second != book) return 0;  // begins the names of two books
    book = it->second;
  }
  return book;
}

VerseReference ResolveReference(std::string_view typed, const DBBible::Info& store, const ReferenceNames& names) {
  VerseReference ref;
  std::string_view s = Trim(typed);
  // The numbers and marks at the end; the name is what comes before.
  size_t tail = 0;
  while (const size_t n = NumberPartEnding(s.substr(0, s.size() - tail))) tail += n;
  const std::string_view head = s.substr(0, s.size() - tail), numbers = s.substr(s.size() - tail);
  int parts[2] = {0, 0};
  int count = 0;
  for (size_t i = 0; i < numbers.size();) {
    if (!IsDigit(numbers[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < numbers.size() && IsDigit(numbers[j])) ++j;
    if (count == 2 || j - i > 4) return ref;
    std::from_chars(numbers.data() + i, numbers.data() + j, parts[count++]);
    i = j;
  }
  // The name must hold more than digits ("3 16" and "1" are not references).
  bool letters = false;
  for (char c : head) letters |= !IsDigit(c) && c != ' ' && c != '.' && c != '\t';
  if (count == 0 || !letters || parts[0] <= 0) return ref;
  const int book = names.Find(head);
  if (book == 0) return ref;
  ref.book = book;
  ref.chapter = parts[0];
  ref.verse = count == 2 ? parts[1] : 0;
  if (store.GetBookCount(book) == 0) ref.outcome = VerseReference::Outcome::NoSuchBook;
  else if (store.GetVerseCountByBookWithChapter(book, ref.chapter) == 0) ref.outcome = VerseReference::Outcome::NoSuchChapter;
  else if (ref.verse != 0 && store.GetIndex_ForJumpToIndex(book, ref.chapter, ref.verse) >= store.GetCount_ByBible())
    ref.outcome = VerseReference::Outcome::NoSuchVerse;
  else ref.outcome = VerseReference::Outcome::Found;
  return ref;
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
  for (const auto& b : store.dataList().bookNameList) names.Add(b.book_name, b.book);
  auto addTable = [&](const std::string& lang) {
    if (auto t = tables.find(lang); t != tables.end())
      for (const auto& [name, book] : t->second) names.Add(name, book);
  };
  addTable(language);
  addTable("English");
  for (const auto& [lang, table] : tables)
    if (lang != language && lang != "English") addTable(lang);
  return cache.emplace(signature, std::move(names)).first->second;
}

std::string ReferenceCaption(const VerseReference& ref, const DBBible::Info& store) {
  std::string out = store.GetBookName(ref.book - 1);
  out += ' ';
  out += std::to_string(ref.chapter);
  if (ref.verse > 0) {
    out += ':';
    out += std::to_string(ref.verse);
  }
  return out;
}

}  // namespace lectio
