// lectio-verse-check: compares every verse lectio-pack wrote with libsword's own plain rendering
// of the module it came from, allowing only the reviewed kinds of difference listed per module.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "config.hpp"
#include "data_sets.hpp"
#include "layouts.hpp"
#include "module_library.hpp"
#include "source_select.hpp"
#include "store/text_catalogue.hpp"
#include "temp_tree.hpp"
#include "tool_options.hpp"
#include "verse_check.hpp"

namespace fs = std::filesystem;
using namespace lectio::pack;

namespace {

constexpr int kSkipped = 77;  // what ctest is told to count as skipped
// Caps the printed lines of each list separately for each text. Pass or fail is decided on the
// full lists, and the KJV places line still gives the whole misplaced count.
constexpr size_t kShownDifferences = 20;

// The text ends on an open heading because the help case prints one line for each entry of
// DifferenceKinds() after it, so that heading has to stay last.
constexpr const char* kUsage =
    "usage: lectio-verse-check --archives DIR --known FILE [--zips DIR] [--config FILE] [--only LANG,...]\n"
    "Compares every verse of the archives lectio-pack wrote with libsword's own plain rendering of the\n"
    "module each came from (chosen as lectio-pack chooses it). A verse must be equal, or differ only in\n"
    "kinds the known-differences file lists for that module, each with the number of verses it explains.\n"
    "  --archives DIR  the folder lectio-pack wrote into\n"
    "  --known FILE    JSON object: module name -> {kind: verses}\n"
    "  --zips DIR      folder of SWORD module zips, as given to lectio-pack\n"
    "  --config FILE   language-to-module config, as given to lectio-pack\n"
    "  --only LANGS    check only these languages (comma separated)\n"
    "A language whose module or archive is missing is skipped (exit 77 when nothing was checked), unless\n"
    "LECTIO_REQUIRE_TEXTS=1 is set: then it fails. Exit 1 on any difference not listed.\n"
    "Kinds of difference:\n";

// An empty path means the option was not given. `only` without a value means every configured
// language; with a value it is the set of languages to keep.
struct Options {
  fs::path archives, known, zips, config = LECTIO_PACK_DEFAULT_CONFIG;
  std::optional<std::set<std::string>> only;
};

// The option table is tied to the fields of `options`, so these are filled in during
// ParseToolOptions and can be tested only after it. Asking for help ends the process here with 0,
// which leaves nullopt to mean refused arguments, and main turns that into exit 2.
std::optional<Options> ParseArgs(int argc, char** argv) {
  Options options;
  const std::vector<ToolOption> table = {
      PathOption("--archives", options.archives), PathOption("--known", options.known),
      PathOption("--zips", options.zips),         PathOption("--config", options.config),
      ListOption("--only", options.only),
  };
  switch (ParseToolOptions("lectio-verse-check", kUsage, table, ArgsOf(argc, argv), std::cerr)) {
    case ParseOutcome::Help:
      std::cout << kUsage;
      for (const DifferenceKind& kind : DifferenceKinds()) std::cout << "  " << kind.name << ": " << kind.about << "\n";
      std::exit(0);
    case ParseOutcome::Refused: return std::nullopt;
    case ParseOutcome::Run: break;
  }
  // `config` has a built-in default and `zips` may stay empty, so only these two are required.
  if (options.archives.empty() || options.known.empty()) {
    std::cerr << "lectio-verse-check: --archives and --known are needed\n" << kUsage;
    return std::nullopt;
  }
  return options;
}

// module -> kind -> verses; null (with the reason said) on a bad file.
std::optional<std::map<std::string, std::map<std::string, long>>> LoadKnown(const fs::path& file) {
  std::ifstream in(file);
  // With exceptions turned off, bad JSON gives a discarded value instead of throwing. A file that
  // cannot be opened reads as empty input and ends the same way, so the one is_object() test below
  // covers both.
  const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (!root.is_object()) {
    std::cerr << "lectio-verse-check: " << file.string() << ": expected an object of modules\n";
    return std::nullopt;
  }
  std::map<std::string, std::map<std::string, long>> known;
  for (const auto& [module, kinds] : root.items()) {
    // An empty object is accepted but adds no entry to `known`. For checkText that is the same as
    // a module that is not listed: no difference is allowed.
    if (!kinds.is_object()) {
      std::cerr << "lectio-verse-check: " << file.string() << ": " << module << " must map kinds to verse counts\n";
      return std::nullopt;
    }
    for (const auto& [kind, count] : kinds.items()) {
      // The integer test has to come before get<long>(), which throws on a string, for instance. A
      // count of 0 is refused as well as 1.5, so a listed kind has to explain at least one verse.
      if (!FindDifferenceKind(kind) || !count.is_number_integer() || count.get<long>() < 1) {
        std::cerr << "lectio-verse-check: " << file.string() << ": " << module << ": \"" << kind
                  << "\" is no kind of difference with a positive verse count\n";
        return std::nullopt;
      }
      known[module][kind] = count.get<long>();
    }
  }
  return known;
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
    std::cerr << "lectio-verse-check: " << error << "\n";
    return 2;
  }
  const auto known = LoadKnown(options->known);
  if (!known) return 2;
  // The path of the numbering table is derived from the config's path, so --config has a say in
  // which table is read.
  const std::optional<NumberingFixes> fixes = LoadNumberingFixes(NumberingFixesFile(options->config), &error);
  if (!fixes) {
    std::cerr << "lectio-verse-check: " << error << "\n";
    return 2;
  }
  const char* require = std::getenv("LECTIO_REQUIRE_TEXTS");
  // Only the exact value 1 turns this on; "true" or "yes" counts as unset.
  const bool requireTexts = require && std::string(require) == "1";

