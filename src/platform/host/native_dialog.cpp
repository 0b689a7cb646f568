/*
 * Hands a message and its callback to a toast on the current engine; without an engine it logs the
 * text and answers the callback itself.
 */
#include "platform/host/native_dialog.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/toast.hpp"

namespace lectio::host {

void NativeDialog::ShowMessage(const std::string& message, std::function<void(bool)> done) {
  if (!engine::Engine::HasCurrent()) {
    engine::Log::Info("Message: " + message);
    if (done) done(false);
    return;
  }
  ui::Toast::Show(engine::Engine::Current(), message, std::move(done), kShowSeconds);
}

}  // namespace lectio::host
