#include "screens/bookmark/book_mark_layout.hpp"

#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/main_ui.hpp"

namespace lectio {

using engine::GameObject;

GameObject* BuildBookMarkScreen(engine::Engine& e, GameObject* set, const char* name, bool portrait, MainUI* mainUI,
                                int depth, const OpenVerse& openVerse) {
  PageParts p = BuildPageCard(e, set, name, portrait, depth, false, openVerse);
  Attach<BookMarkUI>(p, mainUI);
  return p.screen;
}

}  // namespace lectio
