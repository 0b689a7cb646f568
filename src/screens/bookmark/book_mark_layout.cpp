/*
 * Builds the marks screen from the shared page card, attaches a BookMarkUI to it and connects the
 * three filter buttons to that object.
 */
#include "screens/bookmark/book_mark_layout.hpp"

#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/main_ui.hpp"

namespace lectio {

using engine::GameObject;

GameObject* BuildBookMarkScreen(engine::Engine& e, GameObject* set, const char* name, bool portrait, MainUI* mainUI,
                                int depth, const OpenVerse& openVerse) {
  PageParts p = BuildPageCard(e, set, name, portrait, depth, false, openVerse, true);
  BookMarkUI* ui = Attach<BookMarkUI>(p, mainUI);
  ui->btKind = p.kind;
  ui->btColour = p.colour;
  ui->btOrder = p.order;
  // The handlers capture `ui` as a bare pointer, so it must live as long as these buttons can be
  // clicked.
  p.kind.button->onClick.push_back([ui] { ui->OnClick_Kind(); });
  p.colour.button->onClick.push_back([ui] { ui->OnClick_Colour(); });
  p.order.button->onClick.push_back([ui] { ui->OnClick_Order(); });
  return p.screen;
}

}  // namespace lectio
