#pragma once
// Every mark a reader makes: one record each (highlight, underline, bookmark or note) over a range
// of verses, kept in a table of its own ("marks") in the preference file, without a limit on
// their number. Ranges are stored by reference place, so a mark made in one text shows on the
// same verse in every other.
//
// The three stored lists of verse keys (verse_marks.hpp) stay beside the table: an older build
// reads and writes them. They are read into the table when they change behind its back (at the
// first start: every entry), and every change of a one-verse mark of those kinds is written to
// them too, the newest 99 of each kind kept.
//
// Changes show at once and are saved on the preference store's writer thread, in the same
// transaction as the lists, so a killed reader leaves both whole. Every method may be called from
// any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/verse_identity.hpp"

struct sqlite3;

namespace lectio {

namespace prefs {
class PreferenceStore;
}

enum class MarkKind : int32_t { Highlight = 0, Underline = 1, Bookmark = 2, Note = 3 };
inline constexpr MarkKind kMarkKinds[] = {MarkKind::Highlight, MarkKind::Underline, MarkKind::Bookmark, MarkKind::Note};

// "highlight", "underline", "bookmark", "note".
std::string_view MarkKindName(MarkKind kind);
std::optional<MarkKind> ParseMarkKind(std::string_view name);

// The highlight colours, by name, from the reader's palette; the first is the default.
std::span<const std::string_view> HighlightColourNames();
bool IsHighlightColour(std::string_view name);

inline constexpr size_t kMaxNoteBytes = 100 * 1024;

struct Mark {
  std::string id;  // stable, unique; made when the mark is
  MarkKind kind = MarkKind::Highlight;
  VersePlace first, last;  // reference places, first <= last
  std::string text;        // the text it was made in ("KJV")
  std::string colour;      // highlights: one of HighlightColourNames()
  std::string note;        // plain text, at most kMaxNoteBytes
  int64_t created = 0;     // milliseconds since 1970 (UTC)
  int64_t changed = 0;
  bool deleted = false;  // kept in the table for a later sync; never shown
  bool operator==(const Mark&) const = default;
};

// Why a mark cannot be stored; empty when it can.
std::string CheckMark(const Mark& mark);
// A new id (random, 32 hex digits).
std::string NewMarkId();
int64_t NowMs();

// Which verses the marks of each kind cover, as they were when it was taken; immutable.
class MarkCover {
 public:
  bool Covers(MarkKind kind, const VersePlace& reference) const;
  // The same for a verse of `text` in its own numbering (null: the reference numbering).
  bool CoversVerse(MarkKind kind, const DBBible::Info* text, const VersePlace& own) const;

  struct Index {
    std::vector<VersePlace> starts;  // sorted
    std::vector<VersePlace> reach;   // the furthest end among the ranges up to each start
  };
  Index kinds[4];
};

// What the marks list shows: one kind or all, one highlight colour or any, in the order added
// (oldest first), by place in the Bible (then kind) or newest first.
enum class MarkOrder { Added, Place, Newest };
struct MarkQuery {
  std::optional<MarkKind> kind;
  std::string colour;  // empty: any
  MarkOrder order = MarkOrder::Added;
};

class MarkStore {
 public:
  // The process-wide marks over the process-wide preference store; read again from the file when
  // that store is replaced or reads its file late.
  static MarkStore& Get();
  // The text the reader shows: keys of the stored lists are in its numbering, and new marks are
  // made in it. Null: the reference numbering.
  static void UseText(const DBBible::Info* text, std::string name);

