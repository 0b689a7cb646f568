#include "shell/input_script.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

TEST(InputScriptTest, ParsesEveryEventAndSkipsCommentsAndBlankLines) {
  std::string error;
  auto events = ParseInputScript(
      "# start\n\ntap 10 20\ndrag 1 2 3 4 250\nkey Ctrl+=\nwait 5\nresize 1280 720\nshot a.png\n", &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 6u);
  EXPECT_EQ((*events)[0].kind, ScriptEvent::Kind::Tap);
  EXPECT_EQ((*events)[0].from.y, 20);
  EXPECT_EQ((*events)[1].ms, 250);
  EXPECT_EQ((*events)[2].text, "Ctrl+=");
  EXPECT_EQ((*events)[3].frames, 5);
  EXPECT_EQ((*events)[4].width, 1280);
  EXPECT_EQ((*events)[5].text, "a.png");
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"tap 1\n", "line 1: bad arguments for tap"},
      {"wait 1\nfly 2\n", "line 2: unknown event: fly"},
      {"resize 0 10\n", "line 1: bad arguments for resize"},
      {"wait -1\n", "line 1: bad arguments for wait"},
      {"key Right extra\n", "line 1: bad arguments for key"},
      // Sizes and durations no screen can have.
      {"wait 1\nresize 24000 24000\n", "line 2: bad arguments for resize"},
      {"resize 8192 100000\n", "line 1: bad arguments for resize"},
      {"resize 2147483648 10\n", "line 1: bad arguments for resize"},
      {"drag 1 1 2 2 2147483647\n", "line 1: bad arguments for drag"},
      {"wait 2000000000\n", "line 1: bad arguments for wait"},
      {"wheel 1 1 0\n", "line 1: bad arguments for wheel"},
      {"wheel 1 1 10001\n", "line 1: bad arguments for wheel"},
      {"wheel 1 1 -2147483648\n", "line 1: bad arguments for wheel"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, &error)) << text;
    EXPECT_EQ(error, message) << text;
  }
  std::string error;
  EXPECT_TRUE(ParseInputScript("resize 8192 8192\ndrag 1 1 2 2 60000\nwheel 1 1 -10000\n", &error)) << error;
}

// Keys by SDL's names without regard to case, modifiers too, and names with a blank; each is
// handed on as SDL spells it, and a name SDL does not know is refused with its line.
TEST(InputScriptTest, KeyNamesAreSdlsInAnyCase) {
  const std::pair<const char*, const char*> keys[] = {
      {"key m", "M"},
      {"key Ctrl+f", "Ctrl+F"},
      {"key ctrl+shift+pagedown", "Ctrl+Shift+PageDown"},
      {"key Shift+Ctrl+Home", "Ctrl+Shift+Home"},
      {"key Keypad +", "Keypad +"},
      {"key keypad enter  ", "Keypad Enter"},
      {"key Ctrl++", "Ctrl++"},
      {"key escape", "Escape"},
      {"key alt+s", "Alt+S"},
      {"key Alt+Ctrl+Left", "Ctrl+Alt+Left"},
  };
  for (const auto& [line, name] : keys) {
    std::string error;
    auto events = ParseInputScript(std::string(line) + "\n", &error);
    ASSERT_TRUE(events) << line << ": " << error;
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0].text, name) << line;
  }
  const std::pair<const char*, const char*> unknown[] = {
      {"wait 1\nkey Rigth\n", "line 2: unknown key: Rigth"},
      {"key Ctrl+Nothing\n", "line 1: unknown key: Ctrl+Nothing"},
      {"key Keypad plus\n", "line 1: unknown key: Keypad plus"},
      {"key\n", "line 1: bad arguments for key"},
  };
  for (const auto& [text, message] : unknown) {
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, &error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

// A script saved with a UTF-8 byte-order mark (as some editors write) reads from its first
// line; a mark anywhere else is text like any other.
TEST(InputScriptTest, AByteOrderMarkAtTheStartIsSkipped) {
  std::string error;
  auto events = ParseInputScript("\xEF\xBB\xBFwait 3\ntap 1 2\n", &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0].frames, 3);
  EXPECT_FALSE(ParseInputScript("wait 3\n\xEF\xBB\xBFtap 1 2\n", &error));
  EXPECT_EQ(error, "line 2: unknown event: \xEF\xBB\xBFtap");
}

// Only a regular file of a script's size is read: a folder, a device that never ends and a file
// past the limit are refused with why.
TEST(InputScriptTest, OnlyRegularFilesOfAScriptsSizeAreRead) {
  lectio::testing::ScratchFolder dir;
  std::ofstream(dir / "ok.txt") << "wait 1\n";
  {
    std::ofstream big(dir / "big.txt");
    big << std::string(kMaxScriptBytes, '#') << "\n";
  }
  const std::pair<std::string, const char*> cases[] = {
      {dir.path().string(), "is a folder"},
      {"/dev/zero", "is not a regular file"},
      {(dir / "big.txt").string(), "larger than a script can be"},
      {(dir / "missing.txt").string(), "No such file"},
  };
  for (const auto& [file, why] : cases) {
    std::string error;
    EXPECT_FALSE(ReadInputScript(file, &error)) << file;
    EXPECT_NE(error.find(why), std::string::npos) << file << ": " << error;
  }
  std::string error;
  EXPECT_EQ(ReadInputScript((dir / "ok.txt").string(), &error), "wait 1\n") << error;
}

}  // namespace
}  // namespace lectio
