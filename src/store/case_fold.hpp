#pragma once
// Unicode full case folding (the common and full mappings of CaseFolding.txt), so that "LOVE",
// "Love" and "love" compare equal and so do Greek and Cyrillic letters of either case.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lectio {

// Appends the folded form of `utf8` to `out`. Bytes that are not valid UTF-8 pass through.
void AppendCaseFolded(std::string& out, std::string_view utf8);
std::string CaseFolded(std::string_view utf8);

// As AppendCaseFolded into `out` (cleared first), and for every byte written the offset in
// `utf8` of the character it came from; origin gets one more entry: utf8.size().
void CaseFoldedWithOrigin(std::string_view utf8, std::string& out, std::vector<uint32_t>& origin);

// The folding of one code point: the number of code points written to `to` (1 to 3).
int FoldCodePoint(char32_t cp, char32_t to[3]);

}  // namespace lectio
