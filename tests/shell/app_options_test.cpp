// The reader's command line: what each option sets, and one clear reason for a bad one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app_options.hpp"

namespace lectio {
namespace {

TEST(AppOptions, EachOptionSetsItsField) {
  std::string error;
  // "a b.png" is one argument with a blank in it, so the name must come through whole, neither
  // split nor quoted.
  const auto o = ParseAppOptions(
      {"--headless", "--frames", "600", "--lang", "23", "--screenshot", "a b.png", "--script", "s.txt"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 600);
  EXPECT_EQ(o->language, 23);
  EXPECT_EQ(o->screenshot, "a b.png");
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_FALSE(o->help);

  // An empty command line is a valid one. The frame count then reads -1 and the language tests
  // false, which tells an option left out from one given.
  const auto none = ParseAppOptions({}, &error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->headless);
  EXPECT_EQ(none->frames, -1);
  EXPECT_FALSE(none->language);
  // Asking for help is a successful parse with a flag set, not a refusal.
  for (const char* help : {"-h", "--help"}) EXPECT_TRUE(ParseAppOptions({help}, &error)->help);
}

TEST(AppOptions, BadArgumentsAreRefusedWithTheReason) {
  // The whole argument must be digits: "12x" is refused although it starts with a number, and
  // 99999999999 because it does not fit a 32-bit int. An empty file name counts as a missing one.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--frames"}, "--frames needs a number"},
      {{"--frames", "ten"}, "--frames: not a number: ten"},
      {{"--frames", "-3"}, "--frames: not a number: -3"},
      {{"--frames", "12x"}, "--frames: not a number: 12x"},
      {{"--lang", "99999999999"}, "--lang: not a number: 99999999999"},
      {{"--script"}, "--script needs a file name"},
      {{"--screenshot"}, "--screenshot needs a file name"},
      {{"--script", ""}, "--script needs a file name"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--fast"}, "unknown argument: --fast"},
      {{"--headless", "extra"}, "unknown argument: extra"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseAppOptions(c.args, &error)) << c.args.back();
    EXPECT_EQ(error, c.error);
  }
}

// Only a language the reader offers is taken (and then stored for every later start); every other
// code of the platform's numbering, or beyond it, is refused.
TEST(AppOptions, LanguageMustBeOneTheReaderOffers) {
  // 2147483647 still fits an int, so it gets past the number check and is refused as a language.
  for (const char* code : {"0", "1", "9", "11", "42", "99", "2147483647"}) {
    std::string error;
    EXPECT_FALSE(ParseAppOptions({"--lang", code}, &error)) << code;
    // rfind from position 0 matches only at the start, which leaves the message free to say more
    // after the code.
    EXPECT_EQ(error.rfind(std::string("--lang: not a language the reader offers: ") + code, 0), 0u) << error;
  }
  for (int code : {6, 10, 14, 15, 21, 22, 23, 28, 30, 34, 40, 41}) {
    std::string error;
    const auto o = ParseAppOptions({"--lang", std::to_string(code)}, &error);
    ASSERT_TRUE(o) << code << ": " << error;
    EXPECT_EQ(o->language, code);
  }
}

}  // namespace
}  // namespace lectio