  // `checked` counts texts that were compared, whatever the result, so a text with differences
  // raises both `checked` and `failed`.
  int checked = 0, skipped = 0, failed = 0;
  // A language whose texts are not here: skipped on a machine without them, failed where they must be.
  auto missing = [&](const std::string& line) {
    if (requireTexts) {
      std::cout << line << "; LECTIO_REQUIRE_TEXTS=1 needs the real texts\n";
      ++failed;
    } else {
      std::cout << line << "; skipped\n";
      ++skipped;
    }
  };

  // One text against its module: `label` starts each line, `asset` names its verse set.
  auto checkText = [&](const std::string& label, const ModuleLookup& lookup, const std::string& asset) {
    const std::string& module = lookup.moduleName;
    const fs::path archive = options->archives / ArchiveFileName(asset);
    std::error_code ec;
    // The error_code overload does not throw. A path that cannot be examined gives false and is
    // handled like an archive that was not written.
    if (!fs::is_regular_file(archive, ec)) {
      missing(label + ": " + archive.string() + " was not written");
      return;
    }
    const std::vector<ArchivedVerse> archived = ReadVerseArchive(archive, asset, &error);
    // An archive that is there but yields no verses is a failure even without
    // LECTIO_REQUIRE_TEXTS; only absent texts may be skipped.
    if (archived.empty()) {
      std::cout << label << ": " << (error.empty() ? archive.string() + " holds no verses" : error) << "\n";
      ++failed;
      return;
    }
    const auto listed = known->find(module);
    const std::map<std::string, long> expected =
        listed == known->end() ? std::map<std::string, long>{} : listed->second;
    // The comparison is given just the names of the allowed kinds; their counts are held against
    // the report further down. An unlisted module gets an empty set, so each of its verses must be
    // equal.
    std::set<std::string> kinds;
    for (const auto& [kind, count] : expected) kinds.insert(kind);
    CheckReport report;
    const auto fixed = fixes->find(module);
    if (!CompareWithStock(lookup, archived, kinds, &report, &error,
                          fixed == fixes->end() ? std::vector<NumberingFix>{} : fixed->second)) {
      std::cout << label << ": " << error << "\n";
      ++failed;
      return;
    }
    ++checked;
    std::ostringstream line;
    line << label << ": " << module << ", " << report.verses << " verses, " << report.equal << " equal";
    for (const auto& [kind, count] : report.explained) line << ", " << kind << " " << count;
    if (report.titles) line << "; " << report.titles << " psalm headings";
    std::cout << line.str() << "\n";
    std::cout << "  KJV places: " << report.renumbered << " verses numbered unlike the KJV, " << report.misplaced.size()
              << " not where libsword's mapping puts them";
    if (report.fixedPlaces) std::cout << " (" << report.fixedPlaces << " placed by the module's numbering table)";
    std::cout << "\n";
    bool ok = report.unexplained.empty() && report.misplaced.empty();
    for (size_t i = 0; i < report.misplaced.size() && i < kShownDifferences; ++i)
      std::cout << "  not at libsword's place: " << report.misplaced[i] << "\n";
    for (size_t i = 0; i < report.unexplained.size() && i < kShownDifferences; ++i)
      std::cout << "  not a known difference: " << report.unexplained[i] << "\n";
    // With 25 unexplained verses, 20 are printed and this line says "... and 5 more".
    if (report.unexplained.size() > kShownDifferences)
      std::cout << "  ... and " << report.unexplained.size() - kShownDifferences << " more\n";
    // Counts must match exactly, in both directions: a kind listed with 12 verses fails the text
    // when it explains 10 or 13, even if no verse is left unexplained. A kind that explains
    // nothing is read as 0, which cannot match because LoadKnown refuses counts below 1. A change
    // to a module or to the packing that shifts these numbers therefore needs the
    // known-differences file changed with it.
    for (const auto& [kind, count] : expected) {
      const auto found = report.explained.find(kind);
      const long actual = found == report.explained.end() ? 0 : found->second;
      if (actual != count) {
        std::cout << "  " << module << ": the known differences list " << kind << " in " << count
                  << " verses, the texts in " << actual << "\n";
        ok = false;
      }
    }
    // A text adds at most one here, however many differences it has.
    failed += ok ? 0 : 1;
  };

