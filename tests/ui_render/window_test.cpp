#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/prefs/preference_store.hpp"
#include "platform/ui/sdl/surface_renderer.hpp"
#include "platform/ui/sdl/window.hpp"
#include "ui_scene.hpp"

namespace lectio::ui {
namespace {

using testing::UIScene;

sdl::WindowOptions Headless(int w, int h) {
  sdl::WindowOptions o;
  o.headless = true;
  o.width = w;
  o.height = h;
  o.clearColor = {0.1f, 0.1f, 0.12f, 1};
  return o;
}

// What the window shows now, row by row.
std::vector<uint32_t> Pixels(sdl::Window& window) {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  EXPECT_TRUE(window.renderer().ReadPixels(&px, &w, &h));
  return px;
}

// The sample scene of docs/toolkit-text.png: mixed scripts and every kind of markup.
void BuildSample(UIScene& s) {
  auto* panel = s.Add<Panel>("panel");
  auto* card = s.Add<Sprite>("card", &panel->gameObject());
  card->SetDimensions(660, 760);
  card->gameObject().SetLocalPosition({0, 150, 0});
  card->cornerRadius = 28;
  card->borderWidth = 3;
  card->borderColor = {0.45f, 0.52f, 0.7f, 1};
  card->SetColor({0.12f, 0.14f, 0.2f, 1});
  auto* title = s.Add<Label>("lbTitle", &panel->gameObject());
  title->gameObject().SetLocalPosition({0, 500, 0});
  title->SetPivot(Pivot::Top);
  title->SetOverflow(Label::Overflow::ResizeHeight);
  title->SetWidth(600);
  title->SetFontSize(44);
  title->SetColor({0.75f, 0.85f, 1, 1});
  title->SetText("[b]Lectio toolkit · 본문 · 本文[/b]");
  auto* body = s.Add<Label>("lbContents", &panel->gameObject());
  body->gameObject().SetLocalPosition({-300, 420, 0});
  body->SetPivot(Pivot::TopLeft);
  body->SetOverflow(Label::Overflow::ResizeHeight);
  body->SetWidth(600);
  body->SetFontSize(34);
  body->SetLineSpacing(6);
  body->SetColor({0.95f, 0.95f, 0.92f, 1});
  body->SetText(
      "[url=1|1|1][sup]1[/sup] Plain Latin text wraps at spaces, and [b]bold[/b] comes from the bold "
      "face.[/url]\n"
      "[url=1|1|2][sup]2[/sup] [b][FF0000]A highlighted sentence in red[-][/b] and [u][FFFF00]an underlined "
      "one[-][/u].[/url]\n"
      "[url=1|1|3][sup]3[/sup] [64B4FF]한국어 문장은 음절 사이에서 줄이 바뀌고[-], [b]굵은 글씨[/b]도 "
      "됩니다.[/url]\n"
      "[url=1|1|4][sup]4[/sup] 日本語の文は「かぎかっこ」や句読点。を行頭に置きません。[/url]\n"
      "[url=1|1|5][sup]5[/sup] 中文简体与繁體字[40D080]混排[-]，Кириллица too.[/url]\n"
      "[url=43|3|16][u]A link: tap me[/u][/url] and [i]unknown tags[/i] stay as they are.");
}

TEST(Window, HeadlessScreenshotIsANonEmptyPng) {
  UIScene s(720, 1280, 1);
  BuildSample(s);
  sdl::Window window(s.engine, Headless(720, 1280));
  ASSERT_TRUE(window.ok()) << window.error();
  EXPECT_TRUE(window.renderer().software());
  window.Run(3);
  const std::string path = std::string(LECTIO_TEST_BINARY_DIR) + "/toolkit-text.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(window.SaveScreenshot(path));
  ASSERT_GT(std::filesystem::file_size(path), 1000u);

  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->w, 720);
  EXPECT_EQ(img->h, 1280);
  long light = 0, red = 0, card = 0;
  const auto* px = static_cast<const uint32_t*>(img->pixels);
  for (int i = 0; i < img->w * img->h; ++i) {
    const int r = (px[i] >> 16) & 255, g = (px[i] >> 8) & 255, b = px[i] & 255;
    if (std::abs(r - 31) < 3 && std::abs(g - 36) < 3 && std::abs(b - 51) < 3) ++card;
    if (r > 200 && g > 200 && b > 190) ++light;  // text ink
    if (r > 200 && g < 60 && b < 60) ++red;
  }
  SDL_FreeSurface(img);
  EXPECT_GT(card, 300000);  // the card covers most of the screen
  EXPECT_GT(light, 5000);   // text was drawn
  EXPECT_GT(red, 200);      // the highlighted sentence is red
}

TEST(Window, PumpsKeysAndMouseIntoEngineInput) {
  UIScene s(720, 1280, 1);
  sdl::Window window(s.engine, Headless(720, 1280));
  ASSERT_TRUE(window.ok()) << window.error();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_LEFT;
  m.button.x = 100;
  m.button.y = 200;
  SDL_PushEvent(&m);
  window.Frame(1.0 / 60);
  EXPECT_TRUE(s.engine.input().BackKeyDown());
  EXPECT_TRUE(s.engine.input().pointerDown());
  EXPECT_EQ(s.engine.input().pointerPosition(), (engine::Vec2{100, 200}));
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_FALSE(window.Frame(1.0 / 60));
  EXPECT_TRUE(s.engine.quitRequested());
}

TEST(Window, ShapeFollowsRotationPermissionsAndScreen) {
  UIScene s(1, 1, 1);
  sdl::Window window(s.engine, Headless(1280, 720));
  ASSERT_TRUE(window.ok()) << window.error();
  auto& d = s.engine.device();
  EXPECT_EQ(d.screenWidth, 1280);
  EXPECT_EQ(d.orientation, engine::ScreenOrientation::LandscapeLeft);
  int resized = 0;
  window.SetResizeHandler([&] { ++resized; });
  // Portrait only: the window turns.
  d.autorotateToLandscapeLeft = d.autorotateToLandscapeRight = false;
  window.Frame(1.0 / 60);
  EXPECT_EQ(d.screenWidth, 720);
  EXPECT_EQ(d.screenHeight, 1280);
  EXPECT_EQ(d.orientation, engine::ScreenOrientation::Portrait);
  EXPECT_EQ(resized, 1);
  // Automatic again: a landscape-shaped resize stays landscape.
  d.autorotateToLandscapeLeft = d.autorotateToLandscapeRight = true;
  window.Resize(1000, 600);
  window.Frame(1.0 / 60);
  EXPECT_EQ(d.orientation, engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(d.screenWidth, 1000);
  EXPECT_EQ(resized, 2);
}

// A fixed orientation holds on a square window too, and the remembered size is the turned one.
TEST(Window, FixedOrientationHoldsWhateverTheShape) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  UIScene s(1, 1, 1);
  auto o = Headless(1280, 720);
  o.rememberSize = true;
  sdl::Window window(s.engine, o);
  ASSERT_TRUE(window.ok());
  auto& d = s.engine.device();
  d.autorotateToLandscapeLeft = d.autorotateToLandscapeRight = false;
  window.Frame(1.0 / 60);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("Window.Width"), 720);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("Window.Height"), 1280);
  window.Resize(800, 800);
  window.Frame(1.0 / 60);
  EXPECT_EQ(d.screenWidth, 800);
  EXPECT_EQ(d.orientation, engine::ScreenOrientation::Portrait);
  // Landscape only: the square window stays square and counts as landscape.
  d.autorotateToLandscapeLeft = d.autorotateToLandscapeRight = true;
  d.autorotateToPortrait = d.autorotateToPortraitUpsideDown = false;
  window.Frame(1.0 / 60);
  EXPECT_EQ(d.orientation, engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(d.screenHeight, 800);
}

