/*
 * Shows a chapter in a scroll view, either as one label or as two texts side by side or stacked,
 * and keeps the scroll bar and the end buttons in step with it. FillFrom styles the label, then
 * picks the form by whether the store has a second text. The label stays the model for both forms:
 * its position, width and font size are copied to the parallel view even while it is hidden.
 * Scrolling, edge tests and the bar all measure whatever Content returns, in the scroll panel's
 * space.
 */
#include "screens/main/chapter_view.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "diagnostics/orv_debug.hpp"
#include "dialogs/ui_utils.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/sprite.hpp"
#include "screens/main/missing_chapter.hpp"
#include "screens/main/parallel_chapter.hpp"
#include "screens/main/reader_captions.hpp"
#include "screens/main/reading_look.hpp"
#include "store/db_bible_manager.hpp"

namespace lectio {

// The bar is worked out anew at each update, so no scrolling or filling method has to refresh it.
void ChapterView::Update() { UpdateScrollBar(); }

bool ChapterView::showsTwo() const { return parallel && parallel->gameObject().activeSelf(); }

const ui::Widget* ChapterView::Content() const {
  if (showsTwo()) return parallel->content.get();
  return text.get();
}

void ChapterView::FillTwo(const DBBible::Info& first, const DBBible::Info& second, int b, int c, const std::string& key,
                          const std::string& firstNote) {
  if (!parallel || !text) return;
  // The switch comes before ArrangeTwo, which does nothing unless the parallel view is active.
  text->gameObject().SetActive(false);
  parallel->gameObject().SetActive(true);
  parallel->Fill(first, second, b, c, key, firstNote);
  ArrangeTwo();
}

void ChapterView::ArrangeTwo() {
  if (!showsTwo() || !text) return;
  const engine::Device& d = engine().device();
  parallel->gameObject().SetLocalPosition(text->gameObject().localPosition());
  parallel->Arrange(text->width(), text->fontSize(), ParallelChapter::StacksIn(d.screenWidth, d.screenHeight));
}

void ChapterView::Fill(const std::string& chapter, const std::string& key) {
  if (!text) return;
  text->autoResizeBoxCollider = true;
  text->SetText(MarkVerse(chapter, key));
  text->ResizeCollider();
}

void ChapterView::FillFrom(const DBBibleManager* store, int b, int c, const std::string& chapter,
                           const std::string& key) {
  // Done for two texts as well, since ArrangeTwo takes its font size from this label.
  if (text && store)
    reading_look::Apply(text.get(), store->textFontLanguage(), reading_look::kChapterGap,
                        reading_look::For(gameObject()));
  if (store && store->hasSecond())
    FillTwo(store->info, store->secondInfo, b, c, key, MissingChapterNote(*store, b, c, true));
  else Fill(chapter, key);
}

void ChapterView::Refit() {
  if (text) {
    text->autoResizeBoxCollider = true;
    text->ResizeCollider();
  }
  ResetPosition();
}

void ChapterView::SetFont(int size) {
  if (text) {
    text->SetFontSize(size);
    // The line gap depends on the font size, so it is worked out again with each new size.
    text->SetLineSpacing(reading_look::LineGap(reading_look::kChapterGap, size, reading_look::For(gameObject())));
  }
  // Arranged before Refit, so that the view is reset against the final heights.
  ArrangeTwo();
  Refit();
}

void ChapterView::Restyle(const DBBibleManager* store) {
  if (text && store)
    reading_look::Apply(text.get(), store->textFontLanguage(), reading_look::kChapterGap,
                        reading_look::For(gameObject()));
  if (parallel && store) parallel->Restyle(*store);
  ArrangeTwo();
  Refit();
}

void ChapterView::ResetPosition() {
  if (scroll) scroll->ResetPosition();
}

// A positive dy moves the text up, towards the chapter's end. The button of the end being left is
// hidden; the other shows only once that edge is reached.
void ChapterView::ScrollBy(float dy) {
  if (!scroll) return;
  scroll->DisableSpring();
  scroll->MoveRelative({0, dy, 0});
  scroll->RestrictWithinBounds(true, false, scroll->canMoveVertically());
  const bool towardsEnd = dy > 0;
  ShowEndButton(!towardsEnd, false);
  ShowEndButton(towardsEnd, AtEdge(towardsEnd));
}

// Decides whether a tap may act. Away from a bound it passes at once; at a bound it must first get
// through the click timer, and then clears the bound and hides the opposite end's button.
bool ChapterView::TapPasses(bool next, bool& bound) {
  if (!bound) return true;
  if (!UIUtils::CheckButtonClickTime(1)) return false;
  ShowEndButton(!next, false);
  bound = false;
  return true;
}

void ChapterView::ScrollStep(bool next, int size, bool& bound) {
  if (!scroll) return;
  scroll->MoveRelative({0, next ? static_cast<float>(size) : -static_cast<float>(size), 0});
  if (ui::Panel* panel = scroll->panel()) OrvDebug::DebugLog(std::to_string(panel->finalClipRegion().y) + "clip.y");
  // False means the step stayed within the text, so there is no end to announce.
  if (!scroll->RestrictWithinBounds(false, false, scroll->canMoveVertically())) return;
  ShowEndButton(next, true);
  // Called for its effect on the click timer that TapPasses asks later; the result is not needed
  // here.
  UIUtils::CheckButtonClickTime(next ? 0.8f : 1.0f);
  bound = true;
}

float ChapterView::PageHeight(int fontSize) const {
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  // A page is one and a half font sizes short of the view, so some text stays in sight across the
  // step: a view of 800 with font size 40 gives 740. A tiny view gives 0, not a step backwards.
  return panel ? std::max(0.f, panel->GetViewSize().y - static_cast<float>(fontSize) * 1.5f) : 0.f;
}

bool ChapterView::AtEdge(bool end) const {
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  const ui::Widget* content = Content();
  if (!panel || !content) return false;
  const ui::Vec4 clip = panel->finalClipRegion();
  const auto c = content->localCorners();
  const engine::Vec3 at = content->gameObject().localPosition();
  // Corner 0 is at the bottom and corner 1 at the top, both relative to the widget, so its
  // position is added to compare them with the clip.
  const float top = at.y + c[1].y, bottom = at.y + c[0].y;
  // One unit of slack absorbs rounding. With the clip centred on 0 and 800 high, the end counts as
  // reached from a bottom of -401 up. A short text resting at the top is at both edges.
  return end ? bottom >= clip.y - clip.w * 0.5f - 1 : top <= clip.y + clip.w * 0.5f + 1;
}

void ChapterView::ShowVerse(const std::string& key, int fontSize, bool onlyIfHidden) {
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  if (!panel || !text) return;
  auto bring = [&](float boxTop, float boxBottom) {
    const ui::Vec4 clip = panel->finalClipRegion();
    const float clipTop = clip.y + clip.w * 0.5f, clipBottom = clip.y - clip.w * 0.5f;
    // With onlyIfHidden, a verse wholly inside the clip, give or take one unit, leaves the view
    // where it is.
    if (onlyIfHidden && boxTop <= clipTop + 1 && boxBottom >= clipBottom - 1) return;
    scroll->DisableSpring();
    // Puts the verse half a font size below the clip's top: for clipTop 400, size 40 and boxTop
    // -100 the text moves up 480. The bounds check after it may take some back, so a verse near
    // the chapter's end can rest lower.
    scroll->MoveRelative({0, clipTop - static_cast<float>(fontSize) * 0.5f - boxTop, 0});
    scroll->RestrictWithinBounds(true, false, scroll->canMoveVertically());
  };
  if (showsTwo()) {
    float top = 0, bottom = 0;
    if (parallel->RowTop(key, &top, &bottom)) bring(top, bottom);
    return;
  }
  const auto& layout = text->layout();
  const auto& links = text->parsed().links;
  for (const auto& box : layout.links) {
    // The first matching box is where the verse's link starts; later boxes of the same key are not
    // looked at.
    if (static_cast<size_t>(box.index) >= links.size() || links[static_cast<size_t>(box.index)] != key) continue;
    const float originY = text->gameObject().localPosition().y + text->textOrigin().y;
    const float boxTop = originY - box.y;
    bring(boxTop, boxTop - box.h);
    return;
  }
}

void ChapterView::ShowEndButton(bool end, bool on) {
  if (const engine::Ref<engine::GameObject>& button = end ? nextChapter : prevChapter) button->SetActive(on);
}

void ChapterView::SetEnds(bool next, bool prev) {
  // This only fades the buttons; whether they are shown is up to ShowEndButton.
  for (const auto& [button, available] : {std::pair{nextChapter, next}, std::pair{prevChapter, prev}})
    if (auto* sprite = button ? button->GetComponent<ui::Sprite>() : nullptr)
      sprite->SetAlpha(available ? 1.0f : ReaderCaptions::kDim);
}

void ChapterView::HideEndButtons() {
  ShowEndButton(true, false);
  ShowEndButton(false, false);
}

void ChapterView::UpdateScrollBar() {
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  const ui::Widget* content = Content();
  if (!panel || !content || !track || !thumb) return;
  const ui::Vec4 clip = panel->finalClipRegion();
  const auto c = content->localCorners();
  const float top = content->gameObject().localPosition().y + c[1].y;
  const float textHeight = c[1].y - c[0].y;
  const float view = clip.w, range = textHeight - view;
  const float trackHeight = static_cast<float>(track->height());
  // A text that fits fills the track; a longer one gets the share it shows, never too small to grab.
  const float share = textHeight > view && textHeight > 0 ? view / textHeight : 1.f;
  // A text of 3200 in a view and track of 800 gets a thumb of 200. The lower limit is itself held
  // to the track's height, because std::clamp needs its low bound not above its high one.
  const int thumbHeight =
      static_cast<int>(std::lround(std::clamp(trackHeight * share, std::min(trackHeight, 40.f), trackHeight)));
  const float scrolled = top - (clip.y + clip.w * 0.5f);
  // Scrolled 1200 out of a range of 2400 gives 0.5, and so an offset of 300 for that thumb. A text
  // that fits has no range and stays at 0, which also avoids dividing by zero.
  const float at = range > 0 ? std::clamp(scrolled / range, 0.f, 1.f) : 0.f;
  const float offset = std::round((trackHeight - static_cast<float>(thumbHeight)) * at);
  thumb->SetDimensions(track->width(), thumbHeight);
  // The track's origin is its centre; the thumb hangs from the track's top edge.
  const engine::Vec3 z = thumb->gameObject().localPosition();
  thumb->gameObject().SetLocalPosition(
      {0, std::round(trackHeight * 0.5f) - offset - static_cast<float>(thumbHeight) * 0.5f, z.z});
}

// The arrow lets Left and Right show where they are; the verse's own markup stays as the store
// wrote it.
std::string ChapterView::MarkVerse(const std::string& chapter, const std::string& key) {
  static constexpr std::string_view kNumber = "[sup][00FF00]", kUnderline = "[u]";
  const std::string link = "[url=" + key + "]";
  const size_t at = chapter.find(link);
  if (at == std::string::npos) return chapter;
  // Searches backwards from the link for the nearest verse number, so the arrow lands before the
  // number and not between it and the text. Without a link or a number the chapter is returned
  // unchanged.
  size_t start = chapter.rfind(kNumber, at);
  if (start == std::string::npos) return chapter;
  // An underline opened right before the number is stepped over, so the arrow stays outside it: a
  // number at 20 with [u] at 17 gets the arrow at 17.
  if (start >= kUnderline.size() && chapter.compare(start - kUnderline.size(), kUnderline.size(), kUnderline) == 0)
    start -= kUnderline.size();
  return chapter.substr(0, start) + "[sup][8B5536]▸[-][/sup]" + chapter.substr(start);
}

void ChapterViewWheel::OnScroll(float delta) {
  auto* view = gameObject().GetComponentInParent<ChapterView>();
  // While a modal keeps input from this object, the wheel must not move the chapter behind it.
  if (!view || !view->text || !ui::Modal::TakesInput(gameObject())) return;
  const float line = static_cast<float>(view->text->fontSize() + view->text->spacingY());
  // Away from the user shows what lies above.
  view->ScrollBy(-delta * kLinesPerNotch * line);
}

}  // namespace lectio
