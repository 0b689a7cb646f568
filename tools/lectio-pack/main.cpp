// lectio-pack: imports SWORD Bible modules and the menu captions into the reader's data set
// archives, plus the catalogue that lists them.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bible_import.hpp"
#include "config.hpp"
#include "data_sets.hpp"
#include "layouts.hpp"
#include "letter_check.hpp"
#include "module_library.hpp"
#include "numbering_fixes.hpp"
#include "platform/archives/asset_folders.hpp"
#include "source_select.hpp"
#include "store/text_catalogue.hpp"
#include "temp_tree.hpp"
#include "tool_options.hpp"

namespace fs = std::filesystem;
using namespace lectio::pack;

namespace {

// Verse archives have to stay small enough to ship and load on a phone.
constexpr uintmax_t kMaxVerseArchiveSize = 2'500'000;

// The default level 19 and the range 1 to 22 are repeated in Options and ParseArgs; change them
// together.
constexpr const char* kUsage =
    "usage: lectio-pack [--out DIR] [--zips DIR] [--config FILE] [--only LANG,...] [--require LANG,...]\n"
    "                   [--level N]\n"
    "Imports SWORD Bible modules into the archives the Lectio reader reads: each language's\n"
    "configured module as its text, and every other Bible text found beside it (numbered sets),\n"
    "listed with its name and abbreviation in the catalogue of texts.\n"
    "  --out DIR       folder that receives the archives (created when missing; default\n"
    "                  $XDG_DATA_HOME/lectio/AssetBundles/Linux, which the reader searches)\n"
    "  --zips DIR      folder of SWORD module zips, searched before the installed modules\n"
    "  --config FILE   language-to-module config (default: the installed share/lectio/languages.json,\n"
    "                  else the repository's data/languages.json); numbering.json beside it places\n"
    "                  the verses of a module that numbers its text unlike its conf declares\n"
    "  --only LANGS    import only these languages (comma separated, as named in the config)\n"
    "  --require LANGS fail when a module for one of these languages is not found\n"
    "  --level N       zstd compression level, 1 to 22 (default 19)\n";

// The config installed beside the program, else the one of the source tree it was built from.
fs::path DefaultConfig() {
  // With the program in /usr/bin this looks for /usr/share/lectio/languages.json. The error_code
  // overload turns a failed lookup into false instead of an exception, so the search falls through
  // to the source tree's file.
  const fs::path program = lectio::archives::ProgramFolder();
  if (!program.empty()) {
    const fs::path installed = program / ".." / "share" / "lectio" / "languages.json";
    std::error_code ec;
    if (fs::is_regular_file(installed, ec)) return installed.lexically_normal();
  }
  // The path is fixed at build time and not checked here; when the file is absent, LoadConfig
  // reports it.
  return LECTIO_PACK_DEFAULT_CONFIG;
}

// The member initialisers are the defaults of the command line; ParseArgs overwrites only what was
// given.
struct Options {
  fs::path out = lectio::archives::UserDataFolder("lectio") / "AssetBundles" / std::string(kPlatformFolder);
  fs::path zips;
  fs::path config = DefaultConfig();
  // Unset means all configured languages. Being set also marks a partial run, which has to merge
  // with the catalogues of earlier runs instead of replacing them.
  std::optional<std::set<std::string>> only;
  std::set<std::string> require;
  int level = 19;
};

// Null means the arguments were refused, and main then exits with 2. The help option ends the
// program here with status 0.
std::optional<Options> ParseArgs(int argc, char** argv) {
  Options options;
  // The table's entries write straight into `options`, so it has to be declared first and outlive
  // the parsing.
  const std::vector<ToolOption> table = {
      PathOption("--out", options.out),
      PathOption("--zips", options.zips),
      PathOption("--config", options.config),
      ListOption("--only", options.only),
      ListOption("--require", options.require),
      {"--level",
       [&](const std::string& value) {
         // An empty result accepts the value, a text is the reason for refusing it. "19x" parses
         // as 19 but stops before the x, so the end check turns it down; 0 and 23 fail the range.
         const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.level);
         const bool number = ec == std::errc() && end == value.data() + value.size();
         return number && options.level >= 1 && options.level <= 22 ? std::string()
                                                                    : "--level must be a number from 1 to 22";
       }},
  };
  switch (ParseToolOptions("lectio-pack", kUsage, table, ArgsOf(argc, argv), std::cerr)) {
    case ParseOutcome::Help: std::cout << kUsage; std::exit(0);
    case ParseOutcome::Refused: return std::nullopt;
    case ParseOutcome::Run: break;
  }
  return options;
}

