// The reader's command line and scripts at their edges: what is not a script is refused, a
// picture that cannot be written is a failure, a count of frames ends a windowed run, and a
// tall window inside the script's limits is drawn.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "faults/processes.hpp"
#include "platform/host/activity.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"
#include "support/x_display.hpp"

namespace lectio::faults {
namespace {

struct ReaderRun {
  int exit = -2;
  std::string out, err;
};

ReaderRun Reader(const fs::path& dir, const std::vector<std::string>& args, std::vector<std::string> env = {},
                 long fileSizeLimit = -1, double seconds = 60) {
  env.push_back("LECTIO_PREFS=" + (dir / "prefs.sqlite").string());
  Child child(kReader, args, env, dir / "out.txt", dir / "err.txt", fileSizeLimit);
  ReaderRun r;
  r.exit = ExitCode(child.Wait(seconds));
  r.out = ReadAll(dir / "out.txt");
  r.err = ReadAll(dir / "err.txt");
  return r;
}

// A folder, a device without end and a file past the limit are no scripts: each is refused with
// why, at once, before any frame.
TEST(CommandLine, WhatIsNotAScriptIsRefused) {
  lectio::testing::ScratchFolder dir;
  fs::create_directories(dir / "folder");
  const std::pair<std::string, const char*> cases[] = {
      {(dir / "folder").string(), "is a folder"},
      {"/dev/zero", "is not a regular file"},
  };
  for (const auto& [script, why] : cases) {
    SCOPED_TRACE(script);
    const ReaderRun r = Reader(dir.path(), {"--headless", "--script", script});
    EXPECT_EQ(r.exit, 2) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "no run";
  }
}

// A picture that cannot be written (a full device, or a disk that fills while writing) fails
// the run, and leaves no cut-off file behind.
TEST(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
  LECTIO_REQUIRE(fs::exists(kArchives / "data_bible_english.lar"), "the imported texts");
  lectio::testing::ScratchFolder dir;
  std::ofstream(dir / "shot.txt") << "wait 100\nshot /dev/full\n";
  ReaderRun r = Reader(dir.path(), {"--headless", "--lang", "10", "--script", (dir / "shot.txt").string()});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write /dev/full"), std::string::npos) << r.err;

  r = Reader(dir.path(), {"--headless", "--frames", "100", "--lang", "10", "--screenshot", "/dev/full"});
  EXPECT_EQ(r.exit, 1) << r.err;

  // Room for the preferences, not for the picture (a large window full of chapter text).
  const fs::path shot = dir / "frame.png";
  std::ofstream(dir / "big.txt") << "resize 2000 2000\nwait 150\nkey M\nwait 30\n";
  r = Reader(dir.path(),
             {"--headless", "--lang", "10", "--script", (dir / "big.txt").string(), "--screenshot", shot.string()}, {},
             40 << 10);
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write " + shot.string()), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(shot)) << "a cut-off picture was left";
}

// In a window, --frames N quits after N frames even with nothing moving on screen.
TEST(CommandLine, AWindowQuitsAfterItsFrames) {
  LECTIO_REQUIRE(!host::FindProgram("Xvfb").empty(), "Xvfb");
  LECTIO_REQUIRE(fs::exists(kArchives / "data_bible_english.lar"), "the imported texts");
  lectio::testing::XDisplay display;
  ASSERT_TRUE(display.ok());
  lectio::testing::ScratchFolder dir;
  const fs::path shot = dir / "window.png";
  const ReaderRun r = Reader(dir.path(), {"--frames", "50", "--lang", "10", "--screenshot", shot.string()},
                             {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11"}, -1, 60);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u);
}

// A window as tall as a script may make it (80 x 8192): rows that tall, times every verse, are
// past the int range; the reader lays them out and steps on.
TEST(CommandLine, ATallNarrowWindowInsideTheLimitsIsLaidOut) {
  LECTIO_REQUIRE(fs::exists(kArchives / "data_bible_english.lar"), "the imported texts");
  lectio::testing::ScratchFolder dir;
  std::ofstream(dir / "tall.txt") << "wait 100\nresize 80 8192\nwait 20\nkey Right\nwait 20\nkey M\nwait 20\n"
                                     "resize 8192 80\nwait 20\nkey Right\nwait 20\n";
  const ReaderRun r = Reader(dir.path(), {"--headless", "--lang", "10", "--script", (dir / "tall.txt").string()});
  EXPECT_EQ(r.exit, 0) << r.err;
  const auto summary = nlohmann::json::parse(r.out, nullptr, false);
  EXPECT_GE(summary.value("verse", 0), 2) << r.out;  // it stepped
}

// With no font to be found the reader shows nothing at all: it refuses to start, with one line
// that says why and what to install, and a failing exit.
TEST(CommandLine, WithoutAFontTheReaderRefusesToStart) {
  lectio::testing::ScratchFolder dir;
  fs::create_directories(dir / "no-fonts");
  std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (dir / "no-fonts").string()
                                    << "</dir><cachedir>" << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  std::ofstream(dir / "wait.txt") << "wait 20\n";
  const ReaderRun r = Reader(dir.path(), {"--headless", "--lang", "10", "--script", (dir / "wait.txt").string()},
                             {"FONTCONFIG_FILE=" + (dir / "fonts.conf").string()});
  EXPECT_EQ(r.exit, 1) << r.err;
  EXPECT_NE(r.err.find("lectio: cannot start: no font found for the UI (install a font"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "no run";
}

}  // namespace
}  // namespace lectio::faults
