#pragma once
// The reading text's stored look (face and line spacing, from the reader's model) on its
// labels: the verse rows, the chapter text and the two texts' rows.
#include <string>

#include "platform/ui/theme.hpp"

namespace lectio::ui {
class Label;
}

namespace lectio {
class ReaderModel;
namespace engine {
class GameObject;
}
}  // namespace lectio

namespace lectio::reading_look {

// The chapter text's and the two-text rows' gap between lines at the spacing 1.0; the verse
// rows', and their partner's.
inline constexpr int kChapterGap = ui::kTheme.type.chapterLines, kVerseGap = ui::kTheme.type.verseLines,
                     kPartnerGap = ui::kTheme.type.partnerLines;

struct Look {
  bool serif = false;
  int spacing = 100;  // percent
};
Look Of(const ReaderModel& model);
// The look of the reader `object` is part of (on its object or above); the default outside one.
Look For(const engine::GameObject& object);

// The face a text of the font language `lang` is read in: the serif faces when chosen.
std::string Face(const std::string& lang, const Look& look);
// The gap between lines at `fontSize` for the spacing, from the gap at 1.0.
int LineGap(int baseGap, int fontSize, const Look& look);
// Both on `label`, for its font size now.
void Apply(ui::Label* label, const std::string& lang, int baseGap, const Look& look);

}  // namespace lectio::reading_look
