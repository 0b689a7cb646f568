#pragma once
// Compares the verses of a written archive with libsword's own plain rendering of the module
// they came from: a stock manager with the conf's filters only and every option off. Where the
// two differ, the difference has to be one of a few known kinds, each a small edit of the
// module's raw entry after which libsword's rendering equals the archive; the kinds a module
// needs are listed and reviewed beside it.
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "module_library.hpp"
#include "numbering_fixes.hpp"

namespace lectio::pack {

struct DifferenceKind {
  std::string_view name;
  std::string_view about;  // one line for the help text
  std::string (*edit)(std::string_view raw);
};

// In the order their edits are applied.
std::span<const DifferenceKind> DifferenceKinds();
const DifferenceKind* FindDifferenceKind(std::string_view name);

struct ArchivedVerse {
  int book, chapter, verse;
  std::string text;
  int reference = 0;  // its reference code (store/verse_identity.hpp); 0 in archives without one
  std::string title;  // the heading over it (a psalm's title); empty in archives without one
};

// The verse records of one verse archive; empty with a reason in `error` when unreadable.
std::vector<ArchivedVerse> ReadVerseArchive(const std::filesystem::path& file, const std::string& asset,
                                            std::string* error);

struct CheckReport {
  long verses = 0;  // verses of the module's versification in the 66 books
  long equal = 0;
  std::map<std::string, long> explained;  // kind -> verses whose difference it takes part in
  std::vector<std::string> unexplained;   // one line per verse, with both texts
  long renumbered = 0;                    // verses whose first KJV place is not their own number
  std::vector<std::string> misplaced;     // one line per verse whose places differ from libsword's
  long fixedPlaces = 0;                   // verses placed by the module's numbering table
  long titles = 0;                        // psalm titles and stanza letters, each as the module has it
};

// Every verse of the 66 books the module has against the archive's record of it, its text and
// its places in the KJV numbering: those libsword's mapping gives for the verse and for every
// verse bridged with it, cut to the verses the KJV has (a verse the
// archive leaves out counts as empty; a bridged verse is expected empty, its text being kept
// once under the verse before). `kinds` are the difference kinds allowed for this module.
// False with a reason in `error` when the module cannot be opened by a stock manager.
// `fixes` are the reviewed places of the verses the module numbers unlike its conf, which
// stand in for libsword's mapping there.
bool CompareWithStock(const ModuleLookup& found, const std::vector<ArchivedVerse>& archived,
                      const std::set<std::string>& kinds, CheckReport* report, std::string* error,
                      const std::vector<NumberingFix>& fixes = {});

}  // namespace lectio::pack
