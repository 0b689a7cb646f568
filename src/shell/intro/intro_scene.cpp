/*
 * Creates the intro controller and an exit object that starts hidden, which the controller shows
 * on the back key.
 */
#include "shell/intro/intro_scene.hpp"

#include "platform/engine/engine.hpp"
#include "shell/intro/sc_intro.hpp"

namespace lectio {

void BuildIntroScene(engine::Engine& engine) {
  engine::GameObject* controller = engine.CreateObject("scIntro");
  engine::GameObject* exitUI = engine.CreateObject("ExitUI");
  exitUI->SetActive(false);
  controller->AddComponent<scIntro>()->ExitUI = exitUI;
}

}  // namespace lectio