TEST(Window, RemembersItsSizeBetweenRuns) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  {
    UIScene s(1, 1, 1);
    auto o = Headless(0, 0);
    o.rememberSize = true;
    sdl::Window window(s.engine, o);
    ASSERT_TRUE(window.ok());
    EXPECT_EQ(s.engine.device().screenHeight, 1280);  // nothing remembered yet
    window.Resize(600, 900);
    window.Frame(1.0 / 60);
  }
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("Window.Width"), 600);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("Window.Height"), 900);
  {
    UIScene s(1, 1, 1);
    auto o = Headless(0, 0);
    o.rememberSize = true;
    sdl::Window window(s.engine, o);
    EXPECT_EQ(s.engine.device().screenWidth, 600);
    EXPECT_EQ(s.engine.device().screenHeight, 900);
  }
  {
    // Headless runs neither read nor write it unless asked.
    UIScene s(1, 1, 1);
    sdl::Window window(s.engine, Headless(0, 0));
    EXPECT_EQ(s.engine.device().screenWidth, 720);
    window.Resize(500, 800);
  }
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("Window.Width"), 600);
  prefs::PlayerPrefs::Use(nullptr);
}

// A remembered or requested size beyond the display (a resize to 20000 wide) is clamped, so the
// next start still opens a window; one below the smallest window (100 high) is raised to it.
TEST(Window, SizesBeyondTheDisplayAreClamped) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  prefs::PlayerPrefs::SetInt("Window.Width", 20000);
  prefs::PlayerPrefs::SetInt("Window.Height", 100);
  {
    UIScene s(1, 1, 1);
    auto o = Headless(0, 0);
    o.rememberSize = true;
    sdl::Window window(s.engine, o);
    ASSERT_TRUE(window.ok()) << window.error();
    EXPECT_EQ(s.engine.device().screenWidth, 8192);
    EXPECT_EQ(s.engine.device().screenHeight, 320);
    window.Resize(100, 30000);
    window.Frame(1.0 / 60);
    EXPECT_EQ(s.engine.device().screenHeight, 8192);
    window.Resize(100, 100);
  }
  prefs::PlayerPrefs::Use(nullptr);
}

