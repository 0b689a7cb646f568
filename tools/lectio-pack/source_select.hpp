#pragma once
// Which module serves a language: the configured one, else its fallbacks in order, else any
// Bible text whose conf names the language. A module is taken only when its text is there and
// reads like the language; one that has lost its letters is refused, and the next is tried.
#include <filesystem>
#include <string>
#include <vector>

#include "bible_import.hpp"
#include "config.hpp"
#include "module_library.hpp"

namespace lectio::pack {

struct SourceMessage {
  enum class Kind { Info, Warning, Error };
  Kind kind;
  std::string text;  // one line, starting with the language
};

struct SelectedSource {
  ModuleLookup lookup;                      // Found when a module serves the language
  ImportedBible bible;                      // its text, when found
  bool refused = false;                     // some module was refused for its text
  std::vector<std::string> refusedModules;  // the modules refused, by name
  std::vector<SourceMessage> messages;

  bool found() const { return lookup.status == ModuleLookup::Status::Found; }
  bool failed() const;  // any message is an error
};

// `zips` only words the message about a missing module.
SelectedSource SelectSource(ModuleLibrary& library, const LanguageSource& source, bool required,
                            const std::filesystem::path& zips);

}  // namespace lectio::pack
