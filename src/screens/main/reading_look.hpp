#pragma once
// The reading text's stored look (face and line spacing) on its labels: the verse rows, the
// chapter text and the two texts' rows.
#include <string>

namespace lectio::ui {
class Label;
}

namespace lectio::reading_look {

// The chapter text's and the two-text rows' gap between lines at the spacing 1.0; the verse
// rows', and their partner's.
inline constexpr int kChapterGap = 12, kVerseGap = 10, kPartnerGap = 8;

// The face a text of the font language `lang` is read in: the serif faces when chosen.
std::string Face(const std::string& lang);
// The gap between lines at `fontSize` for the stored spacing, from the gap at 1.0.
int LineGap(int baseGap, int fontSize);
// Both on `label`, for its font size now.
void Apply(ui::Label* label, const std::string& lang, int baseGap);

}  // namespace lectio::reading_look
