// The two palettes: every text colour reads at 4.5:1 or better on every surface it is drawn on,
// in both; a Light role's colour is drawn as that role's colour of the palette in force; a
// switch of palette redraws the widgets without building anything again.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/markup.hpp"
#include "platform/ui/theme.hpp"
#include "platform/ui/ui_root.hpp"
#include "support/contrast.hpp"
#include "ui_scene.hpp"

namespace lectio::ui {
namespace {

using lectio::testing::Contrast;
using testing::UIScene;

struct PaletteGuard {
  ~PaletteGuard() { SetActivePalette(PaletteKind::Light); }
};

// A markup colour as a label with `ink` draws it (made legible against its page, or the page
// its ink implies).
engine::Color AsDrawn(engine::Color markup, engine::Color ink, const engine::Color* page = nullptr) {
  MarkupText t;
  t.styles.push_back({});
  t.styles[0].color = markup;
  if (page) KeepColorsLegibleOn(t, ink, *page);
  else KeepColorsLegible(t, ink);
  return t.styles[0].color;
}

TEST(Palette, EveryTextRoleReadsOnEverySurfaceInBothPalettes) {
  using C = engine::Color Palette::*;
  // Text role, the surface it is drawn on.
  const struct {
    const char *text, *surface;
    C ink, page;
  } pairs[] = {
      {"ink", "paper", &Palette::ink, &Palette::paper},
      {"ink", "band", &Palette::ink, &Palette::band},
      {"ink", "card", &Palette::ink, &Palette::card},
      {"ink", "chosen", &Palette::ink, &Palette::chosen},
      {"ink", "found", &Palette::ink, &Palette::found},
      {"ink", "selection", &Palette::ink, &Palette::selection},
      {"ink", "hover", &Palette::ink, &Palette::hover},
      {"muted", "paper", &Palette::muted, &Palette::paper},
      {"muted", "band", &Palette::muted, &Palette::band},
      {"muted", "card", &Palette::muted, &Palette::card},
      {"onAccent", "accent", &Palette::onAccent, &Palette::accent},
      {"paper", "ink", &Palette::paper, &Palette::ink},
      {"onStrip", "strip", &Palette::onStrip, &Palette::strip},
  };
  // Markup colours drawn in ink-coloured text on the pages, and the key letter on buttons.
  const struct {
    const char* name;
    C color;
  } markups[] = {{"highlight", &Palette::highlight},
                 {"underline", &Palette::underline},
                 {"verseNumber", &Palette::verseNumber},
                 {"searchHit", &Palette::searchHit},
                 {"warning", &Palette::warning},
                 {"keyLetter", &Palette::keyLetter},
                 {"settingLetter", &Palette::settingLetter},
                 {"accent", &Palette::accent}};
  for (const auto& [name, p] : {std::pair{"light", kLightPalette}, std::pair{"dark", kDarkPalette}}) {
    for (const auto& pair : pairs) {
      EXPECT_GE(Contrast(p.*pair.ink, p.*pair.page), 4.5f) << name << ": " << pair.text << " on " << pair.surface;
    }
    for (const auto& m : markups) {
      for (C page : {&Palette::paper, &Palette::band, &Palette::card}) {
        EXPECT_GE(Contrast(AsDrawn(p.*m.color, p.ink), p.*page), 4.5f) << name << ": " << m.name << " in text";
      }
      const engine::Color fill = p.accent;
      EXPECT_GE(Contrast(AsDrawn(p.*m.color, p.onAccent, &fill), fill), 4.5f)
          << name << ": " << m.name << " on a button";
    }
  }
}

TEST(Palette, LightRolesAreDistinctAndDarkColoursMapToThemselves) {
  auto same = [](engine::Color a, engine::Color b) {
    return std::lround(a.r * 255) == std::lround(b.r * 255) && std::lround(a.g * 255) == std::lround(b.g * 255) &&
           std::lround(a.b * 255) == std::lround(b.b * 255);
  };
  for (size_t i = 0; i < kRoles.size(); ++i)
    for (size_t j = i + 1; j < kRoles.size(); ++j)
      EXPECT_FALSE(same(kLightPalette.*kRoles[i], kLightPalette.*kRoles[j])) << "roles " << i << " and " << j;
  PaletteGuard guard;
  SetActivePalette(PaletteKind::Dark);
  for (auto role : kRoles) {
    const engine::Color light = kLightPalette.*role, dark = kDarkPalette.*role;
    EXPECT_TRUE(same(Themed(light), dark));
    EXPECT_TRUE(same(Themed(dark), dark)) << "a dark colour is drawn as itself";
  }
  // Alpha is the widget's; a colour of no role is itself; markup's hex names the role too.
  EXPECT_EQ(Themed({kLightPalette.ink.r, kLightPalette.ink.g, kLightPalette.ink.b, 0.2f}).a, 0.2f);
  EXPECT_TRUE(same(Themed({0.3f, 0.7f, 0.2f, 1}), {0.3f, 0.7f, 0.2f, 1}));
  EXPECT_TRUE(same(Themed(ParseMarkup("[FF0000]x[-]", {}).styles.back().color), kDarkPalette.highlight));
  SetActivePalette(PaletteKind::Light);
  EXPECT_TRUE(same(Themed(kLightPalette.ink), kLightPalette.ink));
}

// Colours of the commands of a list, as drawn.
std::vector<uint32_t> Colours(const DrawList& list) {
  std::vector<uint32_t> out;
  for (const DrawCmd& c : list.commands())
    out.push_back(static_cast<uint32_t>(std::lround(c.color.r * 255)) << 16 |
                  static_cast<uint32_t>(std::lround(c.color.g * 255)) << 8 |
                  static_cast<uint32_t>(std::lround(c.color.b * 255)));
  return out;
}

TEST(Palette, ASwitchRedrawsEveryWidgetInTheNewColoursWithoutBuildingAgain) {
  PaletteGuard guard;
  UIScene s;
  auto* card = s.Add<Sprite>("card");
  card->SetDimensions(300, 200);
  card->SetColor(kLightPalette.card);
  auto* text = s.Add<Label>("text", &card->gameObject());
  text->SetDimensions(280, 100);
  text->SetColor(kLightPalette.ink);
  text->SetText("I [FF0000]x[-]");
  DrawTree tree;
  DrawList list;
  tree.Build(s.engine, list);
  const std::vector<uint32_t> light = Colours(list);
  ASSERT_GE(light.size(), 3u);

  ASSERT_TRUE(SetActivePalette(PaletteKind::Dark));
  EXPECT_FALSE(SetActivePalette(PaletteKind::Dark)) << "already in force";
  tree.Build(s.engine, list);
  EXPECT_EQ(tree.walks(), 1) << "the tree's shape is the same";
  EXPECT_EQ(tree.refilled(), 2);
  const std::vector<uint32_t> dark = Colours(list);
  ASSERT_EQ(dark.size(), light.size());
  auto hex = [](engine::Color c) {
    return static_cast<uint32_t>(std::lround(c.r * 255)) << 16 | static_cast<uint32_t>(std::lround(c.g * 255)) << 8 |
           static_cast<uint32_t>(std::lround(c.b * 255));
  };
  EXPECT_EQ(dark.front(), hex(kDarkPalette.card));
  EXPECT_EQ(dark[1], hex(kDarkPalette.ink));
  EXPECT_EQ(dark.back(), hex(kDarkPalette.highlight)) << "the markup's colour follows the palette";
  tree.Build(s.engine, list);
  EXPECT_EQ(tree.refilled(), 0) << "at rest nothing is drawn again";

  SetActivePalette(PaletteKind::Light);
  tree.Build(s.engine, list);
  EXPECT_EQ(Colours(list), light);
}

}  // namespace
}  // namespace lectio::ui
