/*
 * Runs the short intro: Start stores the device language, and Update adds up frame time and leaves
 * for the main scene once the sum passes a tiny threshold. Leaving also stores today's date, which
 * Start compares on a later run.
 */
#include "shell/intro/sc_intro.hpp"

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "shell/user.hpp"

namespace lectio {

using prefs::PlayerPrefs;

void scIntro::Start() {
  // A start on the stored day begins far past the threshold, so even a first frame of zero length
  // moves on.
  if (CheckEventLogo()) m_elapsedTime = 2147483648.0f;
  SetLanguage();
}

void scIntro::Update() {
  if (engine().input().BackKeyDown() && ExitUI) ExitUI->SetActive(true);
  m_elapsedTime += engine().time().deltaTime;
  if (m_elapsedTime > 0.000001f) {
    GoToMain();
    m_elapsedTime = 0;
  }
}

std::string scIntro::TodayText() const {
  const auto today = engine().device().today();
  return std::to_string(today.month) + "/" + std::to_string(today.day);
}

bool scIntro::CheckEventLogo() {
  const std::string stored = PlayerPrefs::GetString(DEFINE_EVENTLOGO, "");
  return !stored.empty() && stored == TodayText();
}

void scIntro::SetEventLogo() {
  PlayerPrefs::SetString(DEFINE_EVENTLOGO, TodayText());
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

void scIntro::SetLanguage() {
  PlayerPrefs::SetInt("Language", User::DeviceLanguage());
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

void scIntro::GoToMain() {
  SetEventLogo();
  engine().LoadScene("scMain");
}

}  // namespace lectio
