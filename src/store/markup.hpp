#pragma once
// The inline markup of the toolkit's text labels, as far as plain-text output needs it.
#include <string>
#include <string_view>

namespace lectio {

// Removes the label markup: colours ([RRGGBB], [RRGGBBAA], [-]), [b] [i] [u] [s] [c] [sub] [sup]
// and their closing tags, and links ([url=...], [/url]), keeping the linked text. Any other
// bracketed text, such as a reference "[Genesis 1:1]", is kept as it stands.
std::string StripMarkup(std::string_view text);

}  // namespace lectio
