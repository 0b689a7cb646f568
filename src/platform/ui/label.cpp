/*
 * Turns marked-up text into laid-out glyphs and draws them. The setters store a value and mark
 * work as due; UpdateLayout does that work when a getter or Fill next asks for the result. It runs
 * in a fixed order: text is parsed into styled characters, those are laid out at the font size,
 * and the overflow mode then shrinks the font, cuts lines or resizes the widget. Parsing and
 * layout have separate dirty flags. Text handed over already styled skips the parser, so its
 * colours are themed while drawing instead.
 */
#include "platform/ui/label.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/text/glyph_cache.hpp"
#include "platform/ui/theme.hpp"

namespace lectio::ui {

using engine::Vec2;
using engine::Vec3;

namespace {

// Alpha is left out because the parser is given alpha 1 and Fill applies its own, so a fade costs
// no new parse.
bool SameRgb(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Keeps the first `lines` lines and what belongs to them.
void TruncateLines(text::TextLayout& l, size_t lines) {
  if (l.lines.size() <= lines) return;
  l.lines.resize(lines);
  // With two lines of height 20 kept, bottom is 40 and boxes starting at 40 or lower go. Zero
  // lines is handled apart because back() needs a line.
  const float bottom = lines == 0 ? 0 : l.lines.back().top + l.lines.back().height;
  // Relies on glyphs being stored in line order, so the end of the last kept line is the new end
  // of the array.
  l.glyphs.resize(lines == 0 ? 0 : l.lines.back().firstGlyph + l.lines.back().glyphCount);
  auto below = [bottom](const text::TextBox& b) { return b.y >= bottom; };
  l.underlines.erase(std::remove_if(l.underlines.begin(), l.underlines.end(), below), l.underlines.end());
  l.links.erase(std::remove_if(l.links.begin(), l.links.end(), below), l.links.end());
  float w = 0;
  for (auto& line : l.lines) w = std::max(w, line.width);
  l.width = w;
  l.height = bottom;
}

}  // namespace

Label::Label() { color_ = {1, 1, 1, 1}; }

void Label::Invalidate() {
  dirty_ = true;
  Repaint();
}

void Label::SetText(std::string text) {
  // Equal text is ignored unless the label holds styled text: there text_ is just its plain form,
  // and the styles must still be replaced.
  if (!styled_ && text == text_) return;
  text_ = std::move(text);
  styled_ = false;
  parsedDirty_ = true;
  Invalidate();
}

void Label::SetBackdrop(engine::Color page) {
  if (page == backdrop_) return;
  backdrop_ = page;
  // Styled text has no markup to parse again; a parse of text_ would lose its styles.
  parsedDirty_ = !styled_;
  MarkAsChanged();
}

void Label::SetStyledText(MarkupText styled) {
  // Must come before the move below, which empties styled.
  text_ = EncodeUtf8(styled.text);
  parsed_ = std::move(styled);
  styled_ = true;
  parsedDirty_ = false;
  Invalidate();
}

void Label::SetFontSize(int size) {
  size = std::clamp(size, 1, 1024);
  if (size == fontSize_) return;
  fontSize_ = size;
  Invalidate();
}

void Label::SetOverflow(Overflow o) {
  if (o == overflow_) return;
  overflow_ = o;
  Invalidate();
}

void Label::SetAlignment(Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  Invalidate();
}

void Label::SetLineSpacing(int spacingY) {
  if (spacingY == spacingY_) return;
  spacingY_ = spacingY;
  Invalidate();
}

void Label::SetSpacingX(int spacingX) {
  if (spacingX == spacingX_) return;
  spacingX_ = spacingX;
  Invalidate();
}

void Label::SetSupportEncoding(bool on) {
  if (on == encoding_) return;
  encoding_ = on;
  parsedDirty_ = !styled_;
  Invalidate();
}

void Label::SetLanguage(std::string lang) {
  if (lang == language_) return;
  language_ = std::move(lang);
  Invalidate();
}

void Label::SetMaxLineCount(int lines) {
  // Zero means no limit, and negative values are treated as zero.
  lines = std::max(0, lines);
  if (lines == maxLines_) return;
  maxLines_ = lines;
  Invalidate();
}

void Label::OnDisable() {
  Widget::OnDisable();
  layout_ = {};
  dirty_ = true;
}

void Label::MarkAsChanged() {
  Widget::MarkAsChanged();
  dirty_ = true;
}

text::Align Label::ResolvedAlign() const {
  switch (alignment_) {
    case Alignment::Left: return text::Align::Left;
    case Alignment::Center: return text::Align::Center;
    case Alignment::Right: return text::Align::Right;
    case Alignment::Automatic: break;
  }
  // The pivot's x is a fraction of the width from the left edge, so the text lines up on the side
  // the widget is anchored by.
  const float px = PivotOffset(pivot_).x;
  return px < 0.25f ? text::Align::Left : px > 0.75f ? text::Align::Right : text::Align::Center;
}

const MarkupText& Label::parsed() const {
  UpdateLayout();
  return parsed_;
}

const text::TextLayout& Label::layout() const {
  UpdateLayout();
  return layout_;
}

void Label::UpdateLayout() const {
  // A call arriving while a layout is under way returns at once instead of recursing.
  if (laying_) return;
  // A change of colour or palette alone parses again but can keep the layout, because glyphs refer
  // to their styles by index.
  if (!styled_ && (parsedDirty_ || !SameRgb(parsedColor_, color_) || parsedPalette_ != PaletteRevision())) {
    parsedColor_ = color_;
    parsedPalette_ = PaletteRevision();
    parsed_ = ParseMarkup(text_, {color_.r, color_.g, color_.b, 1}, encoding_);
    // The markup's colours are roles too; legible against the ink of the palette in force.
    for (TextStyle& style : parsed_.styles) style.color = Themed(style.color);
    if (backdrop_.a > 0) KeepColorsLegibleOn(parsed_, Themed(color_), Themed(backdrop_));
    else KeepColorsLegible(parsed_, Themed(color_));
    parsedDirty_ = false;
  }
  if (!dirty_) return;
  laying_ = true;
  auto* self = const_cast<Label*>(this);

  text::LayoutParams params;
  params.fontSize = fontSize_;
  // ResizeFreely passes 0 rather than the current width, since the width is taken from the result
  // further down.
  params.maxWidth = overflow_ == Overflow::ResizeFreely ? 0 : static_cast<float>(width_);
  params.spacingX = static_cast<float>(spacingX_);
  params.spacingY = static_cast<float>(spacingY_);
  params.align = ResolvedAlign();
  params.language = language_.empty() ? nullptr : language_.c_str();
  layout_ = text::Layout(parsed_, params);
  finalFontSize_ = fontSize_;

  if (overflow_ == Overflow::ShrinkContent) {
    auto fits = [&](const text::TextLayout& l) {
      // Too many lines counts as not fitting, so the font shrinks before any line is cut. The half
      // pixel absorbs rounding.
      const size_t lines = maxLines_ > 0 ? std::min<size_t>(l.lines.size(), maxLines_) : l.lines.size();
      return lines == l.lines.size() && l.height <= static_cast<float>(height_) + 0.5f &&
             l.width <= static_cast<float>(width_) + 0.5f;
    };
    if (!fits(layout_)) {
      // Largest size that fits, by bisection; size 1 is the floor even when it does not fit.
      int lo = 1, hi = fontSize_ - 1;
      text::TextLayout best;
      int bestSize = 1;
      bool found = false;
      // With a font size of 20 that does not fit, this tries 10; if that fits, 15; if that does
      // not, 12, and so on. It assumes that a size fits whenever a larger one does.
      while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        params.fontSize = mid;
        text::TextLayout l = text::Layout(parsed_, params);
        if (fits(l)) {
          best = std::move(l), bestSize = mid, found = true;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      if (!found) {
        params.fontSize = 1;
        best = text::Layout(parsed_, params);
      }
      layout_ = std::move(best);
      finalFontSize_ = bestSize;
    }
  }
  // Comes before the resizing below, so that the height is measured from the kept lines.
  if (maxLines_ > 0) TruncateLines(layout_, static_cast<size_t>(maxLines_));
  if (overflow_ == Overflow::ClampContent) {
    size_t keep = 0;
    // With a height of 50 and lines ending at 20, 40 and 60, two are kept. A first line that is
    // too tall leaves nothing.
    while (keep < layout_.lines.size() &&
           layout_.lines[keep].top + layout_.lines[keep].height <= static_cast<float>(height_) + 0.5f)
      ++keep;
    TruncateLines(layout_, keep);
  }

  bool resized = false;
  if (overflow_ == Overflow::ResizeHeight || overflow_ == Overflow::ResizeFreely) {
    // The 0.01 stops float noise from adding a pixel: 40.005 gives 40, not 41.
    const int h = std::max(kMinSize, static_cast<int>(std::ceil(layout_.height - 0.01f)));
    if (h != height_) self->height_ = h, resized = true;
  }
  if (overflow_ == Overflow::ResizeFreely) {
    const int w = std::max(kMinSize, static_cast<int>(std::ceil(layout_.width - 0.01f)));
    if (w != width_) self->width_ = w, resized = true;
  }
  // Both flags are cleared before the calls below, so that code they reach can read the finished
  // layout without starting another.
  dirty_ = false;
  laying_ = false;
  if (resized) {
    self->Repaint();
    if (autoResizeBoxCollider) self->ResizeCollider();
  }
}

Vec2 Label::printedSize() const {
  UpdateLayout();
  return {layout_.width, layout_.height};
}

int Label::finalFontSize() const {
  UpdateLayout();
  return finalFontSize_;
}

std::string Label::plainText() const {
  UpdateLayout();
  return EncodeUtf8(parsed_.text);
}

Vec2 Label::textOrigin() const {
  UpdateLayout();
  const Vec2 po = PivotOffset(pivot_);
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  const float left = -po.x * w, bottom = -po.y * h, top = bottom + h;
  float y = top;
  // The origin is the top left of the text in local space, y up. A bottom pivot rests the text on
  // the lower edge; a middle one centres it: height 50 and text height 20 put the top at 25 - 15 =
  // 10.
  if (po.y < 0.25f) y = bottom + layout_.height;
  else if (po.y < 0.75f) y = top - std::round((h - layout_.height) * 0.5f);
  return {left, y};
}

std::string Label::GetUrlAtPosition(Vec3 worldPoint) const {
  UpdateLayout();
  if (layout_.links.empty()) return {};
  const Vec3 local = gameObject().InverseTransformPoint(worldPoint);
  const Vec2 o = textOrigin();
  // Layout coordinates run down from the top of the text, hence the flipped y.
  const float tx = local.x - o.x, ty = o.y - local.y;
  // The space between two lines belongs half to each, so a touch between the lines of a link
  // still finds it.
  const float gap = static_cast<float>(spacingY_) * 0.5f;
  for (const auto& box : layout_.links) {
    if (tx >= box.x && tx <= box.x + box.w && ty >= box.y - gap && ty <= box.y + box.h + gap)
      return parsed_.links[static_cast<size_t>(box.index)];
  }
  return {};
}

void Label::Fill(DrawList& out, float alpha) {
  UpdateLayout();
  if (layout_.glyphs.empty() && layout_.underlines.empty()) return;
  const float scale = gameObject().worldScale().x;
  // The scale is a divisor below, so zero must not get past here.
  if (scale <= 0) return;
  const Vec2 o = textOrigin();
  const Vec3 world = gameObject().TransformPoint({o.x, o.y, 0});
  // World space has its origin at the screen centre with y up, the screen at the top left with y
  // down: on 1000 by 600, world (100, 50) becomes (600, 250).
  const float ox = out.screenWidth() * 0.5f + world.x;
  const float oy = out.screenHeight() * 0.5f - world.y;

  // Only lines that meet the screen and the clip are drawn.
  ScreenRect view{0, 0, out.screenWidth(), out.screenHeight()};
  if (const ScreenRect* clip = out.currentClip()) view = view.Intersect(*clip);
  if (view.w <= 0 || view.h <= 0) return;
  // The visible range is brought back into layout units, so lines can be compared unscaled.
  const float yMin = (view.y - oy) / scale, yMax = (view.y + view.h - oy) / scale;
  const auto& lines = layout_.lines;
  // The binary search needs lines sorted from top to bottom; it finds the first whose lower edge
  // reaches the view.
  auto first = std::lower_bound(lines.begin(), lines.end(), yMin,
                                [](const text::TextLine& l, float y) { return l.top + l.height < y; });

  text::GlyphCache& cache = text::GlyphCache::Get();
  const int size = finalFontSize_;
  const float ulThickness = std::max(1.0f, std::round(static_cast<float>(size) * scale / 16.0f));
  for (auto it = first; it != lines.end() && it->top <= yMax; ++it) {
    for (uint32_t gi = it->firstGlyph; gi < it->firstGlyph + it->glyphCount; ++gi) {
      const text::PlacedGlyph& g = layout_.glyphs[gi];
      // Glyphs are fetched at their size on screen, so the image is drawn unscaled and just its
      // position is multiplied by the scale.
      const int px = std::max(1, static_cast<int>(std::lround(g.size * scale)));
      const text::CachedGlyph& cg = cache.Glyph(g.face, px, g.cp);
      if (!cg.page) continue;
      // Parsed colours were themed in UpdateLayout and must not be themed twice; styled ones are
      // stored as given.
      engine::Color c = styled_ ? Themed(parsed_.styles[g.style].color) : parsed_.styles[g.style].color;
      c.a = alpha;
      const ScreenRect dst{std::round(ox + g.x * scale + cg.offsetX), std::round(oy + g.baseline * scale + cg.offsetY),
                           cg.src.w, cg.src.h};
      out.AddImage(cg.page, cg.src, dst, c);
    }
  }
  // Distance from the top of the line to the underline, in layout units: at size 50 it lies 4
  // below the baseline, and at least 1 at small sizes.
  const float ulOffset = text::BaselineFor(size) + std::max(1.0f, std::round(size * 0.08f));
  for (const auto& u : layout_.underlines) {
    if (u.y + u.h < yMin || u.y > yMax) continue;
    engine::Color c = parsed_.styles[static_cast<size_t>(u.index)].color;
    if (styled_) c = Themed(c);
    c.a = alpha;
    out.AddRect(
        {std::round(ox + u.x * scale), std::round(oy + (u.y + ulOffset) * scale), std::round(u.w * scale), ulThickness},
        c);
  }
}

}  // namespace lectio::ui