  // The marks' cover now, for many lookups at once.
  std::shared_ptr<const MarkCover> Cover();
  // Whether a mark of `kind` covers the verse `own` (the shown text's numbering).
  bool Covers(MarkKind kind, const VersePlace& own);
  bool CoversKey(MarkKind kind, std::string_view key);  // "book|chapter|verse"
  // The live marks, oldest first; of one kind when given.
  std::vector<Mark> List(std::optional<MarkKind> kind = {});
  size_t Count(std::optional<MarkKind> kind = {});
  // `count` live marks of `kind` from position `first` on, oldest first.
  std::vector<Mark> Page(MarkKind kind, size_t first, size_t count);
  // `count` of the live marks `query` shows from position `first` on, and how many it shows in all.
  struct QueryPage {
    std::vector<Mark> marks;
    size_t total = 0;
  };
  QueryPage Query(const MarkQuery& query, size_t first, size_t count);
  std::optional<Mark> Find(std::string_view id);
  // The live mark of `kind` over exactly this range (reference places), if any.
  std::optional<Mark> FindAt(MarkKind kind, const VersePlace& first, const VersePlace& last);

  // Adds a mark; a live mark of the same id, or of the same kind and range, is the same mark and
  // takes the new colour and note. Fills in a missing id, times and text. Gives the stored mark,
  // or nullopt with `error` when CheckMark refuses it.
  std::optional<Mark> Add(Mark mark, std::string* error = nullptr);
  // Adds or merges many at once: one save. Each mark as for Add (checked before).
  struct MergeCount {
    size_t added = 0, merged = 0;
  };
  MergeCount AddAll(std::vector<Mark> marks);
  // Removes the live mark `id`; false when there is none.
  bool Remove(std::string_view id);
  // Removes the live marks of `kind` covering the verse `own` (the shown text's numbering).
  size_t RemoveAtKey(MarkKind kind, std::string_view key);

  // The reference range of a key in the shown text ("43|3|16"); false when it is not one.
  static bool KeyRange(std::string_view key, VersePlace* first, VersePlace* last);
  // The key in the shown text of a reference place; empty when the text lacks it.
  static std::string KeyOf(const VersePlace& reference);
  // The shown text (null when none is).
  static const DBBible::Info* ShownText();
  // Adds or removes `entry` in a stored list as the reader's changes do: each entry once, the
  // newest 99 kept. For entries that are no verse key (the table has no mark for them).
  static void EditList(std::string_view listKey, const std::string& entry, bool add);

  // Reads the table now, without the stored lists (they wait for the text they are numbered in):
  // a thread at start, so the first verse shown does not wait for a large table. Lookups
  // meanwhile do not wait: they see the marks made since. True when the marks shown changed
  // (the table was read and taken), so the screens show them again.
  bool Preload();

  // A query (lectio-cli list, export): reading the stored lists into the table changes the
  // marks shown but is not saved.
  void SetQueryOnly(bool queryOnly);

  // For keeping marks in step with other machines: `work` sees the live marks under the store's
  // lock, and the ids of the marks removed through this store since it was made, and gives back
  // marks to take exactly as they are, by id (deleted: removed), without merging by range; the
  // stored lists follow. `tables` runs in the same save as their writes.
  using ExchangeWork =
      std::function<std::vector<Mark>(const std::vector<Mark>& live, const std::set<std::string>& removed)>;
  using TableWork = std::function<bool(sqlite3* db, std::string& error)>;
  void Exchange(const ExchangeWork& work, TableWork tables);
  // Runs `read` on the stored file (false when it cannot be read now).
  bool ReadTables(const std::function<bool(sqlite3* db)>& read);
  // Called after each change made through this store other than by Exchange, on the changing
  // thread and under the store's lock (so it must not call back); null for none.
  void SetChangeHook(std::function<void()> hook);

  // Lines for the reader, each said once (a damaged stored list); taken, they are gone.
  std::vector<std::string> TakeNotices();

  // Marks over `store` (null: the process-wide preference store, followed when it is replaced).
  explicit MarkStore(prefs::PreferenceStore* store = nullptr);
  ~MarkStore();
  MarkStore(const MarkStore&) = delete;
  MarkStore& operator=(const MarkStore&) = delete;

  struct State;

 private:
  prefs::PreferenceStore& Prefs() const;
  prefs::PreferenceStore* prefs_;
  std::mutex mutex_;
  State* state_;
};

}  // namespace lectio