void Warn(const std::string& text) { std::cerr << "lectio-pack: warning: " << text << "\n"; }
void Fail(const std::string& text) { std::cerr << "lectio-pack: error: " << text << "\n"; }

// Builds the one-line summary of a written text. Counts of zero are left out, apart from the four
// basic ones, so an unremarkable module gives a short line.
std::string ReportLine(const std::string& language, const std::string& module, const ImportStats& s,
                       const WrittenArchive& verses) {
  std::ostringstream line;
  line << language << ": " << s.books << " books, " << s.chapters << " chapters, " << s.verses << " verses, "
       << s.emptyVerses << " empty verses";
  if (s.linkedVerses) line << " (" << s.linkedVerses << " bridged)";
  if (s.booksWithoutText) line << ", " << s.booksWithoutText << " books without text";
  if (s.missingBooks) line << ", " << s.missingBooks << " books missing";
  if (s.leftOutBooks) line << ", " << s.leftOutBooks << " books outside the 66 left out";
  if (s.untranslatedNames) line << ", " << s.untranslatedNames << " book names in English";
  if (s.renumberedVerses) {
    line << ", " << s.renumberedVerses << " verses numbered unlike the KJV";
    if (s.unplacedVerses) line << " (" << s.unplacedVerses << " without a KJV place)";
  }
  line << " [" << module << ", " << s.versification << " versification; " << verses.fileName << " " << verses.size
       << " bytes]";
  return line.str();
}

}  // namespace

