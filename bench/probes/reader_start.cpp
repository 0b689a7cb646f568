// The reader's start as the user waits for it: the same set-up and frame loop as `lectio`
// (a real window, the preference file named by LECTIO_PREFS, frames paced as the reader paces
// them), stopped at the first frame that shows a verse once the X server has shown it; the
// arguments are the language and, when given, the second text's language. Prints
// "verse_ms first_frame_ms rss_kib" (memory read then, before anything else), then exits.
#include <cstdio>

#include "frame_shown.hpp"
#include "platform/engine/engine.hpp"
#include "platform/host/activity.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sdl/window.hpp"
#include "probes/probe_clock.hpp"
#include "screens/kit/ui_kit.hpp"
#include "shell/app.hpp"
#include "shell/scene_base.hpp"
#include "store/db_bible_manager.hpp"
#include "store/mark_store.hpp"
#include "store/reader_settings.hpp"
#include "store/text_prefetch.hpp"

#include <thread>

int main(int argc, char** argv) {
  using namespace lectio;
  probe::SinceSpawnMs();
  const int language = argc > 1 ? std::atoi(argv[1]) : 10;
  engine::Engine engine;
  engine.device().systemLanguage = engine::Device::LanguageFromEnvironment();
  prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
  prefs::PlayerPrefs::SetInt("Lang", language);
  // A second text beside the first, when asked for; none otherwise.
  prefs::PlayerPrefs::SetInt(ReaderSettings::kSecondLanguageKey, argc > 2 ? std::atoi(argv[2]) : -1);
  // Saved as the reader saves at start: in the background, never waited for.
  prefs::PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Now);
  TextPrefetch::StartForLanguageInForce();
  // The marks table too, as the reader reads it: beside the texts.
  std::thread marks(PreloadMarks);
  RegisterScenes(engine);
  ui::UIInputRouter router(engine);
  ui::LayoutPass layout(engine);
  ui::sdl::WindowOptions options;
  options.clearColor = kit::colors::kPaper;
  ui::sdl::Window window(engine, options);
  if (!window.ok()) {
    std::fprintf(stderr, "probe_reader_start: %s\n", window.error().c_str());
    marks.join();
    return 1;
  }
  window.SetResizeHandler([&engine] {
    if (auto* scene = engine.FindObjectOfType<SceneBase>(true)) scene->ScreenResize();
  });
  engine.LoadSceneNow("scIntro");
  double firstFrameMs = -1, lastDrawnMs = -1;
  int afterLoad = -1;  // frames run since the texts came in
  for (int frame = 0; frame < 100000; ++frame) {
    const long drawn = window.drawnFrames();
    if (!window.Frame(-1)) {
      marks.join();
      return 1;
    }
    host::Activity::Current().RunUiThreadTasks();
    const bool drew = window.drawnFrames() > drawn;
    if (drew) {
      bench::WaitShown(window.sdlWindow());
      lastDrawnMs = probe::SinceSpawnMs();
      if (firstFrameMs < 0) firstFrameMs = lastDrawnMs;
    }
    // The first frame drawn after the texts came in shows the verse; when none follows, the
    // frame that took them in drew it.
    if (afterLoad >= 0 && (drew || ++afterLoad > 5)) break;
    auto* manager = engine.FindObjectOfType<DBBibleManager>(true);
    if (afterLoad < 0 && manager && manager->isLoad) afterLoad = 0;
    window.WaitForNextFrame(afterLoad >= 0);
  }
  const double verseMs = lastDrawnMs;
  marks.join();
  const long kib = probe::ResidentKiB();
  std::printf("%.3f %.3f %ld\n", verseMs, firstFrameMs, kib);
  return 0;
}
