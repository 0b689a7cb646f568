#include "screens/main/parallel_chapter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/label.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/text_ui/text_on_click.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible.hpp"
#include "store/parallel_text.hpp"

namespace lectio {
namespace {

constexpr std::string_view kArrow = "[sup][8B5536]▸[-][/sup]";

ui::Label* VerseLabel(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Color ink, TextUI* textUI) {
  ui::Label* label = kit::Text(e, name, parent, {}, 100, 10, 45, ink, {}, ui::Label::Overflow::ResizeHeight, 3);
  label->SetPivot(ui::Pivot::TopLeft);
  label->SetAlignment(ui::Label::Alignment::Left);
  label->SetLineSpacing(12);
  label->autoResizeBoxCollider = true;
  label->gameObject().AddComponent<ui::BoxCollider>();
  label->gameObject().AddComponent<ui::DragScrollView>();
  label->gameObject().AddComponent<Text_OnClick>()->textUI = textUI;
  return label;
}

}  // namespace

ParallelChapter::Row& ParallelChapter::RowAt(int i) {
  while (static_cast<int>(rows_.size()) <= i) {
    engine::Engine& e = engine();
    engine::GameObject* parent = content ? &content->gameObject() : &gameObject();
    Row row;
    row.object = kit::Object(e, "Verse", parent);
    row.first = VerseLabel(e, "lbFirst", row.object.get(), kit::colors::kInk, textUI.get());
    row.second = VerseLabel(e, "lbSecond", row.object.get(), kit::colors::kMuted, textUI.get());
    rows_.push_back(std::move(row));
  }
  return rows_[static_cast<size_t>(i)];
}

ui::Label* ParallelChapter::FirstLabel(int i) const {
  return i >= 0 && i < shown_ ? rows_[static_cast<size_t>(i)].first.get() : nullptr;
}
ui::Label* ParallelChapter::SecondLabel(int i) const {
  return i >= 0 && i < shown_ ? rows_[static_cast<size_t>(i)].second.get() : nullptr;
}

void ParallelChapter::Fill(const DBBible::Info& first, const DBBible::Info& second, int b, int c,
                           const std::string& markKey) {
  const std::vector<DBBible::VersePair> pairs = DBBible::ChapterPairs(first, second, b, c);
  keys_.clear();
  const std::string prefix = std::to_string(b) + "|" + std::to_string(c) + "|";
  for (size_t i = 0; i < pairs.size(); ++i) {
    const DBBible::VersePair& p = pairs[i];
    Row& row = RowAt(static_cast<int>(i));
    std::string one = p.firstRow >= 0 ? first.GetChapterVerse(p.firstRow) : std::string();
    std::string two = p.secondRow >= 0 ? second.GetChapterVerse(p.secondRow) : std::string();
    keys_.push_back(prefix + std::to_string(p.verse));
    if (keys_.back() == markKey) (one.empty() ? two : one).insert(0, kArrow);
    row.object->SetActive(true);
    row.first->SetText(std::move(one));
    row.second->SetText(std::move(two));
  }
  for (size_t i = pairs.size(); i < rows_.size(); ++i) rows_[i].object->SetActive(false);
  shown_ = static_cast<int>(pairs.size());
  dirty_ = true;
  Layout();
}

void ParallelChapter::Arrange(int width, int fontSize, bool stacked) {
  if (width == width_ && fontSize == fontSize_ && stacked == stacked_ && !dirty_) return;
  width_ = width;
  fontSize_ = fontSize;
  stacked_ = stacked;
  dirty_ = true;
  Layout();
}

void ParallelChapter::Layout() {
  if (!dirty_ || width_ <= 0 || fontSize_ <= 0) return;
  dirty_ = false;
  const float gap = std::round(static_cast<float>(fontSize_) * 0.6f);
  const int column = stacked_ ? width_ : std::max(2, static_cast<int>((static_cast<float>(width_) - gap) * 0.5f));
  const int secondSize = stacked_ ? std::max(10, static_cast<int>(std::lround(fontSize_ * kSecondScale))) : fontSize_;
  const float left = -static_cast<float>(width_) * 0.5f;
  float y = 0;
  for (int i = 0; i < shown_; ++i) {
    Row& row = rows_[static_cast<size_t>(i)];
    for (ui::Label* l : {row.first.get(), row.second.get()}) l->SetWidth(column);
    row.first->SetFontSize(fontSize_);
    row.second->SetFontSize(secondSize);
    const bool hasSecond = !row.second->text().empty();
    row.second->gameObject().SetActive(hasSecond || !stacked_);
    const float h1 = row.first->text().empty() ? 0.f : static_cast<float>(row.first->height());
    const float h2 = hasSecond ? static_cast<float>(row.second->height()) : 0.f;
    row.object->SetLocalPosition({0, -y, 0});
    row.first->gameObject().SetLocalPosition({left, 0, 0});
    float rowHeight = 0;
    if (stacked_) {
      const float between = h1 > 0 && h2 > 0 ? std::round(gap * 0.3f) : 0.f;
      row.second->gameObject().SetLocalPosition({left, -(h1 + between), 0});
      rowHeight = h1 + between + h2;
    } else {
      // Both numbers on the row's first line; the shorter verse leaves space under it.
      row.second->gameObject().SetLocalPosition({left + static_cast<float>(column) + gap, 0, 0});
      rowHeight = std::max(h1, h2);
    }
    for (ui::Label* l : {row.first.get(), row.second.get()}) l->ResizeCollider();
    y += rowHeight + gap;
  }
  if (content) content->SetDimensions(width_, std::max(2, static_cast<int>(std::ceil(y))));
}

bool ParallelChapter::RowTop(const std::string& key, float* top, float* bottom) const {
  if (!content) return false;
  for (int i = 0; i < shown_; ++i) {
    if (keys_[static_cast<size_t>(i)] != key) continue;
    const Row& row = rows_[static_cast<size_t>(i)];
    const float base = content->gameObject().localPosition().y + row.object->localPosition().y;
    float h = static_cast<float>(row.first->height());
    if (!row.second->text().empty()) {
      const float y2 = -row.second->gameObject().localPosition().y + static_cast<float>(row.second->height());
      h = std::max(h, y2);
    }
    *top = base;
    *bottom = base - h;
    return true;
  }
  return false;
}

}  // namespace lectio
