/*
 * Builds a chapter picker by handing the chapter screen, grid row and slot types to the shared
 * number-picker template, where `columns` sets both the grid scale and the slots per row.
 */
#include "screens/select_chapter/select_chapter_layout.hpp"

#include "screens/main/main_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_common/picker_sheet.hpp"

namespace lectio {

SelectChapterUI* BuildSelectChapterUI(engine::Engine& e, engine::GameObject* set, const std::string& name, int columns,
                                      MainUI* ui, int depth) {
  return picker::BuildNumberPicker<SelectChapterUI, SelectChapterUIScrollInven, SelectChapterUIScrollItem>(
      e, set, name, columns, ui, depth);
}

}  // namespace lectio
