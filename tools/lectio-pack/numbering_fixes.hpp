#pragma once
// Where a module's text does not follow the numbering its conf declares (SpaRV declares the KJV's
// but divides a few chapters as the Spanish Bible does: its Job 39:1 is the KJV's 38:39), a
// reviewed table gives those verses their KJV places instead of libsword's mapping. So does a
// numbering libsword has no mapping for (GerBoLut's German one: its Malachi 3:19 is the KJV's 4:1).
//
// data/numbering.json: {"MODULE": [["OSIS C:V[-W]", "OSIS C:V[-W]"], ...]}. A range of the
// module's verses takes consecutive KJV verses from the place given; one verse takes the whole
// run given; a verse given KJV verse 0 (a psalm's title, which the KJV leaves unnumbered) has no
// place. A later pair overrides an earlier one for the same verse.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lectio::pack {

struct NumberingFix {
  int book = 0;  // the 66-book number
  int chapter = 0, verse = 0;
  std::vector<std::pair<int, int>> kjv;  // the KJV places (chapter, verse) of the same book
};

// module name -> its fixes, verse by verse in table order.
using NumberingFixes = std::map<std::string, std::vector<NumberingFix>>;

// Empty when the file does not exist; nullopt with a reason on a malformed one.
std::optional<NumberingFixes> LoadNumberingFixes(const std::filesystem::path& file, std::string* error);

// The reference code (store/verse_identity.hpp) of a fix's KJV places.
int FixedReference(const NumberingFix& fix);

// The fixes file of a config: numbering.json beside it.
std::filesystem::path NumberingFixesFile(const std::filesystem::path& config);

}  // namespace lectio::pack
