#pragma once
// A text that has lost the letters of its language (umlauts turned into plain vowels by a bad
// scan, Cyrillic turned into question marks) must not become a language's text unnoticed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bible_import.hpp"

namespace lectio::pack {

// Null when the verses read like the language, or when they are too short to judge (fewer than
// kMinLettersToJudge letters) or the language has no check; otherwise one line saying why not.
std::optional<std::string> LostLetters(std::string_view language, const std::vector<VerseRecord>& verses);

inline constexpr long kMinLettersToJudge = 20'000;

}  // namespace lectio::pack
