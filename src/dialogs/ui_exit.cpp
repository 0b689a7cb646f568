#include "dialogs/ui_exit.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "store/interface_strings.hpp"

namespace lectio {
namespace {
void Set(const engine::Ref<ui::Label>& label, std::string_view key) {
  if (label) label->SetText(Tr(key));
}
}  // namespace

void UIExit::Start() {
  Set(lbTitle, "EXIT?");
  Set(lbText, "Do you want to Exit?");
  Set(lbYES, "YES");
  Set(lbNO, "NO");
}

// Ends the run at the end of this frame; the shell saves the preference store on the way out.
void UIExit::OnClick_Exit() { engine().Quit(); }

void UIExit::OnClick_Close() { gameObject().SetActive(false); }

}  // namespace lectio