// The window tells the device the display's density, and keeps to the smallest size the
// application asks for: a smaller window grows to it, and no resize goes below it.
TEST(Window, KeepsTheMinimumSizeTheDeviceAsksFor) {
  UIScene s(1, 1, 1);
  sdl::Window window(s.engine, Headless(1000, 800));
  ASSERT_TRUE(window.ok()) << window.error();
  auto& d = s.engine.device();
  EXPECT_FLOAT_EQ(d.displayDpi, 96.0f);  // no display to ask: the desktop's standard
  d.minScreenWidth = 1100, d.minScreenHeight = 700;
  window.Frame(1.0 / 60);
  EXPECT_EQ(d.screenWidth, 1100);
  EXPECT_EQ(d.screenHeight, 800);
  window.Resize(300, 200);
  window.Frame(1.0 / 60);
  EXPECT_EQ(d.screenWidth, 1100);
  EXPECT_EQ(d.screenHeight, 700);
  window.Resize(1600, 900);
  window.Frame(1.0 / 60);
  EXPECT_EQ(d.screenWidth, 1600);
  EXPECT_EQ(d.screenHeight, 900);
}

// A resize to 1x1 gives the smallest window, which is what is remembered, and a stored 1x1 from
// an older run opens at the smallest size too.
TEST(Window, TinySizesGiveTheSmallestWindow) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  {
    UIScene s(1, 1, 1);
    auto o = Headless(720, 1280);
    o.rememberSize = true;
    sdl::Window window(s.engine, o);
    ASSERT_TRUE(window.ok()) << window.error();
    window.Resize(1, 1);
    window.Frame(1.0 / 60);
    EXPECT_EQ(s.engine.device().screenWidth, 320);
    EXPECT_EQ(s.engine.device().screenHeight, 320);
  }
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("Window.Width"), 320);
  EXPECT_EQ(prefs::PlayerPrefs::GetInt("Window.Height"), 320);
  prefs::PlayerPrefs::SetInt("Window.Width", 1);
  prefs::PlayerPrefs::SetInt("Window.Height", 1);
  {
    UIScene s(1, 1, 1);
    auto o = Headless(0, 0);
    o.rememberSize = true;
    sdl::Window window(s.engine, o);
    ASSERT_TRUE(window.ok()) << window.error();
    EXPECT_EQ(s.engine.device().screenWidth, 320);
    EXPECT_EQ(s.engine.device().screenHeight, 320);
  }
  prefs::PlayerPrefs::Use(nullptr);
}

