#include "screens/kit/appearance.hpp"

#include <optional>

#include "platform/engine/engine.hpp"
#include "platform/host/desktop_appearance.hpp"
#include "store/reader_settings.hpp"

namespace lectio::kit {

ui::PaletteKind StoredPalette(bool askDesktop) {
  const std::string choice = ReaderSettings::Appearance();
  if (choice == "light") return ui::PaletteKind::Light;
  if (choice == "dark") return ui::PaletteKind::Dark;
  // The desktop is asked once a process unless told: a bus call and a program's run each time
  // a scene is built would cost the start.
  static std::optional<bool> desktopDark;
  if (askDesktop || !desktopDark) desktopDark = host::DesktopPrefersDark();
  return *desktopDark ? ui::PaletteKind::Dark : ui::PaletteKind::Light;
}

bool ApplyAppearance(engine::Engine& e, bool askDesktop) {
  if (!ui::SetActivePalette(StoredPalette(askDesktop))) return false;
  e.MarkSceneChanged();
  e.RequestFrame();
  return true;
}

}  // namespace lectio::kit
