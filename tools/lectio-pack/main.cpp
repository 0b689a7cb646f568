// lectio-pack: imports SWORD Bible modules and the menu captions into the reader's data set
// archives, plus the catalogue that lists them.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bible_import.hpp"
#include "config.hpp"
#include "numbering_fixes.hpp"
#include "data_sets.hpp"
#include "layouts.hpp"
#include "module_library.hpp"
#include "source_select.hpp"
#include "temp_tree.hpp"
#include "tool_options.hpp"
#include "platform/archives/asset_folders.hpp"

namespace fs = std::filesystem;
using namespace lectio::pack;

namespace {

// Verse archives have to stay small enough to ship and load on a phone.
constexpr uintmax_t kMaxVerseArchiveSize = 2'500'000;

constexpr const char* kUsage =
    "usage: lectio-pack [--out DIR] [--zips DIR] [--config FILE] [--only LANG,...] [--require LANG,...]\n"
    "                   [--level N]\n"
    "Imports SWORD Bible modules into the archives the Lectio reader reads.\n"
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
  const fs::path program = lectio::archives::ProgramFolder();
  if (!program.empty()) {
    const fs::path installed = program / ".." / "share" / "lectio" / "languages.json";
    std::error_code ec;
    if (fs::is_regular_file(installed, ec)) return installed.lexically_normal();
  }
  return LECTIO_PACK_DEFAULT_CONFIG;
}

struct Options {
  fs::path out = lectio::archives::UserDataFolder("lectio") / "AssetBundles" / std::string(kPlatformFolder);
  fs::path zips;
  fs::path config = DefaultConfig();
  std::optional<std::set<std::string>> only;
  std::set<std::string> require;
  int level = 19;
};

std::optional<Options> ParseArgs(int argc, char** argv) {
  Options options;
  const std::vector<ToolOption> table = {
      PathOption("--out", options.out),
      PathOption("--zips", options.zips),
      PathOption("--config", options.config),
      ListOption("--only", options.only),
      ListOption("--require", options.require),
      {"--level",
       [&](const std::string& value) {
         const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.level);
         const bool number = ec == std::errc() && end == value.data() + value.size();
         return number && options.level >= 1 && options.level <= 22 ? std::string()
                                                                     : "--level must be a number from 1 to 22";
       }},
  };
  switch (ParseToolOptions("lectio-pack", kUsage, table, ArgsOf(argc, argv), std::cerr)) {
    case ParseOutcome::Help:
      std::cout << kUsage;
      std::exit(0);
    case ParseOutcome::Refused:
      return std::nullopt;
    case ParseOutcome::Run:
      break;
  }
  return options;
}

void Warn(const std::string& text) { std::cerr << "lectio-pack: warning: " << text << "\n"; }
void Fail(const std::string& text) { std::cerr << "lectio-pack: error: " << text << "\n"; }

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
  line << " [" << module << ", " << s.versification << " versification; " << verses.fileName << " "
       << verses.size << " bytes]";
  return line.str();
}

}  // namespace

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
  for (const LanguageSource& source : config->languages) configured.insert(source.language);
  for (const auto* list : {&options->require, options->only ? &*options->only : nullptr}) {
    for (const std::string& language : list ? *list : std::set<std::string>{}) {
      if (!configured.contains(language)) {
        Fail("language \"" + language + "\" is not in " + options->config.string());
        return 2;
      }
    }
  }

  std::error_code ec;
  fs::create_directories(options->out, ec);
  if (ec) {
    Fail("cannot create " + options->out.string() + ": " + ec.message());
    return 1;
  }

  bool failed = false;
  std::vector<std::string> written;
  auto write = [&](const lectio::archives::RecordTable& table, WrittenArchive* archive) {
    if (!WriteDataSet(options->out, table, options->level, archive, &error)) {
      Fail(error);
      failed = true;
      return false;
    }
    written.push_back(archive->fileName);
    return true;
  };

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

  const std::optional<NumberingFixes> fixes = LoadNumberingFixes(NumberingFixesFile(options->config), &error);
  if (!fixes) {
    Fail(error);
    return 1;
  }

  ModuleLibrary library(options->zips);
  for (const LanguageSource& source : config->languages) {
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
    failed = failed || selected.failed();
    if (!selected.found()) {
      // A refused text must not stay behind from an earlier run, where a partial run would list it.
      if (selected.refused) {
        for (const std::string& set : {VerseSetName(source.language), BookNameSetName(source.language)})
          fs::remove(options->out / ArchiveFileName(set), ec);
      }
      continue;
    }
    ImportedBible bible = selected.bible;
    if (const auto fixed = fixes->find(selected.lookup.moduleName); fixed != fixes->end()) {
      for (const NumberingFix& fix : fixed->second) {
        for (VerseRecord& record : bible.verses) {
          if (record.book == fix.book && record.chapter == fix.chapter && record.verse == fix.verse)
            record.reference = FixedReference(fix);
        }
      }
      CountRenumbered(bible);
    }
    const LanguageLayout& layout = *FindLayout(source.language);
    WrittenArchive verses, names;
    if (!write(VerseTable(layout, bible.verses), &verses) || !write(BookNameTable(layout, bible.bookNames, bible.stats.versification), &names)) {
      continue;
    }
    if (verses.size > kMaxVerseArchiveSize) {
      Fail(source.language + ": " + verses.fileName + " is " + std::to_string(verses.size) +
           " bytes, more than the " + std::to_string(kMaxVerseArchiveSize) + " allowed; raise --level");
      failed = true;
    }
    std::cout << ReportLine(source.language, selected.lookup.moduleName, bible.stats, verses) << "\n";
  }

  // A partial run keeps what the catalogue listed before, as long as the archive is still there.
  std::vector<std::string> catalogue = written;
  if (options->only) {
    for (const std::string& name : ReadCatalogue(options->out)) {
      if (std::find(catalogue.begin(), catalogue.end(), name) == catalogue.end() &&
          fs::is_regular_file(options->out / name, ec)) {
        catalogue.push_back(name);
      }
    }
  }
  if (!WriteCatalogue(options->out, catalogue, &error)) {
    Fail(error);
    failed = true;
  } else {
    std::cout << CatalogueFileName() << ": " << catalogue.size() << " archives listed\n";
  }
  return failed ? 1 : 0;
}
