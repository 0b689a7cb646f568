/*
 * Generates a long marked-up text from a seeded random generator and builds a complete UI tree
 * around it in an engine the caller supplies. The ReaderScreen constructor creates the camera, two
 * rows of buttons and a soft-clipped panel, then hands the generated text to the label inside that
 * panel. Scroll afterwards moves the panel and its clip together. The screen keeps raw pointers to
 * objects made by the engine and frees nothing, so use it only while that engine is alive.
 */
#pragma once
// Made-up chapter texts the size of Psalm 119 (176 verses) in the reader's chapter markup, and a
// reader-like screen for the UI benchmarks.
#include <random>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/theme.hpp"
#include "platform/ui/ui_camera.hpp"

namespace lectio::ui::bench {

// `korean`: Hangul words of 1-4 syllables from a few hundred syllables, else Latin words.
inline std::string MadeUpChapter(bool korean, unsigned seed = 119) {
  // Words are drawn with plain % rather than a distribution, because the standard fixes mt19937's
  // output but not how distributions use it. A seed therefore yields the same text with any
  // standard library.
  std::mt19937 rng(seed);
  static const char* kLatin[] = {
      "blessed",    "are",         "the",      "way",  "walk",     "in",       "law",       "of",    "lord",
      "keep",       "testimonies", "seek",     "him",  "with",     "whole",    "heart",     "they",  "also",
      "do",         "no",          "iniquity", "ways", "thou",     "hast",     "commanded", "us",    "precepts",
      "diligently", "that",        "my",       "were", "directed", "statutes", "then",      "shall", "not",
      "be",         "ashamed",     "when",     "have", "respect",  "unto",     "all",       "thy"};
  std::string out;
  for (int v = 1; v <= 176; ++v) {
    std::string verse;
    if (korean) {
      const int words = 10 + static_cast<int>(rng() % 8);
      for (int w = 0; w < words; ++w) {
        const int syl = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < syl; ++k) {
          const char32_t cp = 0xAC00 + static_cast<char32_t>((rng() % 400) * 28);  // no final consonant
          verse += EncodeUtf8(std::u32string(1, cp));
        }
        verse += ' ';
      }
    } else {
      const int words = 14 + static_cast<int>(rng() % 8);
      for (int w = 0; w < words; ++w) {
        verse += kLatin[rng() % (sizeof(kLatin) / sizeof(kLatin[0]))];
        verse += ' ';
      }
    }
    // Each word leaves a space behind it, and a verse has at least 10 words, so there is always a
    // trailing space to swap for the full stop.
    verse.pop_back();
    verse += '.';
    const std::string key = "19|119|" + std::to_string(v);
    std::string body = std::to_string(v) + " " + verse;
    if (v % 11 == 0) body = "[b][FF0000]" + body + "[-][/b]";
    // Verses 17, 34, ... 170 are underlined. No verse is both bold and underlined, since the first
    // multiple of 11 and 17 is 187, beyond 176.
    if (v % 17 == 0) body = "[u][FFFF00]" + body + "[-][/u]";
    out += "[url=" + key + "]" + body + "[/url]\n";
  }
  return out;
}

// A reader-like portrait screen: captions, buttons, and the chapter label in a clipping panel.
struct ReaderScreen {
  explicit ReaderScreen(engine::Engine& e, bool korean) {
    e.device().screenWidth = 720;
    e.device().screenHeight = 1280;
    root = e.CreateObject("UI Root");
    root->AddComponent<UICamera>();
    for (int i = 0; i < 12; ++i) {
      auto* b = e.CreateObject("button", root)->AddComponent<Sprite>();
      b->SetDimensions(100, 70);
      b->cornerRadius = 12;
      b->SetColor(kLightPalette.accent);
      // Six columns 120 apart, with the first six buttons on top and the rest at the bottom: i = 7
      // lands at (-180, -580).
      b->gameObject().SetLocalPosition({-300.0f + (i % 6) * 120.0f, i < 6 ? 580.0f : -580.0f, 0});
      auto* cap = e.CreateObject("lbCaption", &b->gameObject())->AddComponent<Label>();
      cap->SetDimensions(96, 40);
      cap->SetFontSize(26);
      // Captions alternate scripts whatever `korean` says, so both Hangul and Latin text are on
      // screen in either variant.
      cap->SetText(i % 2 ? "다음 장" : "Next");
      cap->SetDepth(1);
    }
    panel = e.CreateObject("ChapterPanel", root)->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    panel->SetBaseClipRegion({0, 0, 700, 1040});
    panel->depth = 1;
    chapter = e.CreateObject("chapterContentLabel", &panel->gameObject())->AddComponent<Label>();
    // With the top-left pivot, the text starts at the clip's upper edge (1040 / 2 = 520) and grows
    // downwards. The 680 width leaves 10 on each side of the 700 clip.
    chapter->gameObject().SetLocalPosition({-340, 520, 0});
    chapter->SetPivot(Pivot::TopLeft);
    chapter->SetOverflow(Label::Overflow::ResizeHeight);
    chapter->SetWidth(680);
    chapter->SetFontSize(45);
    chapter->SetColor(kLightPalette.onAccent);
    chapter->SetText(MadeUpChapter(korean));
  }

  // Scrolls the chapter like a drag does: content by dy, clip back by -dy.
  void Scroll(float dy) {
    // The two shifts must cancel out: after Scroll(9) from rest the panel is at y 9 and the clip
    // offset at -9, so the visible window stays put while the text moves.
    auto p = panel->gameObject().localPosition();
    p.y += dy;
    panel->gameObject().SetLocalPosition(p);
    auto co = panel->clipOffset();
    co.y -= dy;
    panel->SetClipOffset(co);
  }

  engine::GameObject* root = nullptr;
  Panel* panel = nullptr;
  Label* chapter = nullptr;
};

}  // namespace lectio::ui::bench
