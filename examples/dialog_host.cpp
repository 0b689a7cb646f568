// A host scene with a UIManager: a page with one button, the back key (Escape) and the button
// open the quit dialog as a popup; NO closes it, YES ends the run.
//   example_dialog_host [--headless] [--frames N] [--open] [--screenshot FILE]
// Headless with --open and --screenshot it writes a picture of the open dialog.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "dialogs/ui_manager.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sdl/window.hpp"
#include "platform/ui/ui_camera.hpp"
#include "screens/kit/ui_kit.hpp"

namespace {

using namespace lectio;

// Opens the quit dialog on the back key, or closes it when it is showing.
class BackKeyHost : public engine::Component {
 public:
  void Update() override {
    if (!engine().input().BackKeyDown()) return;
    UIManager* m = UIManager::Instance();
    if (!m) return;
    if (m->FindPopup(eUI::Quit)) {
      m->CloseQuitDialog();
      std::cout << "quit dialog closed by the back key\n";
    } else {
      m->OpenQuitDialog();
      std::cout << "quit dialog opened\n";
    }
  }
};

void BuildScene(engine::Engine& e) {
  engine::GameObject* root = e.CreateObject("UI Root");
  root->AddComponent<ui::UICamera>();
  engine::GameObject* page = kit::Object(e, "Page", root);
  kit::AddPanel(page, 0);
  kit::Rect(e, "Background", page, {}, 720, 1280, kit::colors::kPaper);
  kit::Text(e, "Caption", page, {0, 200, 0}, 600, 80, 40, kit::colors::kInk, "Dialog manager host");
  kit::MakeButton(e, "OpenQuit", page, {0, 0, 0}, 360, 96, "Quit...", 36, [] {
    if (UIManager* m = UIManager::Instance()) m->OpenQuitDialog();
  });
  engine::GameObject* services = e.CreateObject("Services");
  services->AddComponent<UIManager>();
  services->AddComponent<BackKeyHost>();
}

}  // namespace

int main(int argc, char** argv) {
  ui::sdl::WindowOptions options;
  options.width = 720;
  options.height = 1280;
  int frames = -1;
  bool open = false;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (arg == "--open") {
      open = true;
    } else if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::cerr << "usage: example_dialog_host [--headless] [--frames N] [--open] [--screenshot FILE]\n";
      return 2;
    }
  }
  if (options.headless && frames < 0) frames = 30;

  engine::Engine engine;
  ui::LayoutPass layout(engine);  // the quit dialog is laid out by containers
  ui::sdl::Window window(engine, options);
  if (!window.ok()) {
    std::cerr << window.error() << "\n";
    return 1;
  }
  // Reference layout 720x1280, scaled to fit the window.
  window.SetResizeHandler([&engine] {
    if (auto* cam = ui::UICamera::Main()) {
      const auto& d = engine.device();
      const float s = std::min(d.screenWidth / 720.0f, d.screenHeight / 1280.0f);
      cam->gameObject().SetLocalScale({s, s, 1});
    }
  });
  BuildScene(engine);
  UIManager* manager = UIManager::Instance();
  manager->SceneEnter();
  std::cout << "ready " << manager->IsReady() << "\n";
  if (open) manager->OpenQuitDialog();

  const int ran = window.Run(frames);
  const bool quitOpen = manager->FindPopup(eUI::Quit) != nullptr;
  std::cout << "frames " << ran << ", quit dialog " << (quitOpen ? "open" : "closed")
            << (engine.quitRequested() ? ", quit requested" : "") << "\n";
  if (!screenshot.empty() && !window.SaveScreenshot(screenshot)) return 1;
  return 0;
}
