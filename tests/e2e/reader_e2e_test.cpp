// Runs the reader binary headless on a fresh preference store and replays input scripts.
#include <sstream>

#include "reader_run.hpp"

namespace lectio {
namespace {

using namespace e2e;

// Window pixels of the portrait layout at 720x1280.
constexpr const char* kNextBookTap = "tap 575 1135\n";

TEST_P(ReaderE2E, ReadsStepsJumpsAndComesBackWhereItLeft) {
  ReaderRun first = Start(kLoad, true);
  ExpectAt(first, 1, 1, 1);
  EXPECT_EQ(first.summary["language"], GetParam());

  std::string script = kLoad;
  for (int i = 0; i < 5; ++i) script += "key Right\nwait 20\n";
  script += "key PageDown\nwait 20\n";
  script += kNextBookTap;
  script += "wait 20\nkey M\nwait 10\nkey M\nwait 10\nkey M\nwait 10\n";  // chapter view, back, chapter view
  script += "key Ctrl+=\nwait 5\n";
  // Leave through the exit dialog's YES.
  script += std::string("key Escape\nwait 10\n") + kExitYesTap + "wait 10\n";
  ReaderRun steps = Start(script);
  ExpectAt(steps, 2, 1, 1);

  ReaderRun again = Start(kLoad);
  ExpectAt(again, 2, 1, 1);
  EXPECT_EQ(Pref("FontSize", -1), 50);
  EXPECT_EQ(Pref("MenuType", -1), 1);
}

TEST_P(ReaderE2E, TurningTheWindowKeepsTheVerse) {
  std::string script = kLoad;
  for (int i = 0; i < 3; ++i) script += "key Right\nwait 20\n";
  script += "resize 1280 720\nwait 30\nshot " + (dir_ / "land.png").string() + "\nresize 720 1280\nwait 30\n";
  ReaderRun run = Start(script, true);
  ExpectAt(run, 1, 1, 4);
  EXPECT_GT(fs::file_size(dir_ / "land.png"), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReaderE2E, ::testing::Values(10, 23),
                         [](const auto& info) { return info.param == 23 ? "Korean" : "English"; });

}  // namespace
}  // namespace lectio

namespace lectio {
namespace {

using namespace e2e;

// With no texts installed the reader stays on its loading screen, says so, and the back key's
// exit dialog still ends it.
TEST(ReaderE2ENotInstalled, LoadingScreenSaysTheTextsAreMissing) {
  const fs::path dir = fs::temp_directory_path() / ("lectio-e2e-missing-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << "wait 60\nkey Escape\nwait 10\n" << kExitYesTap << "wait 600\n";
  const std::string cmd = "LECTIO_ASSETS='" + (dir / "none").string() + "' LECTIO_PREFS='" + (dir / "p.sqlite").string() +
                          "' '" + kReader.string() + "' --headless --script '" + (dir / "script.txt").string() + "' > '" +
                          (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream out(dir / "out.txt");
  std::string line;
  std::getline(out, line);
  const auto summary = nlohmann::json::parse(line, nullptr, false);
  EXPECT_FALSE(summary["loaded"].get<bool>());
  std::stringstream err;
  err << std::ifstream(dir / "err.txt").rdbuf();
  EXPECT_NE(err.str().find("not installed"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lectio