  ModuleLibrary library(options->zips);
  // Read once from the archives folder, before the loop, and searched again for each language to
  // find its further texts.
  const std::vector<lectio::TextEntry> catalogue = lectio::ReadTextCatalogue(options->archives);
  for (const LanguageSource& source : config->languages) {
    if (options->only && !options->only->contains(source.language)) continue;
    const SelectedSource selected = SelectSource(library, source, false, options->zips);
    for (const SourceMessage& message : selected.messages) std::cout << message.text << "\n";
    if (selected.failed()) {
      ++failed;
      continue;
    }
    // Finding nothing is only a missing text when the config names a module or a fallback.
    // Otherwise it is the expected state: a line is printed and no counter moves, so the exit code
    // is unaffected.
    const bool configured = source.module || !source.fallbacks.empty();
    if (!selected.found()) {
      if (configured) {
        missing(source.language + ": no module found");
      } else {
        std::cout << source.language << ": no text imported, nothing to compare\n";
      }
      // This also passes over the language's further texts in the catalogue, which are reached
      // only once its own module has been found.
      continue;
    }
    checkText(source.language, selected.lookup, VerseSetName(source.language));
    // The language's further texts, numbered in the catalogue beside its own.
    for (const lectio::TextEntry& entry : catalogue) {
      // Slots below 2 are left out because the language's own text has just been compared above.
      if (entry.language != source.language || entry.slot < 2) continue;
      const std::string what = source.language + " " + std::to_string(entry.slot) + " (" + entry.module + ")";
      ModuleLookup lookup = library.Find(entry.module);
      // An unreadable module fails outright, with `origin` giving the text printed for it. Any
      // other status short of Found goes through missing(), where LECTIO_REQUIRE_TEXTS decides
      // between skipping and failing.
      if (lookup.status == ModuleLookup::Status::Unreadable) {
        std::cout << what << ": " << lookup.origin << "\n";
        ++failed;
        continue;
      }
      if (lookup.status != ModuleLookup::Status::Found) {
        missing(what + ": no module found");
        continue;
      }
      checkText(what, lookup, entry.VerseSet());
    }
  }
  // Failures come before skips. With no failures, 0 checked and 2 skipped returns 77, while 3
  // checked and 1 skipped returns 0. Under LECTIO_REQUIRE_TEXTS=1 missing() raises `failed`
  // instead of `skipped`, so 77 cannot be returned.
  if (failed) return 1;
  return checked == 0 && skipped > 0 ? kSkipped : 0;
}