// A window that grows (a portrait window turned landscape) is moved back inside the display.
TEST(Window, AGrownWindowIsPlacedBackInsideTheDisplay) {
  const sdl::ScreenRect display{0, 0, 1400, 1400};
  struct Case {
    const char* what;
    sdl::ScreenRect window;
    std::pair<int, int> at;
  };
  const Case cases[] = {
      {"fits: stays", {346, 70, 708, 1260}, {346, 70}},
      {"turned landscape: back from the right edge", {346, 70, 1260, 708}, {140, 70}},
      {"past the bottom edge", {100, 900, 700, 800}, {100, 600}},
      {"off to the left and top", {-50, -20, 700, 700}, {0, 0}},
      {"larger than the display: top-left corner", {300, 300, 2000, 1500}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(sdl::PlaceInside(c.window, display), c.at) << c.what;
  EXPECT_EQ(sdl::PlaceInside({1900, 10, 800, 600}, {1920, 0, 1280, 1024}), std::make_pair(1920, 10))
      << "second display";
}

TEST(Window, FramesAtRestAreNotDrawnAgain) {
  UIScene s(720, 1280, 1);
  auto* sprite = s.Add<Sprite>("sprite");
  sdl::Window window(s.engine, Headless(720, 1280));
  ASSERT_TRUE(window.ok());
  window.Frame(1.0 / 60);
  const long drawn = window.drawnFrames();
  window.Frame(1.0 / 60);
  window.Frame(1.0 / 60);
  EXPECT_EQ(window.drawnFrames(), drawn);
  sprite->gameObject().SetLocalPosition({10, 0, 0});
  window.Frame(1.0 / 60);
  EXPECT_EQ(window.drawnFrames(), drawn + 1);
}

// A scene built at the end of a frame shows first in the frame after, once its objects have
// started: no frame shows them unplaced.
TEST(Window, ASceneBuiltInAFrameIsFirstDrawnOnceStarted) {
  struct MoveAside : engine::Component {
    void Start() override { gameObject().SetLocalPosition({250, 0, 0}); }
  };
  struct GoOn : engine::Component {
    void Update() override { engine().LoadScene("next"); }
  };
  UIScene s(720, 1280, 1);
  s.engine.RegisterScene("next", [](engine::Engine& e) {
    engine::GameObject* root = e.CreateObject("UI Root");
    root->AddComponent<UICamera>();
    engine::GameObject* g = e.CreateObject("card", root);
    auto* card = g->AddComponent<Sprite>();
    card->SetDimensions(100, 100);
    card->SetColor({1, 1, 1, 1});
    g->AddComponent<MoveAside>();
  });
  s.Add<Sprite>("first")->SetDimensions(50, 50);
  sdl::Window window(s.engine, Headless(720, 1280));
  ASSERT_TRUE(window.ok());
  window.Frame(1.0 / 60);
  const long drawn = window.drawnFrames();
  s.root->AddComponent<GoOn>();
  window.Frame(1.0 / 60);
  EXPECT_EQ(s.engine.currentScene(), "next");
  EXPECT_EQ(window.drawnFrames(), drawn);
  window.Frame(1.0 / 60);
  EXPECT_EQ(window.drawnFrames(), drawn + 1);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(window.renderer().ReadPixels(&px, &w, &h));
  ASSERT_EQ(w, 720);
  EXPECT_EQ(px[640 * 720 + 610] & 0xFFFFFF, 0xFFFFFFu) << "the card where it was placed";
  EXPECT_NE(px[640 * 720 + 360] & 0xFFFFFF, 0xFFFFFFu) << "nothing where it was built";
}

// A public drawing field changed on a window at rest (with the widget marked as changed, as the
// toolkit asks) is drawn in the next frame, and only then.
TEST(Window, AWindowAtRestDrawsAChangedDrawingField) {
  UIScene s(720, 1280, 1);
  auto* card = s.Add<Sprite>("card");
  card->SetDimensions(300, 200);
  card->SetColor({0.9f, 0.85f, 0.8f, 1});
  sdl::Window window(s.engine, Headless(720, 1280));
  ASSERT_TRUE(window.ok());
  window.Frame(1.0 / 60);
  window.Frame(1.0 / 60);
  const long drawn = window.drawnFrames();
  std::vector<uint32_t> before, after;
  int w = 0, h = 0;
  ASSERT_TRUE(window.renderer().ReadPixels(&before, &w, &h));
  card->borderWidth = 6;
  card->borderColor = {0.2f, 0.1f, 0.1f, 1};
  card->MarkAsChanged();
  window.Frame(1.0 / 60);
  EXPECT_EQ(window.drawnFrames(), drawn + 1);
  ASSERT_TRUE(window.renderer().ReadPixels(&after, &w, &h));
  EXPECT_FALSE(before == after);
  window.Frame(1.0 / 60);
  EXPECT_EQ(window.drawnFrames(), drawn + 1);
}

// A frame that redraws only where the list changed leaves the same pixels as the whole frame
// drawn afresh: a rounded card, a translucent veil, text, a moved and a recoloured sprite.
TEST(Window, AChangedPartLooksAsTheWholeFrameDrawnAgain) {
  UIScene s(720, 1280, 1);
  auto* card = s.Add<Sprite>("card");
  card->SetDimensions(400, 300);
  card->cornerRadius = 24;
  card->SetColor({0.9f, 0.85f, 0.8f, 1});
  auto* label = s.Add<Label>("text");
  label->SetDimensions(380, 200);
  label->SetText("On the hill [ff0000]stood[-] a lamp");
  label->SetColor({0.1f, 0.1f, 0.1f, 1});
  auto* dot = s.Add<Sprite>("dot");
  dot->SetDimensions(40, 40);
  dot->SetColor({0, 0.5f, 1, 1});
  auto* veil = s.Add<Sprite>("veil");
  veil->SetDimensions(200, 900);
  veil->SetColor({0, 0, 0, 0.4f});
  sdl::Window window(s.engine, Headless(720, 1280));
  ASSERT_TRUE(window.ok());
  window.Frame(1.0 / 60);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"moved",
       [&] {
         dot->gameObject().SetLocalPosition({150, -200, 0});
       }},
      {"recoloured",
       [&] {
         card->SetColor({0.7f, 0.9f, 0.7f, 1});
       }},
      {"new text", [&] { label->SetText("and the [00ff00]kettle[-] was on the stove"); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    const long drawn = window.drawnFrames();
    c.change();
    window.Frame(1.0 / 60);
    ASSERT_EQ(window.drawnFrames(), drawn + 1);
    const auto partial = Pixels(window);
    window.ForceRedraw();
    window.Frame(1.0 / 60);
    EXPECT_TRUE(partial == Pixels(window));
  }
}

// Text gliding inside a clip over a card is shown by moving the pixels already drawn and drawing
// the strip uncovered: the same pixels as the whole frame drawn again, whichever way and however
// far it moves, and the plain redraw wherever something else lies over it.
TEST(Window, TextMovedInItsClipLooksAsTheWholeFrameDrawnAgain) {
  UIScene s(720, 1280, 1);
  auto* card = s.Add<Sprite>("card");
  card->SetDimensions(700, 700);
  card->cornerRadius = 24;
  card->SetColor({0.98f, 0.96f, 0.92f, 1});
  auto* panel = s.Add<Panel>("pager");
  panel->clipping = Clipping::SoftClip;
  panel->SetBaseClipRegion({0, 0, 600, 400});
  auto* text = s.Add<Label>("verse", &panel->gameObject());
  text->SetDimensions(560, 300);
  text->SetFontSize(34);
  text->SetText(
      "In the start a lamp was lit, and [b]the lamp[/b] gave light to all the house; "
      "the light went on [ff0000]into the night[-] and the night was not dark.");
  text->SetColor({0.15f, 0.12f, 0.1f, 1});
  auto* badge = s.Add<Sprite>("badge");
  badge->SetDimensions(60, 60);
  badge->SetColor({0.2f, 0.5f, 0.9f, 1});
  badge->gameObject().SetLocalPosition({500, 500, 0});
  sdl::Window window(s.engine, Headless(720, 1280));
  ASSERT_TRUE(window.ok());
  auto* renderer = dynamic_cast<sdl::SurfaceRenderer*>(&window.renderer());
  ASSERT_NE(renderer, nullptr);
  window.Frame(1.0 / 60);
  // A first move puts the glyphs on their atlas pages; the moves after it are timed alike.
  text->gameObject().SetLocalPosition({0, 1, 0});
  window.Frame(1.0 / 60);
  enum Way { Redrawn, Moved, Either };
  const struct {
    const char* what;
    engine::Vec3 at;
    bool badgeOver;  // the badge sits over the text
    Way way;
  } cases[] = {
      {"down", {0, -3, 0}, false, Moved},
      {"up", {0, 7, 0}, false, Moved},
      {"right", {5, 7, 0}, false, Moved},
      {"left and down", {-2, 3, 0}, false, Moved},
      {"a fraction", {-2.4f, 0.6f, 0}, false, Moved},
      {"partly out of the clip", {0, 60, 0}, false, Moved},
      {"lines leaving the clip", {0, 230, 0}, false, Either},
      {"under a badge", {0, 170, 0}, true, Redrawn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.badgeOver) badge->gameObject().SetLocalPosition({0, 150, 0});
    window.Frame(1.0 / 60);
    const long moves = renderer->movesShown();
    text->gameObject().SetLocalPosition(c.at);
    window.Frame(1.0 / 60);
    if (c.way != Either) {
      EXPECT_EQ(renderer->movesShown() > moves, c.way == Moved);
    }
    const auto partial = Pixels(window);
    window.ForceRedraw();
    window.Frame(1.0 / 60);
    EXPECT_TRUE(partial == Pixels(window));
  }
}

}  // namespace
}  // namespace lectio::ui
