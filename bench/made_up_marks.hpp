#pragma once
// Marks for the benchmarks: made up, of every kind, spread over the Bible, some ranges and notes
// among them; and a preference file holding them, as the reader would have saved it.
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/prefs/preference_store.hpp"
#include "store/mark_store.hpp"

namespace lectio::bench {

inline std::vector<Mark> MadeUpMarks(int count) {
  std::vector<Mark> out;
  out.reserve(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    Mark m;
    m.kind = kMarkKinds[n % 4];
    m.first = {1 + n % 66, 1 + (n / 66) % 40, 1 + (n / (66 * 40)) % 40};
    m.last = n % 10 == 0 ? VersePlace{m.first.book, m.first.chapter, m.first.verse + 3} : m.first;
    m.created = m.changed = 1000 + n;
    if (m.kind == MarkKind::Highlight) m.colour = std::string(HighlightColourNames()[static_cast<size_t>(n / 4) % 6]);
    if (m.kind == MarkKind::Note) m.note = "A note of a few words.";
    out.push_back(m);
  }
  return out;
}

// A fresh preference file at `file` holding `count` made-up marks; its size in bytes.
inline uintmax_t WriteMarksPrefs(const std::filesystem::path& file, int count) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix, ec);
  {
    auto store = prefs::PreferenceStore::Open(file);
    store->SetInt("Lang_Auto", 0);
    store->SetInt("Lang", 10);
    if (count > 0) {
      MarkStore marks(store.get());
      marks.AddAll(MadeUpMarks(count));
    }
    store->Save();
  }
  return std::filesystem::file_size(file, ec);
}

}  // namespace lectio::bench