// Runs the import in a fixed order: options and config, menus, each language's own text, the
// further texts, then the catalogue of texts and the catalogue of archives. Exit status 2 stands
// for a bad command line and 1 for a failed import. Once the output folder exists, most failures
// only set `failed` and let the run go on, so one run reports as many problems as it can.
int main(int argc, char** argv) {
  // An interrupted run leaves no unpacked module behind.
  RemoveTempPathsOnSignals();
  const std::optional<Options> options = ParseArgs(argc, argv);
  if (!options) return 2;

  std::string error;
  const std::optional<PackConfig> config = LoadConfig(options->config, &error);
  if (!config) {
    Fail(error);
    return 1;
  }
  std::set<std::string> configured;
  // Names given to --only and --require are checked against the config before anything is written,
  // so a misspelt language ends the run instead of silently importing nothing.
  for (const LanguageSource& source : config->languages) configured.insert(source.language);
  for (const auto* list : {&options->require, options->only ? &*options->only : nullptr}) {
    // Without --only the second pointer is null and an empty set takes its place.
    for (const std::string& language : list ? *list : std::set<std::string>{}) {
      if (!configured.contains(language)) {
        Fail("language \"" + language + "\" is not in " + options->config.string());
        return 2;
      }
    }
  }

  std::error_code ec;
  // A folder that already exists is not an error here.
  fs::create_directories(options->out, ec);
  if (ec) {
    Fail("cannot create " + options->out.string() + ": " + ec.message());
    return 1;
  }

  bool failed = false;
  // File names of the archives written in this run, in order; they become the head of the
  // catalogue.
  std::vector<std::string> written;
  // All record tables go through this lambda. A name enters `written` only after its archive was
  // stored, so the catalogue never lists a file that failed to write.
  auto write = [&](const lectio::archives::RecordTable& table, WrittenArchive* archive, std::string_view asset = {}) {
    if (!WriteDataSet(options->out, table, options->level, archive, &error, asset)) {
      Fail(error);
      failed = true;
      return false;
    }
    written.push_back(archive->fileName);
    return true;
  };

  // Menus are written in every run: --only limits the texts, not these.
  for (const MenuSource& menu : config->menus) {
    const auto entries = LoadMenuCsv(menu.csv, &error);
    WrittenArchive archive;
    if (!entries) {
      Fail(error);
      failed = true;
    } else if (write(MenuTable(menu.language, *entries), &archive)) {
      std::cout << MenuSetName(menu.language) << ": " << entries->size() << " menu entries\n";
    }
  }

  // The fixes are loaded before the first module is opened, because a text imported without them
  // could carry wrong references.
  const std::optional<NumberingFixes> fixes = LoadNumberingFixes(NumberingFixesFile(options->config), &error);
  if (!fixes) {
    Fail(error);
    return 1;
  }

  auto applyFixes = [&](const std::string& module, ImportedBible& bible) {
    // Fixes are kept by module name. A module without any returns at once and keeps the counts of
    // its import.
    const auto fixed = fixes->find(module);
    if (fixed == fixes->end()) return;
    for (const NumberingFix& fix : fixed->second) {
      // Only `reference` changes; book, chapter and verse stay as the module numbers them, so
      // several fixes can be applied in any order without one hiding a verse from the next.
      for (VerseRecord& record : bible.verses) {
        if (record.book == fix.book && record.chapter == fix.chapter && record.verse == fix.verse)
          record.reference = FixedReference(fix);
      }
    }
    // Has to follow the loop, when the references have their final values.
    CountRenumbered(bible);
  };
  // Writes a text's two sets under the entry's names and reports it; false when not written.
  auto writeText = [&](const LanguageSource& source, const std::string& module, const ImportedBible& bible,
                       const lectio::TextEntry& entry) {
    // The dereference holds because LoadConfig admits no language without a layout.
    const LanguageLayout& layout = *FindLayout(source.language);
    WrittenArchive verses, names;
    // The second write is skipped when the first fails.
    if (!write(VerseTable(layout, bible.verses), &verses, entry.VerseSet()) ||
        !write(BookNameTable(layout, bible.bookNames, bible.stats.versification), &names, entry.BookNameSet())) {
      return false;
    }
    // An oversized archive fails the run but stays written and listed, since the lambda still
    // returns true. Exactly 2,500,000 bytes is allowed.
    if (verses.size > kMaxVerseArchiveSize) {
      Fail(source.language + ": " + verses.fileName + " is " + std::to_string(verses.size) + " bytes, more than the " +
           std::to_string(kMaxVerseArchiveSize) + " allowed; raise --level");
      failed = true;
    }
    std::cout << ReportLine(source.language, module, bible.stats, verses) << "\n";
    return true;
  };
  // Slot 1 is a language's own text; further texts count from 2.
  auto entryOf = [](const LanguageSource& source, int slot, const ModuleLookup& lookup, const ImportedBible& bible) {
    lectio::TextEntry entry{source.language,
                            slot,
                            lookup.moduleName,
                            ConfEntry(lookup, "Description"),
                            ConfEntry(lookup, "Abbreviation"),
                            bible.stats.versification};
    // The module name stands in for a missing description or abbreviation, so an entry is not left
    // without a label.
    if (entry.name.empty()) entry.name = lookup.moduleName;
    if (entry.abbreviation.empty()) entry.abbreviation = lookup.moduleName;
    return entry;
  };

  ModuleLibrary library(options->zips);
  std::vector<lectio::TextEntry> texts;
  std::set<std::string> taken;  // modules that are a language's text, or were refused as one
  for (const LanguageSource& source : config->languages) {
    // A language skipped here does not get its module into `taken`; the second loop therefore
    // needs its own --only check.
    if (options->only && !options->only->contains(source.language)) continue;
    const bool required = source.required || options->require.contains(source.language);
    const SelectedSource selected = SelectSource(library, source, required, options->zips);
    for (const SourceMessage& message : selected.messages) {
      switch (message.kind) {
        case SourceMessage::Kind::Info: std::cout << message.text << "\n"; break;
        case SourceMessage::Kind::Warning: Warn(message.text); break;
        case SourceMessage::Kind::Error: Fail(message.text); break;
      }
    }
    // Done before the check for a found text, so a refused module is not offered as a further text
    // even when a fallback took its place.
    taken.insert(selected.refusedModules.begin(), selected.refusedModules.end());
    failed = failed || selected.failed();
    if (!selected.found()) {
      // A refused text must not stay behind from an earlier run, where a partial run would list it.
      if (selected.refused) {
        // Only a refusal clears the old archives; when no module was found, those of an earlier
        // run stay. A file that is not there is no error for fs::remove.
        for (const std::string& set : {VerseSetName(source.language), BookNameSetName(source.language)})
          fs::remove(options->out / ArchiveFileName(set), ec);
      }
      continue;
    }
    taken.insert(selected.lookup.moduleName);
    // A copy, because `selected` is const and the fixes change the verses.
    ImportedBible bible = selected.bible;
    applyFixes(selected.lookup.moduleName, bible);
    const lectio::TextEntry entry = entryOf(source, 1, selected.lookup, bible);
    // A text whose sets were not both written is left out of the catalogue of texts.
    if (writeText(source, selected.lookup.moduleName, bible, entry)) texts.push_back(entry);
  }

  // Every other Bible text found is offered beside its language's first one, numbered in the
  // order found. A text short of its language's letters is imported all the same, with the
  // warning: it is never the language's only text.
  std::map<std::string, int> lastSlot;
  for (const TextModule& module : library.AllTexts()) {
    if (taken.contains(module.name)) continue;
    // The first configured language whose tag matches takes the module, so the order in the config
    // decides when several would.
    const auto source = std::find_if(config->languages.begin(), config->languages.end(), [&](const LanguageSource& s) {
      return FindLayout(s.language) && LanguageTagMatches(s.language, module.lang);
    });
    if (source == config->languages.end()) {
      Warn("module " + module.name + " (Lang=" + module.lang + ") is in no configured language, skipped");
      continue;
    }
    // Keeps out the modules of languages the first loop passed over. Their own text is not in
    // `taken` and would otherwise be imported here as a further one.
    if (options->only && !options->only->contains(source->language)) continue;
    ModuleLookup lookup = library.Open(module);
    const std::string what = source->language + ": module " + module.name + " from " +
                             (module.zip.empty() ? std::string("installed") : module.zip.string());
    if (lookup.status != ModuleLookup::Status::Found) {
      Warn(what + " cannot be read" + (lookup.origin.empty() ? std::string() : ": " + lookup.origin) + ", skipped");
      continue;
    }
    ImportedBible bible = ImportBible(*lookup.module, source->locale);
    // As many verses as chapters, with at least that many empty, means nothing but blank
    // placeholders: 1,189 chapters, 1,189 verses and 1,189 empty ones are skipped, while 31,102
    // verses pass.
    if (bible.stats.verses == bible.stats.chapters && bible.stats.emptyVerses >= bible.stats.chapters) {
      Warn(what + " yields no text, skipped");
      continue;
    }
    if (const std::optional<std::string> why = LostLetters(source->language, bible.verses))
      Warn(what + ": " + *why + "; offered as a further text all the same");
    applyFixes(module.name, bible);
    // The count starts at 1 even when the language's own text was not found, so slot 1 stays
    // reserved and the first further text gets 2.
    int& slot = lastSlot.try_emplace(source->language, 1).first->second;
    const lectio::TextEntry entry = entryOf(*source, slot + 1, lookup, bible);
    if (writeText(*source, module.name, bible, entry)) {
      // Advanced only after a successful write: if the text meant for slot 3 fails, the next one
      // takes 3 and the numbers stay without gaps.
      ++slot;
      texts.push_back(entry);
    }
  }

  // A partial run keeps the texts of the languages it did not import, while their archives stay.
  if (options->only) {
    // The old list has to be read before the new one is written to the same folder below. Entries
    // of the languages named in --only are dropped, because this run decides them afresh.
    for (const lectio::TextEntry& old : lectio::ReadTextCatalogue(options->out)) {
      if (options->only->contains(old.language)) continue;
      if (fs::is_regular_file(options->out / ArchiveFileName(old.VerseSet()), ec) &&
          fs::is_regular_file(options->out / ArchiveFileName(old.BookNameSet()), ec))
        texts.push_back(old);
    }
  }
  {
    WrittenArchive archive;
    // Going through `write` also puts the catalogue of texts into `written`, and so into the list
    // of archives. It is written even when there are no texts.
    if (write(lectio::TextCatalogueTable(texts), &archive))
      std::cout << lectio::kTextCatalogueSet << ": " << texts.size() << " texts\n";
  }

  // A partial run keeps what the catalogue listed before, as long as the archive is still there.
  std::vector<std::string> catalogue = written;
  if (options->only) {
    // Read before WriteCatalogue replaces the file. Names written in this run are already in the
    // list and are not added twice. A full run skips this, so archives it did not write are no
    // longer listed.
    for (const std::string& name : ReadCatalogue(options->out)) {
      if (std::find(catalogue.begin(), catalogue.end(), name) == catalogue.end() &&
          fs::is_regular_file(options->out / name, ec)) {
        catalogue.push_back(name);
      }
    }
  }
  // Comes last, so that the names it lists belong to archives already on disk. It also runs after
  // earlier failures, and then lists what did succeed.
  if (!WriteCatalogue(options->out, catalogue, &error)) {
    Fail(error);
    failed = true;
  } else {
    std::cout << CatalogueFileName() << ": " << catalogue.size() << " archives listed\n";
  }
  return failed ? 1 : 0;
}
