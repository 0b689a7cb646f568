// The vector byte search finds what a plain substring search finds, wherever it lies: at the
// start, across the 16-byte blocks, in the last bytes, not at all.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "store/byte_search.hpp"

namespace lectio {
namespace {

size_t Found(const std::string& hay, std::string_view needle) {
  const char* at = FindBytes(hay.data(), hay.size(), needle);
  return at ? static_cast<size_t>(at - hay.data()) : std::string::npos;
}

TEST(FindBytes, FindsTheFirstPlaceAPlainSearchFinds) {
  const std::string hay = "a lamp, a lamb and a lamp again; lamps at the end: lamp";
  for (std::string_view needle : {"lamp", "a", "la", "lamb and", "end: lamp", "p", "xyz", "lamp again; lamps at th",
                                  "a lamp, a lamb and a lamp again; lamps at the end: lamp", "pp", ""})
    EXPECT_EQ(Found(hay, needle), hay.find(needle)) << needle;
  EXPECT_EQ(Found("ab", "abc"), std::string::npos);
}

TEST(FindBytes, RandomTextsAgreeWithAPlainSearch) {
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    // Few letters, so near misses (first and last byte alike) are common.
    std::string hay(std::uniform_int_distribution<int>(0, 80)(rng), 'a');
    for (char& c : hay) c = static_cast<char>('a' + rng() % 3);
    std::string needle(std::uniform_int_distribution<int>(1, 6)(rng), 'a');
    for (char& c : needle) c = static_cast<char>('a' + rng() % 3);
    ASSERT_EQ(Found(hay, needle), hay.find(needle)) << hay << " / " << needle;
  }
}

}  // namespace
}  // namespace lectio
