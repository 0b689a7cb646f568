/*
 * Shows the stored settings as captions and tile colours and turns taps into stored choices. Start
 * fills the whole screen, while Open refreshes only the language and orientation captions. A
 * language, orientation or text choice writes its preferences and then ends in Restart, which
 * saves them and loads the intro scene. Appearance, reading font and line spacing take effect in
 * place and only repaint their marks. One sheet serves both the first and the second text, and
 * firstMode_ tells its buttons which of the two a tap sets.
 */
#include "screens/setting/setting_ui.hpp"

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "screens/kit/appearance.hpp"
#include "screens/setting/marks_settings.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/interface_strings.hpp"
#include "store/language_sets.hpp"
#include "store/load_assets.hpp"
#include "store/reader_settings.hpp"

namespace lectio {

using prefs::PlayerPrefs;
using Strings = DBBibleManagerStrings;

namespace {

// An unset label is skipped, so a layout may leave out a caption without breaking the callers.
void SetText(engine::Ref<ui::Label>& label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

// The table is built on the first call and shared afterwards. Its handlers are member pointers, so
// a caller needs a SettingUI object to invoke one.
const std::vector<SettingUI::LanguageChoice>& SettingUI::LanguageChoices() {
  static const std::vector<LanguageChoice> choices{
      {language::Korean, &SettingUI::OnClick_Lang_Korean},
      {language::English, &SettingUI::OnClick_Lang_English},
      {language::Japanese, &SettingUI::OnClick_Lang_Japanese},
      {language::Russian, &SettingUI::OnClick_Lang_Russian},
      {language::German, &SettingUI::OnClick_Lang_German},
      {language::French, &SettingUI::OnClick_Lang_French},
      {language::Spanish, &SettingUI::OnClick_Lang_Spanish},
      {language::Portuguese, &SettingUI::OnClick_Lang_Portuguese},
      {language::Chinese, &SettingUI::OnClick_Lang_Chinese},
      {language::ChineseTraditional, &SettingUI::OnClick_Lang_ChineseTraditional},
      {language::Italian, &SettingUI::OnClick_Lang_Italian},
  };
  return choices;
}

void SettingUI::Start() {
  Update_lbCurLanguage();
  Update_lbCurScreenOri();
  SetText(lbTitle, Strings::GetTitle_OfSettingUI());
  SetText(lbClose, Strings::GetClose_OfSelectUI());
  for (auto& label : lbSelect) SetText(label, Strings::GetSelect_OfSelectUI());
  SetText(lbLanguage_Auto, Strings::GetAuto_SettingUI());
  SetText(lbOrientation_Auto, Strings::GetAuto_SettingUI());
  SetText(lbOrientation_Por, Strings::GetPor_SettingUI());
  SetText(lbOrientation_Land, Strings::GetLand_SettingUI());
  SetText(lbBundleVersion, CurrentBundleVersion::version);
  Update_lbCurSecondText();
  Update_lbCurFirstText();
  Update_lbCurAppearance();
  // The label is switched off as well as emptied when the texts are installed, so it is active
  // only when it has something to say.
  for (auto& [code, label] : lbNotInstalled) {
    if (!label) continue;
    const bool installed = TextsInstalled(code);
    label->SetText(installed ? "" : Strings::GetNotInstalled_OfSettingUI());
    label->gameObject().SetActive(!installed);
  }
  SetText(lbMarks, Tr("Marks"));
  // The tiles are painted only here: a new language or orientation goes through Restart, which
  // loads the scene again.
  MarkCurrentChoices();
}

void SettingUI::OnClick_OpenMarks() {
  if (marksSettings) marksSettings->Open();
}

// With nothing stored, "Lang_Auto" reads as 1 and the Auto tile is the current one. The simplified
// code is folded into the generic Chinese one because LanguageChoices has no entry of its own for
// it.
LanguageCode SettingUI::CurrentLanguageChoice() {
  if (PlayerPrefs::GetInt("Lang_Auto", 1) == 1) return kAutoLanguage;
  const LanguageCode code = PlayerPrefs::GetInt("Lang", language::English);
  return code == language::ChineseSimplified ? language::Chinese : code;
}

// Values are folded onto the three that the click handlers store: a stored 2 lights the tile for
// 1, and a stored 4 the tile for 3. An unset preference counts as 5.
int SettingUI::CurrentOrientationChoice() {
  switch (PlayerPrefs::GetInt("ScreenOrientation", 5)) {
    case 1:
    case 2: return 1;
    case 3:
    case 4: return 3;
    case 5: return 5;
    default: return 0;
  }
}

// Every tile is painted, not just the chosen one, so that those not in effect get the plain
// colours.
void SettingUI::MarkCurrentChoices() {
  auto paint = [this](Tile& tile, bool current) {
    if (tile.back) tile.back->SetColor(current ? look.currentBack : look.back);
    if (tile.name) tile.name->SetColor(current ? look.currentInk : look.ink);
  };
  const LanguageCode language = CurrentLanguageChoice();
  for (auto& [code, tile] : languageTiles) paint(tile, code == language);
  const int orientation = CurrentOrientationChoice();
  for (auto& [value, tile] : orientationTiles) paint(tile, value == orientation);
}

void SettingUI::Open() {
  gameObject().SetActive(true);
  Update_lbCurLanguage();
  Update_lbCurScreenOri();
}

void SettingUI::Update_lbCurLanguage() {
  SetText(lbCurLanguage, CaptionAndValue(Strings::GetTitle_OfSettingUI_First(), GetStrLanguage()));
}

void SettingUI::Update_lbCurScreenOri() {
  SetText(lbCurScreenOri, CaptionAndValue(Strings::GetOrientation_OfSettingUI(), GetStrScreenOri()));
}

std::string SettingUI::GetStrLanguage() { return LanguageDisplayName(ReaderSettings::Language()); }

void SettingUI::Update_lbCurSecondText() {
  SetText(lbCurSecondText, CaptionAndValue(Strings::GetSecondText_OfSettingUI(), GetStrSecondText()));
}

// The catalogue decides when it has texts, and then a missing second text means "none". The stored
// second language is consulted only without a catalogue.
std::string SettingUI::GetStrSecondText() {
  // A text of the catalogue goes by its language and abbreviation: "English (ASV)".
  if (const DBBibleManager* db = DBBibleManager::Instance(); db && !db->texts().empty()) {
    const TextEntry* text = db->secondText();
    return text ? std::string(LanguageDisplayName(text->Language())) + " (" + text->abbreviation + ")"
                : Strings::GetNone_OfSettingUI();
  }
  const std::optional<LanguageCode> second = ReaderSettings::SecondLanguage();
  return second ? LanguageDisplayName(*second) : Strings::GetNone_OfSettingUI();
}

void SettingUI::Update_lbCurFirstText() {
  const DBBibleManager* db = DBBibleManager::Instance();
  const TextEntry* first = db ? db->firstText() : nullptr;
  int ofLanguage = 0;
  // Each match adds 1. With two English texts and one Korean, and an English one read first, the
  // count is 2 and the cell shows; with the Korean one first it is 1 and the cell hides. Without a
  // manager or a first text the count stays 0.
  for (const TextEntry& t : db ? db->texts() : std::vector<TextEntry>{})
    ofLanguage += first && t.language == first->language;
  // Only a language with more than one text has a choice to make.
  if (firstTextCell) firstTextCell->SetActive(ofLanguage > 1);
  if (first) SetText(lbCurFirstText, Tr("Translation") + " : " + first->abbreviation);
}

// Returns false before touching anything when the catalogue, the sheet or the button maker is
// missing, so the caller can still fill the sheet another way.
bool SettingUI::ShowTextChoices(bool first) {
  const DBBibleManager* db = DBBibleManager::Instance();
  if (!db || db->texts().empty() || !secondTextSheet || !makeTextChoice) return false;
  // Buttons are made once, for all texts, and later openings only show or hide them. The second
  // text of a language with code 7 would be named "Second_7_2", its first just "Second_7".
  if (textChoices.empty()) {
    for (const TextEntry& t : db->texts()) {
      // Named like the language choices for a language's first text, so scripts find them.
      const std::string name =
          "Second_" + std::to_string(t.Language()) + (t.slot > 1 ? "_" + std::to_string(t.slot) : "");
      // Copied so that the click handler, which outlives this loop, owns its values.
      const std::string module = t.module;
      const LanguageCode language = t.Language();
      // The handler reads firstMode_ when tapped, not when made, which lets the same button serve
      // both uses of the sheet.
      textChoices.emplace_back(module, makeTextChoice(name, t.Label(), [this, module, language] {
                                 ChooseText(module, language, firstMode_);
                               }));
    }
  }
  firstMode_ = first;
  const TextEntry* current = db->firstText();
  const TextEntry* inEffect = first ? current : db->secondText();
  for (auto& [code, button] : secondTextChoices)
    if (button) button->SetActive(!code && !first);  // "none" for the second text alone
  for (auto& [module, choice] : textChoices) {
    // Looked up again by module at each opening; a module no longer found gives null, and its
    // button is hidden and unmarked.
    const TextEntry* t = FindTextByModule(db->texts(), module);
    // With English texts A and B and a Korean text C, A being read first, the first-text sheet
    // offers A and B and the second-text sheet offers B and C. The second case compares entries by
    // address, so both pointers must come from the catalogue's own list.
    const bool offered = t && current && (first ? t->language == current->language : t != current);
    if (choice.object) choice.object->SetActive(offered);
    if (choice.mark) choice.mark(t && t == inEffect);
  }
  SetText(lbTextSheetTitle, first ? Tr("Translation") : Strings::GetSecondText_OfSettingUI());
  secondTextSheet->SetActive(true);
  return true;
}

// The result is ignored: without a catalogue there is no list of languages to fall back on here,
// and the sheet stays closed.
void SettingUI::OnClick_OpenFirstText() { ShowTextChoices(true); }

// The language matters only for a second text; a first text is stored by module alone.
void SettingUI::ChooseText(const std::string& module, std::optional<LanguageCode> language, bool first) {
  if (first) ReaderSettings::SetFirstText(module);
  else ReaderSettings::SetSecondText(module, language);
  if (secondTextSheet) secondTextSheet->SetActive(false);
  Restart();
}

void SettingUI::OnClick_OpenSecondText() {
  if (!secondTextSheet) return;
  // The language buttons below are used only when the catalogue could not fill the sheet.
  if (ShowTextChoices(false)) return;
  // Offered: the installed texts other than the one read first (that one is already shown).
  const LanguageSets& first = LanguageSetsFor(ReaderSettings::Language());
  // "None" is always offered. Language sets are compared by address, so two codes that resolve to
  // the same set count as one language and the second is not offered beside the first.
  for (auto& [code, button] : secondTextChoices) {
    if (!button) continue;
    button->SetActive(!code || (TextsInstalled(*code) && &LanguageSetsFor(*code) != &first));
  }
  // A row whose choices are all hidden leaves no gap.
  for (auto& [code, button] : secondTextChoices) {
    engine::GameObject* row = button ? button->parent() : nullptr;
    if (!row) continue;
    bool any = false;
    // This needs its own pass: a row can be judged only after all its buttons have been switched.
    // The row is set either way, so one hidden at an earlier opening can come back.
    for (const auto& child : row->children()) any = any || child->activeSelf();
    row->SetActive(any);
  }
  secondTextSheet->SetActive(true);
}

void SettingUI::ChooseSecondText(std::optional<LanguageCode> code) {
  // "none", or a language where no catalogue lists texts: no text chosen by module.
  PlayerPrefs::SetString(ReaderSettings::kSecondTextKey, "");
  ReaderSettings::SetSecondLanguage(code);
  if (secondTextSheet) secondTextSheet->SetActive(false);
  Restart();
}

// Any value other than "light" or "dark" reads as following the desktop.
std::string SettingUI::GetStrAppearance() {
  const std::string value = ReaderSettings::Appearance();
  if (value == "light") return Tr("Light");
  if (value == "dark") return Tr("Dark");
  return Tr("As the desktop");
}

void SettingUI::Update_lbCurAppearance() {
  SetText(lbCurAppearance, CaptionAndValue(Tr("Appearance"), GetStrAppearance()));
}

// Values are compared as text, so a spacing of 120 matches a choice whose value is exactly "120".
// A key that is neither the appearance nor the reading font is treated as line spacing.
void SettingUI::MarkLookChoices() {
  for (auto& c : lookChoices) {
    std::string current;
    if (c.key == ReaderSettings::kAppearanceKey) current = ReaderSettings::Appearance();
    else if (c.key == ReaderSettings::kReadingFontKey) current = ReaderSettings::ReadingFont();
    else current = std::to_string(ReaderSettings::LineSpacing());
    if (c.choice.mark) c.choice.mark(c.value == current);
  }
}

void SettingUI::OnClick_OpenAppearance() {
  if (!appearanceSheet) return;
  // Marked at each opening, before the sheet shows, so the marks follow the settings as they are
  // now.
  MarkLookChoices();
  appearanceSheet->SetActive(true);
}

void SettingUI::ChooseAppearance(const std::string& value) {
  // Stored first, because ApplyAppearance is not handed the value, only whether to ask the
  // desktop.
  ReaderSettings::SetAppearance(value);
  // Choosing the desktop's look asks the desktop again: it may have changed since the start.
  kit::ApplyAppearance(engine(), value == "system");
  Update_lbCurAppearance();
  MarkLookChoices();
}

void SettingUI::ChooseReadingFont(const std::string& value) {
  ReaderSettings::SetReadingFont(value);
  MarkLookChoices();
}

void SettingUI::ChooseLineSpacing(int percent) {
  ReaderSettings::SetLineSpacing(percent);
  MarkLookChoices();
}

// Groups the values as CurrentOrientationChoice does, so caption and lit tile agree; a change to
// one needs the same change in the other.
std::string SettingUI::GetStrScreenOri() {
  switch (PlayerPrefs::GetInt("ScreenOrientation", 5)) {
    case 1:
    case 2: return Strings::GetPor_SettingUI();
    case 3:
    case 4: return Strings::GetLand_SettingUI();
    case 5: return Strings::GetAuto_SettingUI();
    default: return Tr("AutoRotation");
  }
}

void SettingUI::OnClick_Lang_Auto() {
  // "Lang" is left as it was, so a later manual choice starts from the last one.
  PlayerPrefs::SetInt("Lang_Auto", 1);
  Restart();
}
// The language handlers take no arguments so that they fit the Choice pointer type used by
// LanguageChoices.
void SettingUI::OnClick_Lang_Korean() { ChooseLanguage(language::Korean); }
void SettingUI::OnClick_Lang_English() { ChooseLanguage(language::English); }
void SettingUI::OnClick_Lang_Japanese() { ChooseLanguage(language::Japanese); }
void SettingUI::OnClick_Lang_Russian() { ChooseLanguage(language::Russian); }
void SettingUI::OnClick_Lang_German() { ChooseLanguage(language::German); }
void SettingUI::OnClick_Lang_Spanish() { ChooseLanguage(language::Spanish); }
// The generic Chinese code, which loads the simplified texts.
void SettingUI::OnClick_Lang_Chinese() { ChooseLanguage(language::Chinese); }
void SettingUI::OnClick_Lang_ChineseTraditional() { ChooseLanguage(language::ChineseTraditional); }
void SettingUI::OnClick_Lang_Italian() { ChooseLanguage(language::Italian); }
void SettingUI::OnClick_Lang_French() { ChooseLanguage(language::French); }
void SettingUI::OnClick_Lang_Portuguese() { ChooseLanguage(language::Portuguese); }

// 5, 1 and 3 are the values CurrentOrientationChoice returns, so the tile tapped is the one lit
// after the restart.
void SettingUI::OnClick_AutoRotation() { ChooseOrientation(5); }
void SettingUI::OnClick_Portrait() { ChooseOrientation(1); }
void SettingUI::OnClick_Landscape() { ChooseOrientation(3); }

void SettingUI::OnClick_Close() { gameObject().SetActive(false); }

void SettingUI::ChooseLanguage(LanguageCode code) {
  // Must be cleared along with storing the code: while it is 1, CurrentLanguageChoice reports Auto
  // and never reads "Lang".
  PlayerPrefs::SetInt("Lang_Auto", 0);
  PlayerPrefs::SetInt("Lang", code);
  Restart();
}

void SettingUI::ChooseOrientation(int orientation) {
  PlayerPrefs::SetInt("ScreenOrientation", orientation);
  Restart();
}

// Callers write their preferences before calling this, since the save is requested here, ahead of
// the scene load.
void SettingUI::Restart() {
  // Even an unchanged choice restarts: the text store only takes a language at scene start.
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Now);
  engine().LoadScene("scIntro");
}

}  // namespace lectio
