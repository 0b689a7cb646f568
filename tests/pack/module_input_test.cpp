// Module zips and modules that are not what they claim: a zip that unpacks to far more than it
// holds, an encrypted one, a module whose data was cut or scrambled, and a run that is
// interrupted. Each is refused with one line or cleaned up; nothing good is replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fixture_modules.hpp"
#include "module_zip.hpp"
#include "support/require.hpp"

namespace lectio::pack {
namespace {

using namespace lectio::pack::testing;

fs::path Scratch() {
  fs::create_directories(fs::path(LECTIO_TEST_BINARY_DIR) / "pack-scratch");
  std::string pattern = (fs::path(LECTIO_TEST_BINARY_DIR) / "pack-scratch" / "input-XXXXXX").string();
  return mkdtemp(pattern.data());
}

const FixtureModule kSmall{"LxSmall", "KJV", "OSIS", "en", "", {{"Gen", 1, 1, "In the start a lamp was lit."}}};

std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    out.push_back(it->path().lexically_relative(dir).string());
  return out;
}

RunResult Pack(const fs::path& dir, const std::string& module, const fs::path& zips,
               std::vector<std::string> env = {}) {
  WriteFile(dir / "languages.json",
            R"({"languages": [{"language": "English", "module": ")" + module + R"(", "required": true}]})");
  for (auto& e : IsolatedSword(dir)) env.push_back(e);
  env.push_back("TMPDIR=" + (dir / "tmp").string());
  fs::create_directories(dir / "tmp");
  return RunProgram({LECTIO_PACK_EXE, "--out", (dir / "out").string(), "--zips", zips.string(), "--config",
                     (dir / "languages.json").string(), "--level", "1"},
                    dir, env);
}

// What comes out counts against the budgets, whatever the zip says of its sizes.
TEST(ModuleZip, BudgetsPerEntryAndInAllAreKeptAsItUnpacks) {
  const fs::path dir = Scratch();
  // Sparse: no disk used, and a zip of a few KB.
  for (const char* name : {"a.bin", "b.bin"}) {
    WriteFile(dir / "src" / name, "");
    fs::resize_file(dir / "src" / name, 3u << 20);
  }
  ASSERT_EQ(RunProgram({"zip", "-q", (dir / "zeros.zip").string(), "a.bin", "b.bin"}, dir / "src").exitCode, 0);
  ASSERT_LT(fs::file_size(dir / "zeros.zip"), 100000u);
  const struct {
    ZipBudget budget;
    std::string why;  // empty: read whole
  } cases[] = {
      {{1u << 20, 64u << 20, 10}, "a.bin unpacks to more than 1048576 bytes; refused"},
      {{4u << 20, 5u << 20, 10}, "it unpacks to more than 5242880 bytes; refused"},
      {{4u << 20, 8u << 20, 1}, "2 entries, more than a module zip may hold (1)"},
      {{4u << 20, 8u << 20, 10}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    uint64_t taken = 0;
    const bool ok = ReadModuleZip(
        dir / "zeros.zip", [](std::string_view) { return true; },
        [&](const std::string&, const std::string& bytes) {
          taken += bytes.size();
          return true;
        },
        &error, c.budget);
    EXPECT_EQ(ok, c.why.empty()) << error;
    if (!c.why.empty()) EXPECT_NE(error.find(c.why), std::string::npos) << error;
    else EXPECT_EQ(taken, 6u << 20);
  }
  fs::remove_all(dir);
}

// A bomb with the importer's own budget, and an encrypted module zip: one line each, nothing
// asked, nothing left in TMPDIR, no archive written.
TEST(ModuleZip, ABombAndAnEncryptedZipAreRefusedWithOneLine) {
  const fs::path dir = Scratch();
  WriteModule(kSmall, dir / "src" / "LxSmall");
  const fs::path data = dir / "src" / "LxSmall" / "modules" / "texts" / "rawtext" / "lxsmall";
  fs::create_directories(dir / "zips");
  ASSERT_EQ(RunProgram({"zip", "-qr", "-P", "secret", (dir / "zips" / "LxSmall.zip").string(), "mods.d", "modules"},
                       dir / "src" / "LxSmall")
                .exitCode,
            0);
  WriteFile(data / "zeros", "");
  fs::resize_file(data / "zeros", 300u << 20);
  ASSERT_EQ(
      RunProgram({"zip", "-qr", (dir / "zips" / "LxBomb.zip").string(), "mods.d", "modules"}, dir / "src" / "LxSmall")
          .exitCode,
      0);
  fs::remove(data / "zeros");
  const std::pair<std::string, std::string> cases[] = {
      {"LxSmall", " is encrypted; encrypted module zips are refused"},
      {"LxBomb", "zeros unpacks to more than 67108864 bytes; refused"},
  };
  for (const auto& [module, line] : cases) {
    SCOPED_TRACE(module);
    const RunResult run = Pack(dir, module, dir / "zips");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("error: English: unzip failed on " + (dir / "zips" / (module + ".zip")).string()),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    EXPECT_TRUE(Files(dir / "tmp").empty());
    EXPECT_FALSE(fs::exists(dir / "out" / "data_bible_english.lar"));
  }
  fs::remove_all(dir);
}

// Ctrl+C or SIGTERM while modules are unpacked: the run ends as the signal says, and its
// temporary folder goes with it.
TEST(PackInterrupted, ASignalLeavesNoTemporaryFolderBehind) {
  const fs::path zips = LECTIO_SWORD_ZIPS;
  LECTIO_REQUIRE(fs::is_regular_file(zips / "SpaRV.zip"), "the module zips");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const fs::path dir = Scratch();
    fs::create_directories(dir / "tmp");
    lectio::testing::ChildOptions options;
    options.env = IsolatedSword(dir);
    options.env.push_back("TMPDIR=" + (dir / "tmp").string());
    options.cwd = dir;
    // Every language of the zips: many seconds of work after the first module is unpacked.
    lectio::testing::ChildProcess pack(
        LECTIO_PACK_EXE, {"--out", (dir / "out").string(), "--zips", zips.string(), "--level", "1"}, options);
    bool unpacked = false;
    for (int i = 0; i < 20000 && !unpacked && pack.running(); ++i) {
      for (const std::string& f : Files(dir / "tmp")) unpacked |= f.ends_with(".bzz");
      if (!unpacked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(unpacked);
    ::kill(pack.pid(), signal);
    const int status = pack.Wait(30);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Files(dir / "tmp"), std::vector<std::string>{});
    fs::remove_all(dir);
  }
}

// A real module with its NT data cut to a third, or its NT index scrambled: refused with a line
// that names the damage, a non-zero exit, and the archive it would have replaced kept as it was.
TEST(PackDamaged, ACutOrScrambledModuleIsRefusedAndTheLanguageKeepsItsArchive) {
  const fs::path zips = LECTIO_SWORD_ZIPS;
  LECTIO_REQUIRE(fs::is_regular_file(zips / "SpaRV.zip"), "the module zips");
  const fs::path dir = Scratch();
  const fs::path data = dir / "src" / "modules" / "texts" / "ztext" / "sparv";
  auto unpack = [&] {
    fs::remove_all(dir / "src");
    fs::create_directories(dir / "src");
    ASSERT_EQ(RunProgram({"unzip", "-qq", (zips / "SpaRV.zip").string(), "-d", (dir / "src").string()}, dir).exitCode,
              0);
  };
  auto zipUp = [&] {
    fs::create_directories(dir / "zips");
    fs::remove(dir / "zips" / "SpaRV.zip");
    ASSERT_EQ(
        RunProgram({"zip", "-qr", (dir / "zips" / "SpaRV.zip").string(), "mods.d", "modules"}, dir / "src").exitCode,
        0);
  };
  auto spanish = [&] {
    WriteFile(dir / "languages.json",
              R"({"languages": [{"language": "Spanish", "module": "SpaRV", "required": true}]})");
    return RunProgram({LECTIO_PACK_EXE, "--out", (dir / "out").string(), "--zips", (dir / "zips").string(), "--config",
                       (dir / "languages.json").string(), "--level", "1"},
                      dir, IsolatedSword(dir));
  };
  unpack();
  zipUp();
  RunResult run = spanish();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const fs::path archive = dir / "out" / "data_bible_spanish.lar";
  const std::string good = ReadFile(archive);

  // Makes one verse of the NT index (block u32, start u32, size u16) the first 60000 bytes of
  // the largest block (block entries: start u32, size u32, size unpacked u32).
  auto oneVerseTakesItsBlock = [&] {
    auto le = [](const std::string& b, size_t at) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<unsigned char>(b[at + i])} << (8 * i);
      return v;
    };
    const std::string bzs = ReadFile(data / "nt.bzs");
    uint32_t largest = 0;
    for (uint32_t b = 0; b < bzs.size() / 12; ++b)
      if (le(bzs, b * 12 + 8) > le(bzs, largest * 12 + 8)) largest = b;
    ASSERT_GT(le(bzs, largest * 12 + 8), 60000u);
    std::string bzv = ReadFile(data / "nt.bzv");
    size_t entry = 0;
    while (entry * 10 < bzv.size() && le(bzv, entry * 10) != largest) ++entry;
    ASSERT_LT(entry * 10, bzv.size());
    entry += 10;  // a verse, not the heading before the book
    for (int i = 0; i < 4; ++i) bzv[entry * 10 + 4 + i] = 0;
    bzv[entry * 10 + 8] = static_cast<char>(60000 & 0xFF);
    bzv[entry * 10 + 9] = static_cast<char>(60000 >> 8);
    WriteFile(data / "nt.bzv", bzv);
  };
  const struct {
    const char* name;
    std::function<void()> spoil;
    std::string line;
  } cases[] = {
      {"cut", [&] { fs::resize_file(data / "nt.bzz", fs::file_size(data / "nt.bzz") / 3); }, "nt.bzz is cut short"},
      {"scrambled",
       [&] {
         std::string bzv = ReadFile(data / "nt.bzv");
         uint32_t x = 12345;
         for (size_t i = bzv.size() / 2; i < bzv.size(); ++i)
           bzv[i] = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
         WriteFile(data / "nt.bzv", bzv);
       },
       "verses of nt.bzv point past the text they index"},
      // Inside its block, so only the size of the text it gives away shows it.
      {"one verse holding many", oneVerseTakesItsBlock, "bytes, more than a verse can"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unpack();
    c.spoil();
    zipUp();
    run = spanish();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(
        run.err.find("error: Spanish: module SpaRV from " + (dir / "zips" / "SpaRV.zip").string() + " is damaged: "),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the archives of the language are kept"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadFile(archive) == good);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lectio::pack
