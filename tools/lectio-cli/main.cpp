// lectio-cli: the reader's text store on the command line, for scripts and checks.
//
//   lectio-cli [--lang CODE] [--markup] info | books | verse B C V | chapter B C
//              | search QUERY [--page N] [--match-case] [--whole-words | --any-part]
//              | ref REFERENCE
//              | marks [add KIND REF [--colour C] [--note TEXT] | remove ID | list [--kind K]
//                       | export FILE | import FILE] | sync
//
// It reads the same archives and preference store as the reader;
// without --lang the language is the reader's (its settings, else the locale).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_args.hpp"

#include "platform/prefs/preference_store.hpp"

#include "screens/text_ui/text_ui.hpp"
#include "shell/user.hpp"
#include "store/base_loader.hpp"
#include "store/db_bible.hpp"
#include "store/language_sets.hpp"
#include "store/mark_files.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync_run.hpp"
#include "store/markup.hpp"
#include "store/store_files.hpp"
#include "store/text_catalogue.hpp"
#include "store/verse_marks.hpp"
#include "store/verse_reference.hpp"

namespace {

using namespace lectio;

// The usage text states this page size as well, so the two must change together.
constexpr int kPageCount = 30;
// A preference file another program holds locked is waited for this long.
constexpr double kStoreWaitSeconds = 5;

const char kUsage[] =
    "usage: lectio-cli [--lang CODE] [--text ABBR] [--markup] COMMAND\n"
    "Answers from the Lectio reader's Bible texts and marks on the command line.\n"
    "  --lang CODE            the language (LanguageCode, as for lectio); default: the reader's\n"
    "  --text ABBR            an installed text by its abbreviation or module name (\"ASV\"), in place\n"
    "                         of the language's first one; its language is then the language\n"
    "  --markup               print the marked-up text\n"
    "commands:\n"
    "  info                   counts of the store, as JSON\n"
    "  books                  each book's number and name, one a line\n"
    "  verse B C V            the verse with its reference\n"
    "  chapter B C            the chapter's verses, one a line\n"
    "  search QUERY [--page N] [--match-case] [--whole-words | --any-part]\n"
    "                         the match count, then page N (from 1, 30 a page), one verse a line;\n"
    "                         words find verses holding all of them, a \"quoted phrase\" its words\n"
    "                         in order; a word finds the words it begins (\"love\": loved, lovely),\n"
    "                         --whole-words that word alone, --any-part also inside other words;\n"
    "                         case, accents and width do not matter unless --match-case (exact\n"
    "                         characters); an empty query is an error (exit 2)\n"
    "  ref REFERENCE          the passages a reference names (\"John 3:16\", \"Jn 3:16-18\", \"Matt 5-7\",\n"
    "                         \"Ps 23; John 3:16, 18\", \"Joh 3,16-18\"), one a line: B C V for a verse,\n"
    "                         B C for a chapter, B C V-B C V for a range, B C-B C for chapters;\n"
    "                         exit 1 with one line when there is none\n"
    "  marks                  the highlight, underline and bookmark lists, as JSON\n"
    "  marks add KIND REF [--colour C] [--note TEXT]\n"
    "                         adds a mark (highlight, underline, bookmark or note) over a verse or a\n"
    "                         range (\"John 3:16\", \"John 3:16-18\", \"John.3.16-John.3.18\"); prints its id\n"
    "  marks remove ID        removes the mark ID\n"
    "  marks list [--kind K]  every mark (of kind K), one a line in Lectio's JSON Lines\n"
    "  marks export FILE      writes every mark to FILE: the bookmarks XML for a .xml name, else\n"
    "                         Lectio's JSON Lines (docs/marks-format.md)\n"
    "  marks import FILE      merges the marks of FILE (either kind) and says how many were added,\n"
    "                         merged and skipped, and why; a damaged file changes nothing\n"
    "  sync                   merges the marks of the other devices in the sync folder\n"
    "                         ($LECTIO_SYNC_DIR, else the reader's Sync folder; docs/sync.md) and\n"
    "                         writes this device's; prints what it took, one line each, and every\n"
    "                         problem; exit 1 when it could not sync or not write\n"
    "Plain output strips the label markup; --markup prints the store's marked-up text (for verse,\n"
    "the bookmark-list row with its marks). The texts and preferences are the reader's: archives\n"
    "from $LECTIO_ASSETS, else the first data folder holding the language (see lectio --help);\n"
    "preferences from $LECTIO_PREFS, else $XDG_CONFIG_HOME/lectio/prefs.sqlite.\n";

// Writes to stderr, so a script reading stdout never takes the usage text for an answer. The 2 it
// returns becomes the exit status and sets a wrong command line apart from the 1 of a failed
// lookup or load.
int Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "lectio-cli: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Written by length, because a string_view need not end in a null character.
void Line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

// The verses marks are checked against: the English text (the reference numbering) when installed.
bool LoadBounds(DBBible::Info& info) {
  std::string error;
  return LoadStoreMapped(ArchiveFolder(language::English), language::English, info, &error, nullptr, false,
                         std::nullopt);
}

// Saves the change; a change the file did not take is an error, not a success.
int Saved() {
  if (prefs::PlayerPrefs::Save()) return 0;
  const std::string why = prefs::PlayerPrefs::Store().saveProblem();
  std::fprintf(stderr, "lectio-cli: the marks could not be saved to %s%s\n", prefs::PlayerPrefs::Store().path().c_str(),
               why.empty() ? "" : (" (" + why + ")").c_str());
  return 1;
}

// The reader's text of `code` shown to the marks while it lives: the stored lists are in its
// numbering (without it, in the reference one).
class ShownText {
 public:
  explicit ShownText(LanguageCode code) {
    std::string error;
    if (LoadStoreMapped(ArchiveFolder(code), code, info_, &error, nullptr, false, std::nullopt))
      MarkStore::UseText(&info_, std::string(LanguageSetsFor(code).language));
  }
  ~ShownText() { MarkStore::UseText(nullptr, {}); }
  ShownText(const ShownText&) = delete;
  ShownText& operator=(const ShownText&) = delete;

