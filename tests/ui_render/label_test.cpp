#include <gtest/gtest.h>

#include "platform/ui/label.hpp"
#include "ui_scene.hpp"

namespace lectio::ui {
namespace {

using testing::UIScene;

// A touch area that records what its widget told it.
struct FakeArea : engine::Component, WidgetSizedArea {
  engine::Vec3 center{}, size{};
  int fits = 0;
  void FitToWidget(engine::Vec3 c, engine::Vec3 s) override {
    center = c, size = s;
    ++fits;
  }
};

// World point at the middle of a link box of `label`.
engine::Vec3 LinkCentre(const Label& label, size_t box) {
  const auto& b = label.layout().links.at(box);
  const engine::Vec2 o = label.textOrigin();
  return label.gameObject().TransformPoint({o.x + b.x + b.w / 2, o.y - (b.y + b.h / 2), 0});
}

TEST(Label, LinkUnderTouchInWrappedKoreanText) {
  UIScene s(720, 1280, 1.5f);
  auto* label = s.Add<Label>("lbContents");
  label->gameObject().SetLocalPosition({-50, 200, 0});
  label->SetPivot(Pivot::TopLeft);
  label->SetOverflow(Label::Overflow::ResizeHeight);
  label->SetWidth(300);
  label->SetFontSize(30);
  label->SetText(
      "[url=19|119|1]1 아침 햇살이 작은 마을의 좁은 골목을 따라 천천히 번져 가는 중이다[/url]\n"
      "[url=19|119|2][b][FF0000]2 저녁 바람이 언덕 위의 오래된 나무들 사이로 조용히 지나가고 있다[-][/b][/url]");
  ASSERT_GE(label->layout().links.size(), 4u);  // both verses wrap
  // Every box of a link reports that link's payload, the last box of verse 1 included.
  std::string firstPayloads, lastPayload;
  for (size_t i = 0; i < label->layout().links.size(); ++i) {
    const std::string want = label->layout().links[i].index == 0 ? "19|119|1" : "19|119|2";
    EXPECT_EQ(label->GetUrlAtPosition(LinkCentre(*label, i)), want) << i;
  }
  // Left of the text and below it there is no link.
  const engine::Vec2 o = label->textOrigin();
  EXPECT_EQ(label->GetUrlAtPosition(label->gameObject().TransformPoint({o.x - 20, o.y - 10, 0})), "");
  EXPECT_EQ(
      label->GetUrlAtPosition(label->gameObject().TransformPoint({o.x + 10, o.y - label->printedSize().y - 10, 0})),
      "");
}

TEST(Label, ResizeHeightFollowsTextAndTouchArea) {
  UIScene s;
  auto* label = s.Add<Label>("lbText");
  auto* area = label->gameObject().AddComponent<FakeArea>();
  label->SetOverflow(Label::Overflow::ResizeHeight);
  label->SetPivot(Pivot::Top);
  label->SetWidth(400);
  label->SetFontSize(40);
  label->autoResizeBoxCollider = true;
  label->SetText("short");
  const int oneLine = label->height();
  EXPECT_EQ(oneLine, static_cast<int>(std::ceil(label->printedSize().y)));
  EXPECT_EQ(area->size.y, static_cast<float>(oneLine));
  label->SetText("a much longer text that needs several lines in a label only four hundred wide");
  const int several = label->height();
  EXPECT_GT(several, 2 * oneLine);
  EXPECT_EQ(area->size.y, static_cast<float>(several));
  EXPECT_EQ(area->size.x, 400.0f);
  // Pivot Top: the area's centre sits half the height below the object's origin.
  EXPECT_FLOAT_EQ(area->center.y, -several / 2.0f);
  // A bigger font grows it again.
  label->SetFontSize(60);
  EXPECT_GT(label->height(), several);
}

TEST(Label, OverflowModes) {
  UIScene s;
  auto* shrink = s.Add<Label>("shrink");
  shrink->SetDimensions(200, 40);
  shrink->SetFontSize(40);
  shrink->SetText("far too long to fit into two hundred units");
  EXPECT_LT(shrink->finalFontSize(), 40);
  EXPECT_LE(shrink->printedSize().y, 40.5f);
  EXPECT_EQ(shrink->height(), 40);

  auto* clamp = s.Add<Label>("clamp");
  clamp->SetOverflow(Label::Overflow::ClampContent);
  clamp->SetDimensions(200, 60);
  clamp->SetFontSize(20);
  clamp->SetText("line one\nline two\nline three\nline four");
  EXPECT_EQ(clamp->layout().lines.size(), 2u);  // 26 units each

  auto* free = s.Add<Label>("free");
  free->SetOverflow(Label::Overflow::ResizeFreely);
  free->SetFontSize(20);
  free->SetText("caption");
  EXPECT_EQ(free->width(), static_cast<int>(std::ceil(free->printedSize().x)));
  EXPECT_EQ(free->layout().lines.size(), 1u);
}

}  // namespace
}  // namespace lectio::ui
