/*
 * Picks the module that serves a language and imports its text, gathering messages for the caller
 * on the way. The configured name and its fallbacks are looked up in order, and each module found
 * goes through `take`, which imports it and decides whether the search ends or goes on. Only when
 * none of them ends it is the library asked for a module by language. The lookup and the text are
 * stored in the result together and only on success, so found() implies an imported Bible.
 */
#include "source_select.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include <swmodule.h>

#include "letter_check.hpp"
#include "module_check.hpp"

namespace lectio::pack {

bool SelectedSource::failed() const {
  return std::any_of(messages.begin(), messages.end(),
                     [](const SourceMessage& m) { return m.kind == SourceMessage::Kind::Error; });
}

SelectedSource SelectSource(ModuleLibrary& library, const LanguageSource& source, bool required,
                            const std::filesystem::path& zips) {
  SelectedSource result;
  const std::string& language = source.language;
  auto say = [&](SourceMessage::Kind kind, const std::string& text) {
    result.messages.push_back({kind, language + ": " + text});
  };

  // Imports a found module, saying why when it has no text (which ends the search, as for a
  // module that cannot be read) or has lost its letters (the next one is tried).
  enum class Taken { Yes, Refused, Broken };
  // A damaged module ends the search too, and the archives it would replace stay.
  auto take = [&](ModuleLookup lookup) {
    // Built first, because `lookup` is moved away at the end while the messages need its name and
    // origin.
    const std::string what = "module " + lookup.moduleName + " from " + lookup.origin;
    auto damaged = [&](const std::string& why) {
      say(SourceMessage::Kind::Error, what + " is damaged: " + why + "; the archives of the language are kept");
      return Taken::Broken;
    };
    const char* dataPath = lookup.module->getConfigEntry("AbsoluteDataPath");
    const char* driver = lookup.module->getConfigEntry("ModDrv");
    // The files are checked before the import reads them; a conf that lacks either entry skips
    // this check.
    if (dataPath && driver)
      if (const std::optional<std::string> why = DamagedModuleFiles(dataPath, driver)) return damaged(*why);
    ImportedBible bible = ImportBible(*lookup.module, source.locale, source.bookNames);
    // The counts of an import without text: 50 chapters with 50 verses, and at least 50 empty
    // ones.
    if (bible.stats.verses == bible.stats.chapters && bible.stats.emptyVerses >= bible.stats.chapters) {
      say(SourceMessage::Kind::Error, what + " yields no text");
      return Taken::Broken;
    }
    if (const std::optional<std::string> why = ImplausibleText(bible)) return damaged(*why);
    if (const std::optional<std::string> why = LostLetters(language, bible.verses)) {
      // This error stays among the messages, so failed() is true even when a later module serves
      // the language.
      say(SourceMessage::Kind::Error, what + " is refused: " + *why);
      result.refused = true;
      result.refusedModules.push_back(lookup.moduleName);
      return Taken::Refused;
    }
    result.lookup = std::move(lookup);
    result.bible = std::move(bible);
    return Taken::Yes;
  };

  std::vector<std::string> names;
  if (source.module) names.push_back(*source.module);
  names.insert(names.end(), source.fallbacks.begin(), source.fallbacks.end());
  std::set<std::string> tried;
  // Why the configured module does not serve, for the line that names the one that does.
  std::string firstGone;
  auto using_ = [&](const ModuleLookup& lookup) {
    const std::string tag = lookup.languageTag.empty() ? "" : " (Lang=" + lookup.languageTag + ")";
    say(SourceMessage::Kind::Info, firstGone + "; using " + lookup.moduleName + tag + " from " + lookup.origin);
  };
  for (const std::string& name : names) {
    // A name listed twice is tried once, at its first place.
    if (!tried.insert(name).second) continue;
    ModuleLookup lookup = library.Find(name);
    if (lookup.status == ModuleLookup::Status::Unreadable) {
      say(SourceMessage::Kind::Error, lookup.origin);
      return result;
    }
    if (lookup.status == ModuleLookup::Status::NotAvailable) {
      // Only the first reason is kept: if A is missing and B is refused, the line for C still
      // begins with A.
      if (firstGone.empty()) firstGone = "module " + name + " is missing";
      continue;
    }
    // Must come before `take`, which moves the lookup away.
    if (!firstGone.empty()) using_(lookup);
    // Both success and a broken module end the search here; only a refusal goes on to the next
    // name.
    if (take(std::move(lookup)) != Taken::Refused) return result;
    if (firstGone.empty()) firstGone = "module " + name + " is refused";
  }

  ModuleLookup byLanguage = library.FindForLanguage(language);
  // A module refused above can turn up again by its language, and importing it twice would only
  // repeat the refusal.
  if (byLanguage.status == ModuleLookup::Status::Found && !tried.contains(byLanguage.moduleName)) {
    if (firstGone.empty()) firstGone = "no module configured";
    using_(byLanguage);
    // The outcome needs no look: this is the last candidate, and the result already holds the text
    // or the error.
    take(std::move(byLanguage));
    return result;
  }
  // After a refusal the reason has been said, and the line below would wrongly call the modules
  // missing.
  if (result.failed()) return result;

  std::string modules;
  for (const std::string& name : names) modules += (modules.empty() ? "" : ", ") + name;
  const std::string where = zips.empty() ? std::string("a zip folder") : zips.string();
  const std::string what =
      (names.empty() ? std::string("no module configured")
                     : (names.size() == 1 ? "module " + modules + " is" : "modules " + modules + " are") +
                           " neither installed nor in " + where) +
      (required ? std::string(" and no installed module names the language")
                : std::string(", skipped (no installed module names the language)"));
  say(required ? SourceMessage::Kind::Error : SourceMessage::Kind::Warning, what);
  return result;
}

}  // namespace lectio::pack
