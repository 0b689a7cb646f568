/*
 * Turns the reader's stored look into a font face and a line gap. Callers get a Look from the
 * model or from an object's place under the reader, then pass it to the helpers.
 */
#include "screens/main/reading_look.hpp"

#include <cmath>

#include "platform/ui/label.hpp"
#include "platform/ui/text/font_library.hpp"
#include "screens/main/main_ui.hpp"
#include "store/reader_model.hpp"

namespace lectio::reading_look {

Look Of(const ReaderModel& model) { return {model.serifReading(), model.lineSpacing()}; }

Look For(const engine::GameObject& object) {
  const MainUI* reader = object.GetComponentInParent<MainUI>();
  return reader ? Of(reader->Model()) : Look{};
}

std::string Face(const std::string& lang, const Look& look) {
  return look.serif ? ui::text::FontLibrary::SerifFaces(lang) : lang;
}

// Size 30 at 120 percent adds 6 to the base gap; below 100 the gap shrinks.
int LineGap(int baseGap, int fontSize, const Look& look) {
  // The extra share of a line's height: 1.2 adds a fifth of the font's size between lines.
  return baseGap + static_cast<int>(std::lround(static_cast<double>(fontSize) * (look.spacing - 100) / 100.0));
}

// The gap depends on the font size, so call this again after changing it.
void Apply(ui::Label* label, const std::string& lang, int baseGap, const Look& look) {
  if (!label) return;
  label->SetLanguage(Face(lang, look));
  label->SetLineSpacing(LineGap(baseGap, label->fontSize(), look));
}

}  // namespace lectio::reading_look
