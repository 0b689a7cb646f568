// A text with a 20 MB verse: the reader steps onto it, past it and through its chapter without
// hanging, and says once that the verse was cut.
#include <gtest/gtest.h>

#include <string>

#include "faults/processes.hpp"
#include "store/store_fixtures.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

TEST(LongVerse, NavigationOverA20MbVerseDoesNotHang) {
  lectio::testing::ScratchFolder dir;
  const std::string huge = std::string(20u << 20, 'w');
  storetest::WriteAllLanguages(dir / "assets", {}, {},
                               {{1, 1, 1, "First."}, {1, 1, 2, huge}, {1, 1, 3, "Third."}, {2, 1, 1, "Next book."}});
  std::ofstream(dir / "script.txt") << "wait 100\nkey Right\nwait 10\nkey Right\nwait 10\nkey Left\nwait 10\n"
                                       "key M\nwait 10\nkey PageDown\nwait 10\nkey PageUp\nwait 10\nkey M\nwait 10\n"
                                    << "shot " << (dir / "shot.png").string() << "\n";
  Child reader(kReader, {"--headless", "--frames", "3000", "--lang", "10", "--script", (dir / "script.txt").string()},
               {"LECTIO_ASSETS=" + (dir / "assets").string(), "LECTIO_PREFS=" + (dir / "p.sqlite").string()},
               dir / "out.txt", dir / "err.txt");
  // Minutes before the verse was cut; a few seconds now, even under the sanitizers.
  ASSERT_EQ(ExitCode(reader.Wait(60)), 0) << ReadAll(dir / "err.txt");
  const std::string err = ReadAll(dir / "err.txt");
  EXPECT_NE(err.find("Verse 1|1|2 is 20971520 bytes long; shown cut to 16384"), std::string::npos) << err;
  EXPECT_NE(ReadAll(dir / "out.txt").find("\"loaded\":true"), std::string::npos);
}

}  // namespace
}  // namespace lectio::faults
