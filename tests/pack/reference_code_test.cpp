// A verse's reference code from libsword's mapping of its versification to the KJV's.
#include <gtest/gtest.h>

#include "bible_import.hpp"
#include "numbering_fixes.hpp"
#include "pack/fixture_modules.hpp"
#include "store/verse_identity.hpp"

namespace lectio::pack {
namespace {

TEST(ReferenceCode, FollowsLibswordsMappingCutToTheVersesTheKjvHas) {
  const struct {
    const char* system;
    const char* osis;
    int chapter, verse;
    int code;
  } cases[] = {
      {"KJVA", "Ps", 23, 1, kOwnReference},
      {"Synodal", "Ps", 22, 1, PackReference(23, 0, 2)},
      {"Synodal", "Rom", 14, 24, PackReference(16, 25, 1)},
      {"Synodal", "Ps", 151, 1, kNoReference},
      {"Synodal", "Jas", 1, 1, kOwnReference},
      {"Calvin", "Ps", 3, 2, PackReference(3, 1, 1)},
      // libsword maps neither the NRSV's 3 John 1:15 nor the German numbering's Malachi 3:19-24:
      // the KJV has no such verse, so they have no place rather than a wrong one.
      {"NRSV", "3John", 1, 15, kNoReference},
      {"German", "Mal", 3, 19, kNoReference},
      {"German", "Mal", 3, 18, kOwnReference},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.osis + " " + std::to_string(c.chapter) + ":" +
                 std::to_string(c.verse));
    EXPECT_EQ(ReferenceCode(c.system, c.osis, c.chapter, c.verse), c.code);
  }
}

TEST(ReferenceCode, ABridgeGrowsTheRunOnlyWhereItContinuesIt) {
  const struct {
    int code, next, verse, nextVerse;
    int joined;
  } cases[] = {
      {kOwnReference, kOwnReference, 3, 4, PackReference(1, 3, 2)},
      {PackReference(1, 3, 2), kOwnReference, 3, 5, PackReference(1, 3, 3)},
      {PackReference(2, 1, 1), PackReference(2, 2, 1), 7, 8, PackReference(2, 1, 2)},
      {kOwnReference, kOwnReference, 3, 6, kOwnReference},           // a gap: the record keeps its place
      {kOwnReference, PackReference(1, 3, 1), 3, 4, kOwnReference},  // nothing new
      {kNoReference, kOwnReference, 3, 4, PackReference(1, 4, 1)},   // the bridged verse's place, not 1:3
      {kOwnReference, kNoReference, 3, 4, kOwnReference},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " + " + std::to_string(c.next));
    EXPECT_EQ(JoinReference(c.code, c.next, 1, c.verse, c.nextVerse), c.joined);
  }
}

// The title that opens a psalm verse's entry, as the modules mark one; an editor's heading, a
// title after the verse's words or a section heading outside the milestone is none.
TEST(PsalmTitleMarkup, TakesTheTitleThatOpensTheEntry) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(<title canonical="true" type="psalm">A <w lemma="x">made-up</w> title</title> Words.)",
       R"(A <w lemma="x">made-up</w> title)"},
      {R"(<title subType="x-preverse" type="section">Made up</title> Words.)", "Made up"},
      {R"(<div type="x-milestone" subType="x-preverse" sID="p1"/><title>STANZA</title><div type="x-milestone" )"
       R"(subType="x-preverse" eID="p1"/>Words.)",
       "STANZA"},
      {R"( <chapter osisID="Ps.3"/> <title type="psalm">After a tag</title>Words.)", "After a tag"},
      {R"(<div type="x-milestone" subType="x-preverse" sID="p1"/><title type="x-s">An editor's</title>Words.)", ""},
      {R"(<div type="x-milestone" subType="x-preverse" sID="p1"/><div type="x-milestone" subType="x-preverse" )"
       R"(eID="p1"/><title>Outside</title>Words.)",
       ""},
      {R"(<title type="section">A section</title>Words.)", ""},
      {R"(Words first <title type="psalm">late</title>)", ""},
      {R"(<title type="psalm">Never closed)", ""},
      {"", ""},
  };
  for (const auto& [raw, title] : cases) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(PsalmTitleMarkup(raw), title);
  }
}

TEST(NumberingFixes, ARangeTakesConsecutivePlacesAndOneVerseARun) {
  using namespace testing;
  const fs::path dir = fs::path(LECTIO_TEST_BINARY_DIR) / "pack-scratch" / "numbering";
  fs::create_directories(dir);
  const fs::path file = dir / "numbering.json";
  WriteFile(file, R"({"LxMod": [["Job 39:1-3", "Job 38:39"], ["Job 39:3", "Job 38:41-42"], ["Ps 3:1", "Ps 3:0"]]})");
  std::string error;
  const auto fixes = LoadNumberingFixes(file, &error);
  ASSERT_TRUE(fixes) << error;
  const auto& list = fixes->at("LxMod");
  ASSERT_EQ(list.size(), 5u);
  // A psalm's title numbered as its verse 1 is the KJV's unnumbered verse 0: no place.
  EXPECT_TRUE(list[4].kjv.empty());
  EXPECT_EQ(FixedReference(list[4]), kNoReference);
  EXPECT_EQ(FixedReference(list[0]), PackReference(38, 39, 1));
  EXPECT_EQ(list[2].kjv, (std::vector<std::pair<int, int>>{{38, 41}}));
  EXPECT_EQ(FixedReference(list[3]), PackReference(38, 41, 2));  // the later pair wins for 39:3
  EXPECT_EQ(list[3].verse, 3);
  EXPECT_EQ(NumberingFixesFile(dir / "languages.json"), file);
  EXPECT_TRUE(LoadNumberingFixes(dir / "absent.json", &error)->empty());

  for (const char* bad : {R"([1])", R"({"M": [["Job 39:1"]]})", R"({"M": [["Job 39:1", "Ps 1:1"]]})",
                          R"({"M": [["Job 39:1-2", "Job 38:1-2"]]})", R"({"M": [["Bel 1:1", "Bel 1:1"]]})",
                          R"({"M": [["Job 39", "Job 38:1"]]})", R"({"M": [["Job 39:2-1", "Job 38:1"]]})",
                          R"({"M": [["Ps 3:1-2", "Ps 3:0"]]})", R"({"M": [["Ps 3:1", "Ps 3:0-1"]]})"}) {
    SCOPED_TRACE(bad);
    WriteFile(file, bad);
    error.clear();
    EXPECT_FALSE(LoadNumberingFixes(file, &error));
    EXPECT_NE(error.find("numbering.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace lectio::pack