 private:
  DBBible::Info info_;
};

int RunMarks(const cli::Command& cmd) {
  const std::string& sub = cmd.marks[0];
  // The stored lists are in the numbering of the reader's text; without it, the reference one.
  const LanguageCode code = cmd.lang ? *cmd.lang : User::GetLanguage();
  const ShownText shown(code);
  MarkStore& marks = MarkStore::Get();
  marks.SetQueryOnly(sub == "list" || sub == "export");
  DBBible::Info english;
  MarkBounds bounds;
  if ((sub == "add" || sub == "import") && LoadBounds(english)) bounds.text = &english;
  if (sub == "add") {
    const auto kind = ParseMarkKind(cmd.marks[1]);
    if (!kind) return Usage("unknown kind " + cmd.marks[1] + " (highlight, underline, bookmark or note)");
    Mark m;
    m.kind = *kind;
    std::string why;
    if (!ParseMarkReference(cmd.marks[2], bounds, &m.first, &m.last, &why)) {
      std::fprintf(stderr, "lectio-cli: %s: %s\n", cmd.marks[2].c_str(), why.c_str());
      return 1;
    }
    if (cmd.colour && m.kind != MarkKind::Highlight) return Usage("--colour belongs to highlights");
    m.colour = cmd.colour.value_or("");
    m.note = cmd.note.value_or("");
    std::string error;
    const auto stored = marks.Add(m, &error);
    if (!stored) {
      std::fprintf(stderr, "lectio-cli: the mark is not added: %s\n", error.c_str());
      return 1;
    }
    if (const int rc = Saved()) return rc;
    Line(stored->id);
    return 0;
  }
  if (sub == "remove") {
    if (!marks.Remove(cmd.marks[1])) {
      std::fprintf(stderr, "lectio-cli: no mark %s\n", cmd.marks[1].c_str());
      return 1;
    }
    return Saved();
  }
  if (sub == "list") {
    std::optional<MarkKind> kind;
    if (cmd.kind && !(kind = ParseMarkKind(*cmd.kind))) return Usage("unknown kind " + *cmd.kind);
    const std::string text = WriteMarksLectio(marks.List(kind));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (sub == "export") {
    const std::filesystem::path file = cmd.marks[1];
    const std::vector<Mark> all = marks.List();
    const bool xml = FormatForName(file) == MarkFileFormat::SwordBookmarks;
    std::string error;
    if (!WriteMarksFile(file, xml ? WriteMarksSword(all) : WriteMarksLectio(all), &error)) {
      std::fprintf(stderr, "lectio-cli: %s\n", error.c_str());
      return 1;
    }
    size_t written = all.size();
    if (xml)
      written = static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const Mark& m) {
        return m.kind == MarkKind::Bookmark || m.kind == MarkKind::Note;
      }));
    Line(std::to_string(written) + " marks written to " + file.string());
    return 0;
  }
  // import
  const MarkFileRead read = ReadMarksFile(cmd.marks[1], bounds);
  if (!read.error.empty()) {
    std::fprintf(stderr, "lectio-cli: %s: %s; nothing was imported\n", cmd.marks[1].c_str(), read.error.c_str());
    return 1;
  }
  const MarkImportSummary summary = ImportMarks(marks, read);
  if (const int rc = Saved()) return rc;
  Line("added " + std::to_string(summary.added) + ", merged " + std::to_string(summary.merged) + ", skipped " +
       std::to_string(summary.skipped));
  for (const auto& refused : summary.refused) Line("line " + std::to_string(refused.line) + ": " + refused.reason);
  return 0;
}

