#pragma once
// Controller of the intro scene: records the device language and the day of this start, then
// moves on to the main scene in the first frame with a measurable duration.
#include <string>

#include "shell/scene_base.hpp"

namespace lectio {

class scIntro : public SceneBase {
 public:
  static constexpr const char* DEFINE_EVENTLOGO = "EventLogo";

  engine::Ref<engine::GameObject> ExitUI;

  void Start() override;
  void Update() override;

  void GoToMain();
  bool CheckEventLogo();
  void SetEventLogo();
  void SetLanguage();

  // "month/day" of the device's local date, without leading zeros.
  std::string TodayText() const;
  float elapsedTime() const { return m_elapsedTime; }

 private:
  float m_elapsedTime = 0;
};

}  // namespace lectio
