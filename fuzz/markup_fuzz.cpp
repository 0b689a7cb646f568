// Label text: the inline markup parser, then line layout of what it gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_support.hpp"
#include "platform/ui/markup.hpp"
#include "platform/ui/text/font_library.hpp"
#include "platform/ui/text/layout.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Without a font every advance is 0 and line breaking is never reached.
  if (!ui::text::FontLibrary::Get().ok()) {
    std::fprintf(stderr, "fuzz_markup: no usable font (%s)\n", ui::text::FontLibrary::Get().error().c_str());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool encoding = in.ConsumeBool();
  ui::text::LayoutParams params;
  // The sizes a label is drawn at; each new one loads font metrics, so keep to a few.
  static constexpr int kSizes[] = {0, 1, 9, 16, 24, 48};
  params.fontSize = in.PickValueInArray(kSizes);
  params.maxWidth = static_cast<float>(in.ConsumeIntegralInRange(-10, 1200));
  params.spacingX = static_cast<float>(in.ConsumeIntegralInRange(-8, 8));
  params.spacingY = static_cast<float>(in.ConsumeIntegralInRange(-8, 8));
  params.align = in.PickValueInArray({ui::text::Align::Left, ui::text::Align::Center, ui::text::Align::Right});
  static constexpr const char* kLanguages[] = {nullptr, "en", "ja", "ko", "zh"};
  params.language = in.PickValueInArray(kLanguages);
  const std::string text = in.ConsumeRemainingBytesAsString();

  const ui::MarkupText mt = ui::ParseMarkup(text, {1, 1, 1, 1}, encoding);
  FUZZ_CHECK(mt.style.size() == mt.text.size());
  for (uint16_t s : mt.style) FUZZ_CHECK(s < mt.styles.size());
  for (const ui::TextStyle& st : mt.styles) FUZZ_CHECK(st.link >= -1 && st.link < static_cast<int>(mt.links.size()));
  if (encoding) FUZZ_CHECK(ui::StripMarkup(text) == ui::EncodeUtf8(mt.text));
  // Decoding what was encoded gives the same characters (invalid bytes became U+FFFD already).
  FUZZ_CHECK(ui::DecodeUtf8(ui::EncodeUtf8(mt.text)) == mt.text);

  const ui::text::TextLayout layout = ui::text::Layout(mt, params);
  for (const ui::text::TextLine& line : layout.lines) {
    FUZZ_CHECK(line.firstGlyph + line.glyphCount <= layout.glyphs.size());
    FUZZ_CHECK(line.firstChar + line.charCount <= mt.text.size());
  }
  for (const ui::text::PlacedGlyph& g : layout.glyphs) FUZZ_CHECK(g.style < mt.styles.size());
  for (const ui::text::TextBox& box : layout.links)
    FUZZ_CHECK(box.index >= 0 && box.index < static_cast<int>(mt.links.size()));
  for (const ui::text::TextBox& box : layout.underlines)
    FUZZ_CHECK(box.index >= 0 && box.index < static_cast<int>(mt.styles.size()));
  return 0;
}