DBBible::SearchRequest SearchRequestOf(const cli::Command& cmd, WordMatch words) {
  DBBible::SearchRequest request;
  request.query = cmd.keyword;
  request.matchCase = cmd.matchCase;
  request.words = words;
  return request;
}

// The match count, then the page's verses one a line.
void PrintSearchPage(const DBBible::SearchPage& page, bool markup) {
  Line(std::to_string(page.count));
  for (const std::string& e : page.entries) Line(markup ? e : StripMarkup(e));
}

int RunSync() {
  prefs::PreferenceStore& store = prefs::PlayerPrefs::Store();
  const std::filesystem::path folder = SyncFolderSetting(store);
  if (folder.empty()) {
    std::fprintf(stderr, "lectio-cli: no sync folder: set %s or the reader's Sync folder\n", kSyncFolderVariable);
    return 1;
  }
  // The stored lists follow the table in the reader's numbering.
  const LanguageCode code = User::GetLanguage();
  const ShownText shown(code);
  MarkSync sync(MarkStore::Get(), folder, SyncDeviceId(store));
  const SyncOutcome out = sync.Run();
  if (!out.error.empty()) {
    std::fprintf(stderr, "lectio-cli: %s\n", out.error.c_str());
    return 1;
  }
  const int saved = Saved();
  Line("added " + std::to_string(out.added));
  Line("changed " + std::to_string(out.changed));
  Line("removed " + std::to_string(out.removed));
  Line("written " + std::to_string(out.written));
  for (const std::string& p : out.problems) Line("problem: " + p);
  return saved != 0 || out.unwritten > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails like a full disk and is reported; it does not end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // A query never moves the user's preference file: a damaged one is reported, and left to the
  // reader to move aside.
  prefs::PlayerPrefs::OpenWith(prefs::PreferenceStore::OnDamage::LeaveAside);
  const cli::CommandLine line = cli::ParseCommandLine(argc, argv);
  if (line.outcome == cli::CommandLine::Outcome::Help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (line.outcome == cli::CommandLine::Outcome::Usage) return Usage(line.why);
  const cli::Command& cmd = line.command;
  const std::string& command = cmd.name;
  const bool markup = cmd.markup;
  const std::vector<int>& numbers = cmd.numbers;

  // The marks, the reader's language and the marked-up text come from the preference store; a
  // store that cannot be read is an error, not an empty one.
  if (command == "marks" || command == "sync" || !cmd.lang || markup) {
    prefs::PreferenceStore& store = prefs::PlayerPrefs::Store();
    if (!store.WaitUntilRead(kStoreWaitSeconds)) {
      std::fprintf(stderr, "lectio-cli: the preferences at %s could not be read: %s\n", store.path().c_str(),
                   store.readProblem().c_str());
      return 1;
    }
  }

  if (command == "marks" && !cmd.marks.empty()) return RunMarks(cmd);
  if (command == "sync") return RunSync();
  if (command == "marks") {
    // Every entry that can be read, also of a damaged list; the damage is said.
    nlohmann::json j;
    prefs::PreferenceStore& store = prefs::PlayerPrefs::Store();
    for (const auto& [name, key] :
         {std::pair{"highlight", kKeyForHightLight}, {"underline", kKeyForUnderLine}, {"bookmark", kKeyForBookMark}}) {
      std::vector<std::string> list;
      if (store.HasKey(key) && !DecodeReadable(store.GetString(key), &list))
        std::fprintf(stderr, "lectio-cli: the stored list %s is damaged; %zu entries could be read\n",
                     std::string(key).c_str(), list.size());
      j[name] = list;
    }
    Line(j.dump());
    return 0;
  }

  const WordMatch words = cmd.wholeWords ? WordMatch::Whole : cmd.anyPart ? WordMatch::AnyPart : WordMatch::Start;
  if (command == "search" && ParseTextQuery(cmd.keyword, cmd.matchCase, words).empty()) {
    std::fprintf(stderr, "lectio-cli: the search query is empty\n");
    return 2;
  }

  LanguageCode code = cmd.lang ? *cmd.lang : User::GetLanguage();
  // A text named on the command line is looked up in the catalogue of texts; its name never
  // becomes a path, the catalogue's entry gives the sets.
  std::optional<TextEntry> chosen;
  if (cmd.text) {
    const std::vector<TextEntry> texts = ReadTextCatalogue(ArchiveFolder(code));
    const TextEntry* found = FindText(texts, *cmd.text);
    if (!found) return Usage(UnknownTextMessage(texts, *cmd.text));
    chosen = *found;
    code = chosen->Language();
  }
  const LanguageSets& sets = LanguageSetsFor(code);
  DBBible::Info info;
  std::string error;
  const std::string folder = ArchiveFolder(code);
  // One verse or chapter needs that chapter's records alone.
  std::optional<ChapterKey> onlyChapter;
  if (command == "verse" || command == "chapter") onlyChapter = ChapterKey{numbers[0], numbers[1]};
  if (chosen && chosen->slot > 1) {
    // A language's further text: its own verse and book-name sets beside the language's menus.
    const auto menus = ReadDataSet(folder, sets.menuSet, &error);
    const auto verses = menus ? ReadDataSet(folder, chosen->VerseSet(), &error) : nullptr;
    const auto names = verses ? ReadDataSet(folder, chosen->BookNameSet(), &error) : nullptr;
    if (!names || !SetupLanguage(info, chosen->language, menus, verses, names)) {
      std::fprintf(stderr, "lectio-cli: the text %s cannot be read in %s: %s\n", chosen->abbreviation.c_str(),
                   folder.c_str(), error.c_str());
      return 1;
    }
  } else if (command == "search") {
    // A search sets up the verses its page shows, not the whole text.
    const auto page =
        SearchStoreMapped(folder, code, SearchRequestOf(cmd, words), cmd.page.value_or(1) - 1, kPageCount, &error);
    if (!page) {
      std::fprintf(stderr, "lectio-cli: the %s Bible texts are not installed in %s: %s\n",
                   std::string(sets.language).c_str(), folder.c_str(), error.c_str());
      return 1;
    }
    PrintSearchPage(*page, markup);
    return 0;
  } else if (!LoadStoreMapped(folder, code, info, &error, nullptr, false, onlyChapter)) {
    std::fprintf(stderr, "lectio-cli: the %s Bible texts are not installed in %s: %s\n",
                 std::string(sets.language).c_str(), folder.c_str(), error.c_str());
    return 1;
  }
  if (command == "info") {
    nlohmann::json j;
    j["language"] = code;
    j["texts"] = std::string(sets.language);
    if (chosen) j["text"] = chosen->abbreviation;
    j["verses"] = info.GetCount_ByBible();
    j["books"] = info.GetCount_ByBookName();
    j["chapters"] = info.GetChapterCount();
    j["menus"] = info.GetCount_ByMenu();
    Line(j.dump());
  } else if (command == "books") {
    for (const DBBible::BookName& b : info.dataList().bookNameList)
      Line(std::to_string(b.book) + " " + std::string(b.book_name));
  } else if (command == "ref") {
    const VerseReference ref = ResolveReference(cmd.keyword, info, ReferenceNamesFor(code, info));
    using Outcome = VerseReference::Outcome;
    switch (ref.outcome) {
      case Outcome::Found:
        for (const VersePassage& p : ref.passages) Line(PassageLine(p));
        return 0;
      case Outcome::NotAReference:
        std::fprintf(stderr, "lectio-cli: not a reference: %s\n", cmd.keyword.c_str());
        return 1;
      case Outcome::NoSuchBook: std::fprintf(stderr, "lectio-cli: the text has no book %d\n", ref.book); return 1;
      case Outcome::NoSuchChapter:
        std::fprintf(stderr, "lectio-cli: no chapter %d:%d\n", ref.book, ref.chapter);
        return 1;
      case Outcome::NoSuchVerse:
        std::fprintf(stderr, "lectio-cli: no verse %d:%d:%d\n", ref.book, ref.chapter, ref.verse);
        return 1;
    }
  } else if (command == "verse") {
    const int row = info.GetIndex_ForJumpToIndex(numbers[0], numbers[1], numbers[2]);
    if (row >= info.GetCount_ByBible()) {
      std::fprintf(stderr, "lectio-cli: no verse %d:%d:%d\n", numbers[0], numbers[1], numbers[2]);
      return 1;
    }
    Line(markup ? info.GetText2(row) : StripMarkup(info.GetRealText(row)));
  } else if (command == "chapter") {
    const int b = numbers[0], c = numbers[1];
    if (info.GetVerseCountByBookWithChapter(b, c) == 0) {
      std::fprintf(stderr, "lectio-cli: no chapter %d:%d\n", b, c);
      return 1;
    }
    if (markup) {
      Line(info.GetChpaterContent(b, c));
    } else {
      int n = 0;
      for (const DBBible::Bible& r : info.dataList().bibleList)
        if (r.book == b && r.chapter == c) Line(std::to_string(++n) + " " + StripMarkup(r.text));
    }
  } else {  // search of a further text
    PrintSearchPage(info.GetSearchPage(SearchRequestOf(cmd, words), cmd.page.value_or(1) - 1, kPageCount), markup);
  }
  return 0;
}
