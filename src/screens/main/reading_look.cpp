#include "screens/main/reading_look.hpp"

#include <cmath>

#include "platform/ui/label.hpp"
#include "platform/ui/text/font_library.hpp"
#include "store/reader_settings.hpp"

namespace lectio::reading_look {

std::string Face(const std::string& lang) {
  return ReaderSettings::ReadingFont() == "serif" ? ui::text::FontLibrary::SerifFaces(lang) : lang;
}

int LineGap(int baseGap, int fontSize) {
  // The extra share of a line's height: 1.2 adds a fifth of the font's size between lines.
  const int percent = ReaderSettings::LineSpacing();
  return baseGap + static_cast<int>(std::lround(static_cast<double>(fontSize) * (percent - 100) / 100.0));
}

void Apply(ui::Label* label, const std::string& lang, int baseGap) {
  if (!label) return;
  label->SetLanguage(Face(lang));
  label->SetLineSpacing(LineGap(baseGap, label->fontSize()));
}

}  // namespace lectio::reading_look
