// lectio-cli: the reader's text store on the command line, for scripts and checks.
//
//   lectio-cli [--lang CODE] [--markup] info | books | verse B C V | chapter B C
//              | search QUERY [--page N] [--match-case] | ref REFERENCE | marks
//
// It reads the same archives and preference store as the reader;
// without --lang the language is the reader's (its settings, else the locale).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_args.hpp"

#include "platform/prefs/preference_store.hpp"

#include "shell/user.hpp"
#include "store/base_loader.hpp"
#include "store/db_bible.hpp"
#include "store/language_sets.hpp"
#include "store/markup.hpp"
#include "store/store_files.hpp"
#include "store/text_catalogue.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/verse_marks.hpp"
#include "store/verse_reference.hpp"

namespace {

using namespace lectio;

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
    "  search QUERY [--page N] [--match-case]\n"
    "                         the match count, then page N (from 1, 30 a page), one verse a line;\n"
    "                         words find verses holding all of them, a \"quoted phrase\" its words\n"
    "                         in order, without regard to case unless --match-case\n"
    "  ref REFERENCE          the place a reference names (\"John 3:16\", \"Jn 3\"): BOOK CHAPTER VERSE,\n"
    "                         or BOOK CHAPTER for a chapter; exit 1 with one line when there is none\n"
    "  marks                  the highlight, underline and bookmark lists, as JSON\n"
    "Plain output strips the label markup; --markup prints the store's marked-up text (for verse,\n"
    "the bookmark-list row with its marks). The texts and preferences are the reader's: archives\n"
    "from $LECTIO_ASSETS, else the first data folder holding the language (see lectio --help);\n"
    "preferences from $LECTIO_PREFS, else $XDG_CONFIG_HOME/lectio/prefs.sqlite.\n";

int Usage(const std::string& why) {
  if (!why.empty()) std::fprintf(stderr, "lectio-cli: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

void Line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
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
  if (command == "marks" || !cmd.lang || markup) {
    prefs::PreferenceStore& store = prefs::PlayerPrefs::Store();
    if (!store.WaitUntilRead(kStoreWaitSeconds)) {
      std::fprintf(stderr, "lectio-cli: the preferences at %s could not be read: %s\n", store.path().c_str(),
                   store.readProblem().c_str());
      return 1;
    }
  }

  if (command == "marks") {
    nlohmann::json j;
    j["highlight"] = TextUI::GetHighLightList();
    j["underline"] = TextUI::GetUnderLineList();
    j["bookmark"] = TextUI::GetBookMarkList();
    Line(j.dump());
    return 0;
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
  } else if (!LoadStoreMapped(folder, code, info, &error, nullptr, command == "search", onlyChapter)) {
    std::fprintf(stderr, "lectio-cli: the %s Bible texts are not installed in %s: %s\n",
                 std::string(sets.language).c_str(), folder.c_str(), error.c_str());
    return 1;
  }
  auto plain = [&](std::string_view text) { return markup ? std::string(text) : StripMarkup(text); };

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
    for (const DBBible::BookName& b : info.dataList().bookNameList) Line(std::to_string(b.book) + " " + std::string(b.book_name));
  } else if (command == "ref") {
    const VerseReference ref = ResolveReference(cmd.keyword, info, ReferenceNamesFor(code, info));
    using Outcome = VerseReference::Outcome;
    switch (ref.outcome) {
      case Outcome::Found: {
        // Appended piece by piece: GCC 12 at -O3 warns wrongly about "…" + std::string&&.
        std::string line = std::to_string(ref.book);
        line += ' ';
        line += std::to_string(ref.chapter);
        if (ref.verse) {
          line += ' ';
          line += std::to_string(ref.verse);
        }
        Line(line);
        return 0;
      }
      case Outcome::NotAReference:
        std::fprintf(stderr, "lectio-cli: not a reference: %s\n", cmd.keyword.c_str());
        return 1;
      case Outcome::NoSuchBook:
        std::fprintf(stderr, "lectio-cli: the text has no book %d\n", ref.book);
        return 1;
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
  } else {  // search
    DBBible::SearchRequest request;
    request.query = cmd.keyword;
    request.matchCase = cmd.matchCase;
    const DBBible::SearchPage page = info.GetSearchPage(request, cmd.page.value_or(1) - 1, kPageCount);
    Line(std::to_string(page.count));
    for (const std::string& e : page.entries) Line(plain(e));
  }
  return 0;
}
