// The chapter view's scroll bar: the thumb shows how much of the chapter is in view and where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "booted_reader.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/widget.hpp"
#include "screens/main/main_ui.hpp"

namespace lectio {
namespace {

// Boots a reader on a chapter of chosen length, moves through it by key and compares thumb and
// track as vertical spans in world coordinates, where y grows upwards. Open must run first, since
// reader_ is null until then.
class ChapterScrollBarTest : public testing::BootedReader {
 protected:
  // Opens the chapter view on a made-up first chapter of `count` verses.
  void Open(int count) {
    std::vector<storetest::Verse> verses;
    for (int v = 1; v <= count; ++v)
      verses.push_back({1, 1, v, "A made-up verse that runs long enough to take a few lines of the view."});
    // A second chapter, so that the text goes on after the one in view.
    verses.push_back({1, 2, 1, "Next."});
    Boot(verses);
    ASSERT_TRUE(Loaded());
    Frames(5);
    reader_ = engine_.FindObjectOfType<MainUI>(false);
    ASSERT_NE(reader_, nullptr);
    Key("M");
    Frames(30);
    ASSERT_TRUE(reader_->ChapterMode->activeInHierarchy());
  }
  void Key(const char* name) {
    engine_.input().QueueKeyDown(name);
    Frames(30);
  }
  struct Span {
    float top, bottom;
  };
  static Span Of(const engine::Ref<ui::Widget>& w) {
    // Corner 0 is at the bottom and corner 1 at the top.
    const auto c = w->worldCorners();
    return {c[1].y, c[0].y};
  }
  Span Track() const { return Of(reader_->ChapterMode_ScrollBar_BG); }
  Span Thumb() const { return Of(reader_->ChapterMode_ScrollBar_ICON); }

  MainUI* reader_ = nullptr;
};

TEST_F(ChapterScrollBarTest, TheThumbFollowsTheTextFromTopToEnd) {
  Open(40);
  const Span track = Track();
  Span thumb = Thumb();
  EXPECT_NEAR(thumb.top, track.top, 1.5f);
  EXPECT_LT(thumb.top - thumb.bottom, (track.top - track.bottom) * 0.5f) << "a long chapter gets a short thumb";
  // Kept to check at the end that the thumb slides without changing size.
  const float height = thumb.top - thumb.bottom;

  Key("Space");
  const Span paged = Thumb();
  EXPECT_LT(paged.top, thumb.top - 1) << "a page down moves the thumb down";
  // One page of 40 verses must leave the thumb between the ends, clear of both by more than 1.
  EXPECT_GT(paged.bottom, track.bottom + 1);

  Key("End");
  thumb = Thumb();
  EXPECT_NEAR(thumb.bottom, track.bottom, 1.5f);
  EXPECT_NEAR(thumb.top - thumb.bottom, height, 1.5f);

  Key("Home");
  EXPECT_NEAR(Thumb().top, track.top, 1.5f);
}

TEST_F(ChapterScrollBarTest, AChapterThatFitsFillsTheTrack) {
  Open(1);
  // With nothing to scroll, the thumb must meet both ends of the track.
  const Span track = Track(), thumb = Thumb();
  EXPECT_NEAR(thumb.top, track.top, 1.5f);
  EXPECT_NEAR(thumb.bottom, track.bottom, 1.5f);
}

}  // namespace
}  // namespace lectio
