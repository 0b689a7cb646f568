#pragma once
// The form texts and queries are compared in when the reader does not ask for exact characters:
// case folded, compatibility forms made plain (full-width Latin, half-width kana), accents and
// other marks taken away (so "Jesus" finds "Jesús", "еще" finds "ещё", "strasse" finds "Straße").
// Marks that make another letter rather than accent one stay: the kana voicing marks (が is not
// か) and the Cyrillic short i (й is not и).
//
// Each character and the marks after it fold as one piece, so every folded byte comes from one
// such piece of the original and a hit maps back onto whole letters as the reader sees them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lectio {

// Appends the folded form of `utf8` to `out`. Bytes that are not valid UTF-8 pass through.
void AppendSearchFolded(std::string& out, std::string_view utf8);
std::string SearchFolded(std::string_view utf8);

// As AppendSearchFolded into `out` (cleared first), and for every byte written the offset in
// `utf8` of the piece it came from; origin gets one more entry: utf8.size().
void SearchFoldedWithOrigin(std::string_view utf8, std::string& out, std::vector<uint32_t>& origin);

// Written without spaces between words: every character is a word of its own for the search
// (Han ideographs, kana and the marks of their scripts).
bool IsCharacterWordScript(char32_t cp);

// The code point at byte `i` of `s` and its length; an invalid byte reads as itself, one long.
char32_t DecodeUtf8At(std::string_view s, size_t i, size_t* len);

}  // namespace lectio
