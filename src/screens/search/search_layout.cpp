#include "screens/search/search_layout.hpp"

#include "screens/main/main_ui.hpp"
#include "screens/search/search_ui.hpp"
#include "store/db_bible_manager_strings.hpp"

namespace lectio {

using engine::GameObject;

GameObject* BuildSearchScreen(engine::Engine& e, GameObject* set, const char* name, bool portrait, MainUI* mainUI,
                              int depth, OpenVerse openVerse) {
  PageParts p = BuildPageCard(e, set, name, portrait, depth, true, openVerse);
  auto* ui = Attach<SearchUI>(p, mainUI);
  ui->lbKeywordForSearch = p.keyword;
  // The scene's keyword text: the prompt, so the first opening finds nothing.
  p.keyword->ShowPrompt(DBBibleManagerStrings::GetTitle_OfSearchKeyUI());
  p.keyword->onSubmit = [ui] { ui->OnClick_Search(); };
  p.search.button->onClick.push_back([ui] { ui->OnClick_Search(); });
  return p.screen;
}

}  // namespace lectio
