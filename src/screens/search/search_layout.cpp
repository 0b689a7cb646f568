#include "screens/search/search_layout.hpp"

#include <memory>

#include "screens/main/main_ui.hpp"
#include "screens/search/search_ui.hpp"
#include "store/db_bible_manager_strings.hpp"

namespace lectio {

using engine::GameObject;

GameObject* BuildSearchScreen(engine::Engine& e, GameObject* set, const char* name, bool portrait, MainUI* mainUI,
                              int depth, const OpenVerse& openVerse) {
  // The passage's first line goes to the passage; every other link opens its verse.
  auto screen = std::make_shared<engine::Ref<SearchUI>>();
  const OpenVerse open = [screen, openVerse](const std::string& key) {
    if (key.starts_with(kPassageLink)) {
      if (SearchUI* search = screen->get()) search->GoToPassage();
    } else if (openVerse) {
      openVerse(key);
    }
  };
  PageParts p = BuildPageCard(e, set, name, portrait, depth, true, open);
  auto* ui = Attach<SearchUI>(p, mainUI);
  *screen = ui;
  ui->lbKeywordForSearch = p.keyword;
  // The scene's keyword text: the prompt, so the first opening finds nothing.
  p.keyword->ShowPrompt(DBBibleManagerStrings::GetTitle_OfSearchKeyUI());
  ui->lbCount = p.count;
  ui->btScope = p.scope;
  ui->btMatchCase = p.matchCase;
  p.keyword->onSubmit = [ui] { ui->Submit(); };
  p.keyword->onChange = [ui] { ui->Typed(); };
  p.keyword->onKey = [ui](const engine::KeyEvent& key) {
    // The field has the keyboard, so Ctrl+L reaches the screen through it.
    if (key.ctrl && key.name == "L") {
      ui->FocusReference();
      return true;
    }
    if (key.ctrl || (key.name != "Up" && key.name != "Down")) return false;
    return ui->StepHistory(key.name == "Up");
  };
  p.search.button->onClick.push_back([ui] { ui->Submit(); });
  p.scope.button->onClick.push_back(
      [ui] { ui->SetScope(static_cast<DBBible::SearchScope>((static_cast<int>(ui->scope()) + 1) % 4)); });
  p.matchCase.button->onClick.push_back([ui] { ui->SetMatchCase(!ui->matchCase()); });
  ui->btWholeWords = p.wholeWords;
  ui->btAnyPart = p.anyPart;
  // The two word options exclude each other; a second tap goes back to word starts.
  p.wholeWords.button->onClick.push_back(
      [ui] { ui->SetWords(ui->words() == WordMatch::Whole ? WordMatch::Start : WordMatch::Whole); });
  p.anyPart.button->onClick.push_back(
      [ui] { ui->SetWords(ui->words() == WordMatch::AnyPart ? WordMatch::Start : WordMatch::AnyPart); });
  ui->btSearchText = p.searchText;
  p.searchText.button->onClick.push_back([ui] { ui->SetSearchSecond(!ui->searchSecond()); });
  return p.screen;
}

}  // namespace lectio
