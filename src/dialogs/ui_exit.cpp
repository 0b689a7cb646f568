#include "dialogs/ui_exit.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "store/reader_settings.hpp"

namespace lectio {
namespace {
void Set(const engine::Ref<ui::Label>& label, const char* text) {
  if (label) label->SetText(text);
}
}  // namespace

void UIExit::Start() {
  if (ReaderSettings::Language() == language::Korean) {
    Set(lbTitle, "종료하기");
    Set(lbText, "앱을 종료 하시겠습니까?");
    Set(lbYES, "예");
    Set(lbNO, "아니오");
  } else {
    Set(lbTitle, "EXIT?");
    Set(lbText, "Do you want to Exit?");
    Set(lbYES, "YES");
    Set(lbNO, "NO");
  }
}

// Ends the run at the end of this frame; the shell saves the preference store on the way out.
void UIExit::OnClick_Exit() { engine().Quit(); }

void UIExit::OnClick_Close() { gameObject().SetActive(false); }

}  // namespace lectio
