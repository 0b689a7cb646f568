/*
 * Draws a chapter of two texts as a pool of label pairs. Fill writes the verses and their keys,
 * hides the rows left over and marks the layout stale. Layout works only while it is stale and a
 * width and font size are known, so a Fill before the first Arrange is laid out by that Arrange.
 * Restyle changes faces and leaves the layout to the next Arrange. RowTop reads the positions the
 * last layout gave.
 */
#include "screens/main/parallel_chapter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/reading_look.hpp"
#include "screens/main/selection_shade.hpp"
#include "screens/main/verse_drag_select.hpp"
#include "screens/text_ui/text_on_click.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible.hpp"
#include "store/db_bible_manager.hpp"
#include "store/parallel_text.hpp"

namespace lectio {
namespace {

constexpr std::string_view kArrow = "[sup][8B5536]▸[-][/sup]";

// Both columns use the same label, differing only in name and ink. The click, drag and selection
// components all sit on the label's own object, beside the collider that follows its text.
ui::Label* VerseLabel(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Color ink,
                      TextUI* textUI) {
  ui::Label* label = kit::MakeText(
      e, name, parent, ui::CaptionStyle{kit::type.chapter, ink}.Left().Wrapping(kit::type.chapterLines).Depth(3));
  // The top stays where the layout puts it while the height follows the text: the shorter verse
  // of a row leaves space under it.
  label->SetPivot(ui::Pivot::TopLeft);
  kit::Node(label);
  label->autoResizeBoxCollider = true;
  label->gameObject().AddComponent<ui::BoxCollider>();
  label->gameObject().AddComponent<ui::DragScrollView>();
  label->gameObject().AddComponent<Text_OnClick>()->textUI = textUI;
  label->gameObject().AddComponent<SelectionShade>();
  label->gameObject().AddComponent<VerseDragSelect>();
  return label;
}

}  // namespace

// Grows the pool until row i exists; rows are never removed. The parent and the text panel are
// read only when a row is made, so `content` and `textUI` must be set before the first Fill. The
// reference holds until the pool grows again.
ParallelChapter::Row& ParallelChapter::RowAt(int i) {
  while (static_cast<int>(rows_.size()) <= i) {
    engine::Engine& e = engine();
    engine::GameObject* parent = content ? &content->gameObject() : &gameObject();
    Row row;
    row.object = &kit::Grid(e, "Verse", parent, 2)->gameObject();
    row.first = VerseLabel(e, "lbFirst", row.object.get(), kit::colors::kInk, textUI.get());
    row.second = VerseLabel(e, "lbSecond", row.object.get(), kit::colors::kMuted, textUI.get());
    rows_.push_back(std::move(row));
  }
  return rows_[static_cast<size_t>(i)];
}

// Tested against the rows shown, not the pool, which may still hold hidden rows of a longer
// chapter.
ui::Label* ParallelChapter::FirstLabel(int i) const {
  return i >= 0 && i < shown_ ? rows_[static_cast<size_t>(i)].first.get() : nullptr;
}
ui::Label* ParallelChapter::SecondLabel(int i) const {
  return i >= 0 && i < shown_ ? rows_[static_cast<size_t>(i)].second.get() : nullptr;
}

void ParallelChapter::Fill(const DBBible::Info& first, const DBBible::Info& second, int b, int c,
                           const std::string& markKey, const std::string& firstNote) {
  const std::vector<DBBible::VersePair> pairs = DBBible::ChapterPairs(first, second, b, c);
  keys_.clear();
  const DBBibleManager* store = DBBibleManager::Instance();
  const std::string prefix = std::to_string(b) + "|" + std::to_string(c) + "|";
  for (size_t i = 0; i < pairs.size(); ++i) {
    const DBBible::VersePair& p = pairs[i];
    Row& row = RowAt(static_cast<int>(i));
    // With a note, row 0 carries it and the first column of every later row stays empty. Without
    // one, a negative firstRow means the first text has no verse for this pair.
    std::string one = !firstNote.empty() ? (i == 0 ? firstNote : std::string())
                      : p.firstRow >= 0  ? first.GetChapterVerse(p.firstRow)
                                         : std::string();
    std::string two;
    // One verse may be paired with several rows of the second text; they are joined in order into
    // one label.
    for (int partner : p.secondRows) two += second.GetChapterVerse(partner);
    // A verse only the second text has, numbered as one of the first text's, names none of them.
    const bool foreign = p.firstRow < 0 && first.FindRow(b, c, p.verse) >= 0;
    // An empty key is pushed too, so that keys_[i] stays the key of row i.
    keys_.push_back(foreign ? std::string() : prefix + std::to_string(p.verse));
    // The arrow stands before the first text's verse, or before the second's where the first is
    // empty or holds the note.
    if (!keys_.back().empty() && keys_.back() == markKey)
      (one.empty() || !firstNote.empty() ? two : one).insert(0, kArrow);
    row.object->SetActive(true);
    if (store) {
      row.first->SetLanguage(reading_look::Face(store->textFontLanguage(), reading_look::For(gameObject())));
      row.second->SetLanguage(reading_look::Face(store->secondFontLanguage(), reading_look::For(gameObject())));
    }
    row.first->SetText(std::move(one));
    row.second->SetText(std::move(two));
  }
  // Rows beyond this chapter stay pooled but hidden: after 30 verses, a chapter of 20 hides rows
  // 20 to 29.
  for (size_t i = pairs.size(); i < rows_.size(); ++i) rows_[i].object->SetActive(false);
  shown_ = static_cast<int>(pairs.size());
  // New verses need a new layout even at an unchanged width and size, and Layout returns at once
  // unless this is set.
  dirty_ = true;
  Layout();
}

void ParallelChapter::Restyle(const DBBibleManager& store) {
  const reading_look::Look look = reading_look::For(gameObject());
  for (int i = 0; i < shown_; ++i) {
    Row& row = rows_[static_cast<size_t>(i)];
    row.first->SetLanguage(reading_look::Face(store.textFontLanguage(), look));
    row.second->SetLanguage(reading_look::Face(store.secondFontLanguage(), look));
  }
  // Gets the next Arrange past its test for unchanged values, since a new face changes the line
  // heights.
  dirty_ = true;
}

void ParallelChapter::Arrange(int width, int fontSize, bool stacked) {
  if (width == width_ && fontSize == fontSize_ && stacked == stacked_ && !dirty_) return;
  width_ = width;
  fontSize_ = fontSize;
  stacked_ = stacked;
  dirty_ = true;
  Layout();
}

// column { row(grid of two, or of one when stacked) { first; second } ... } with a gap after
// every row, the rows as tall as their taller verse (side by side) or both (stacked).
void ParallelChapter::Layout() {
  // Tested before the flag is cleared: without a width or font size the layout stays due.
  if (!dirty_ || width_ <= 0 || fontSize_ <= 0) return;
  dirty_ = false;
  auto* column = gameObject().GetComponent<ui::LayoutNode>();
  if (!column) return;
  // At font size 30 the gap is 18.
  const float gap = std::round(static_cast<float>(fontSize_) * 0.6f);
  column->Spacing(gap)->Pad({0, 0, 0, gap});
  // Stacked, size 30 gives 24 for the second text; size 11 gives 9, which is raised to 10.
  const int secondSize = stacked_ ? std::max(10, static_cast<int>(std::lround(fontSize_ * kSecondScale))) : fontSize_;
  const reading_look::Look look = reading_look::For(gameObject());
  for (int i = 0; i < shown_; ++i) {
    Row& row = rows_[static_cast<size_t>(i)];
    row.first->SetFontSize(fontSize_);
    row.second->SetFontSize(secondSize);
    row.first->SetLineSpacing(reading_look::LineGap(reading_look::kChapterGap, fontSize_, look));
    row.second->SetLineSpacing(reading_look::LineGap(reading_look::kChapterGap, secondSize, look));
    // Read from the labels, so a note or an arrow counts as text.
    const bool hasFirst = !row.first->text().empty(), hasSecond = !row.second->text().empty();
    row.second->gameObject().SetActive(hasSecond || !stacked_);
    // Stacked, a verse one text lacks takes no room; side by side its column stays.
    row.first->gameObject().GetComponent<ui::LayoutNode>()->participates = hasFirst || !stacked_;
    auto* cells = row.object->GetComponent<ui::LayoutNode>();
    // Stacked, the small gap is used only between two verses that are both there: a gap of 18
    // gives 5. A lone verse gets none, and side by side the full gap parts the columns.
    cells->Columns(stacked_ ? 1 : 2)->Spacing(stacked_ ? (hasFirst && hasSecond ? std::round(gap * 0.3f) : 0.f) : gap);
  }
  const float width = static_cast<float>(width_);
  // Measured only after every row has its sizes, spacing and columns, as the height depends on
  // them. It is rounded up and is at least 2.
  column->Fit({width, std::max(2.f, std::ceil(column->Measure(width).y))});
  // Comes after Fit, so that the colliders match the labels as laid out.
  for (int i = 0; i < shown_; ++i)
    for (ui::Label* l : {rows_[static_cast<size_t>(i)].first.get(), rows_[static_cast<size_t>(i)].second.get()})
      l->ResizeCollider();
}

// Heights grow upwards here, so the row's rect starts at its bottom edge. With the content at -100
// and a rect at y -300 of height 50, the bottom is -400 and the top -350. When no row matches,
// both outputs are left untouched.
bool ParallelChapter::RowTop(const std::string& key, float* top, float* bottom) const {
  if (!content) return false;
  for (int i = 0; i < shown_; ++i) {
    if (keys_[static_cast<size_t>(i)] != key) continue;
    const engine::Rect& r = rows_[static_cast<size_t>(i)].object->GetComponent<ui::LayoutNode>()->rect();
    const float base = content->gameObject().localPosition().y;
    *top = base + r.y + r.height;
    *bottom = base + r.y;
    return true;
  }
  return false;
}

}  // namespace lectio
