#include "screens/kit/appearance.hpp"

#include <optional>

#include "platform/engine/engine.hpp"
#include "platform/host/desktop_appearance.hpp"
#include "store/reader_settings.hpp"

namespace lectio::kit {

namespace {
// The desktop's last answer. It is asked once a process unless told (or told by the portal):
// a bus call and a program's run each time a scene is built would cost the start.
std::optional<bool>& DesktopDark() {
  static std::optional<bool> dark;
  return dark;
}
}  // namespace

ui::PaletteKind StoredPalette(bool askDesktop) {
  const std::string choice = ReaderSettings::Appearance();
  if (choice == "light") return ui::PaletteKind::Light;
  if (choice == "dark") return ui::PaletteKind::Dark;
  if (askDesktop || !DesktopDark()) DesktopDark() = host::DesktopPrefersDark();
  return *DesktopDark() ? ui::PaletteKind::Dark : ui::PaletteKind::Light;
}

void FollowDesktop(engine::Engine& e, std::optional<bool> dark) {
  DesktopDark() = dark ? *dark : host::DesktopPrefersDark();
  ApplyAppearance(e);
}

bool ApplyAppearance(engine::Engine& e, bool askDesktop) {
  if (!ui::SetActivePalette(StoredPalette(askDesktop))) return false;
  e.MarkSceneChanged();
  e.RequestFrame();
  return true;
}

}  // namespace lectio::kit
