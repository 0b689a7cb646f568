/*
 * Builds the verse picker by giving the shared number-picker builder this picker's screen, row and
 * slot types; the arguments pass through unchanged, and the result is the new screen.
 */
#include "screens/select_verse/select_verse_layout.hpp"

#include "screens/main/main_ui.hpp"
#include "screens/select_common/picker_sheet.hpp"
#include "screens/select_verse/select_verse_ui.hpp"

namespace lectio {

SelectVerseUI* BuildSelectVerseUI(engine::Engine& e, engine::GameObject* set, const std::string& name, int columns,
                                  MainUI* ui, int depth) {
  return picker::BuildNumberPicker<SelectVerseUI, SelectVerseUIScrollBag, SelectVerseUIScrollItem>(e, set, name,
                                                                                                   columns, ui, depth);
}

}  // namespace lectio
