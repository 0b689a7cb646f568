#pragma once
// Signs that a module is damaged rather than merely incomplete: index entries that point past
// the data they index (a data file cut short, an index scrambled), or a verse far longer than
// any verse is. A module with fewer books or verses by design passes; one of these does not,
// and its language keeps the archives it has.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bible_import.hpp"

namespace lectio::pack {

// The longest plain verse a text may hold, unless its median verse times kMaxVerseToMedian is
// longer still: past any real verse (most stay under 2 KB; the additions to Esther that some
// texts carry in 4:17 make one of over 6 KB).
inline constexpr size_t kMaxPlausibleVerseBytes = 12288;
inline constexpr size_t kMaxVerseToMedian = 64;

// Why the data files of a module of `driver` (zText, zText4, RawText, RawText4) in `dataPath`
// do not hold what their indexes name; nullopt when they do or the driver is not one of those.
// A testament without any of its files is simply absent.
std::optional<std::string> DamagedModuleFiles(const std::filesystem::path& dataPath, std::string_view driver);

// Why the imported text cannot be the module's whole text: a verse longer than
// kMaxPlausibleVerseBytes and than kMaxVerseToMedian times the median verse.
std::optional<std::string> ImplausibleText(const ImportedBible& bible);

}  // namespace lectio::pack
