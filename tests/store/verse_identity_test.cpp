// A verse's identity across texts numbered differently: its reference places, and the verses
// of a text at a reference place, from the numbering a text carries.
#include <gtest/gtest.h>

#include "platform/prefs/preference_store.hpp"
#include "store/parallel_text.hpp"
#include "store/verse_identity.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using namespace storetest;
using P = VersePlace;

// A made-up text numbered as the Synodal is: psalm titles of their own (KJV verse 0), Psalm 22
// for the reference's 23, a doxology in chapter 14, and a verse the reference splits in two.
std::vector<Verse> OtherNumbering() {
  return {
      {19, 3, 1, "title of three", PackReference(3, 0, 1)},
      {19, 3, 2, "three one", PackReference(3, 1, 1)},
      {19, 22, 1, "shepherd", PackReference(23, 0, 2)},
      {19, 22, 2, "pastures", PackReference(23, 2, 1)},
      {19, 23, 1, "the earth", PackReference(24, 0, 2)},
      {45, 14, 24, "doxology", PackReference(16, 25, 1)},
      {45, 16, 1, "phoebe"},
      {64, 1, 14, "see thee"},
      {64, 1, 15, "peace", PackReference(1, 14, 1)},
      {66, 1, 1, "a verse outside the reference", kNoReference},
  };
}

class VerseIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    // Archives without the reference field read as the reference numbering.
    SetupEnglish(reference,
                 {{19, 3, 1, "kjv three one"},
                  {19, 23, 1, "kjv shepherd"},
                  {19, 23, 2, "kjv pastures"},
                  {19, 24, 1, "kjv earth"},
                  {45, 16, 1, "kjv phoebe"},
                  {45, 16, 25, "kjv doxology"},
                  {64, 1, 14, "kjv see thee, peace"}},
                 {{19, "Psalms"}, {45, "Romans"}, {64, "3 John"}});
    other.SetupSecond_Russian(Decode<Data_Bible_Russian>(VerseTable("Russian", OtherNumbering())),
                              Decode<Data_Bible_BookName_Russian>(
                                  BookNameTable("Russian", {{19, "Псалтирь"}, {45, "Римлянам"}, {64, "3 Иоанна"}})));
  }
  DBBible::Info reference, other;
};

TEST_F(VerseIdentityTest, ReferencePlacesComeFromTheTextsNumbering) {
  const struct {
    P own;
    std::vector<P> places;
  } cases[] = {
      {{19, 22, 1}, {{19, 23, 0}, {19, 23, 1}}},  // joins the title and the first verse
      {{19, 22, 2}, {{19, 23, 2}}},
      {{19, 3, 1}, {{19, 3, 0}}},
      {{45, 14, 24}, {{45, 16, 25}}},
      {{45, 16, 1}, {{45, 16, 1}}},  // numbered as the reference is
      {{64, 1, 15}, {{64, 1, 14}}},
      {{66, 1, 1}, {}},            // no such verse in the reference numbering
      {{66, 9, 9}, {{66, 9, 9}}},  // a verse the text lacks is read as the reference's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.own.chapter) + ":" + std::to_string(c.own.verse));
    EXPECT_EQ(ReferencePlaces(other, c.own), c.places);
  }
  EXPECT_EQ(ReferencePlaces(reference, {19, 23, 1}), (std::vector<P>{{19, 23, 1}}));
}

TEST_F(VerseIdentityTest, VersesAtAReferencePlaceAreEveryVerseCoveringIt) {
  const struct {
    P place;
    std::vector<P> verses;
  } cases[] = {
      {{19, 23, 1}, {{19, 22, 1}}},
      {{19, 23, 0}, {{19, 22, 1}}},
      {{19, 24, 1}, {{19, 23, 1}}},
      {{19, 23, 2}, {{19, 22, 2}}},
      {{45, 16, 25}, {{45, 14, 24}}},
      {{45, 16, 1}, {{45, 16, 1}}},
      {{64, 1, 14}, {{64, 1, 14}, {64, 1, 15}}},  // the reference's one verse is two here
      {{19, 3, 1}, {{19, 3, 2}}},                 // not the title numbered 1
      {{45, 14, 24}, {}},                         // the text's 14:24 is elsewhere
      {{66, 1, 1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.place.chapter) + ":" + std::to_string(c.place.verse));
    EXPECT_EQ(VersesAtReference(other, c.place), c.verses);
  }
  EXPECT_EQ(VersesAtReference(reference, {19, 23, 1}), (std::vector<P>{{19, 23, 1}}));
  EXPECT_TRUE(VersesAtReference(reference, {19, 23, 9}).empty());
}

TEST_F(VerseIdentityTest, TheSecondTextIsPairedByReferencePlace) {
  const auto partnerOf = [&](const DBBible::Info& a, const DBBible::Info& b, int bk, int c, int v) {
    return DBBible::PartnerText(a, b, a.FindRow(bk, c, v));
  };
  EXPECT_EQ(partnerOf(reference, other, 19, 23, 1), "[url=19|22|1]shepherd[/url]");
  EXPECT_EQ(partnerOf(reference, other, 19, 24, 1), "[url=19|23|1]the earth[/url]");
  EXPECT_EQ(partnerOf(reference, other, 45, 16, 25), "[url=45|14|24]doxology[/url]");
  EXPECT_EQ(partnerOf(reference, other, 64, 1, 14), "[url=64|1|14]see thee[/url]\n[url=64|1|15]peace[/url]");
  EXPECT_EQ(partnerOf(other, reference, 19, 22, 1), "[url=19|23|1]kjv shepherd[/url]");
  EXPECT_EQ(partnerOf(other, reference, 19, 3, 1), "");  // a title the reference has no verse for
  EXPECT_EQ(partnerOf(other, reference, 64, 1, 15), "[url=64|1|14]kjv see thee, peace[/url]");

  EXPECT_EQ(DBBible::PairedRealText(reference, &other, 19, 23, 1),
            "[Psalms 23 : 1] kjv shepherd\n[Псалтирь 22 : 1] shepherd");
  EXPECT_EQ(DBBible::PairedRealText(reference, &other, 45, 16, 25),
            "[Romans 16 : 25] kjv doxology\n[Римлянам 14 : 24] doxology");

  // The reference's Psalm 23 beside the other's 22; the other's Psalm 3 title has a row of its own.
  const auto psalm = DBBible::ChapterPairs(reference, other, 19, 23);
  ASSERT_EQ(psalm.size(), 2u);
  EXPECT_EQ(psalm[0].secondRows, std::vector<int>{other.FindRow(19, 22, 1)});
  EXPECT_EQ(psalm[1].secondRows, std::vector<int>{other.FindRow(19, 22, 2)});
  const auto three = DBBible::ChapterPairs(reference, other, 19, 3);
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(three[0].firstRow, -1);
  EXPECT_EQ(three[0].secondRow, other.FindRow(19, 3, 1));
  EXPECT_EQ(three[1].firstRow, reference.FindRow(19, 3, 1));
  EXPECT_EQ(three[1].secondRow, other.FindRow(19, 3, 2));

  // A first text without the chapter shows the other's chapter at its places, not the one of its number.
  DBBible::Info lacking;
  SetupEnglish(lacking, {{19, 24, 1, "only psalm 24"}}, {{19, "Psalms"}});
  const auto missing = DBBible::ChapterPairs(lacking, other, 19, 23);
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0].secondRow, other.FindRow(19, 22, 1));
  EXPECT_EQ(missing[1].secondRow, other.FindRow(19, 22, 2));
}

}  // namespace
}  // namespace lectio
