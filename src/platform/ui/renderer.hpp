#pragma once
// What a drawing backend offers the toolkit: draw one frame's list, show it, read it back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/ui/draw_list.hpp"

namespace lectio::ui {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the list over a cleared target (not yet shown).
  virtual void Render(const DrawList& list, engine::Color clear) = 0;
  // The same, where the target still shows `previous`: a backend that keeps its target may
  // redraw only where the two lists differ (Present then shows only that).
  virtual void RenderChanges(const DrawList& list, engine::Color clear, const DrawList& previous) {
    (void)previous;
    Render(list, clear);
  }
  // Shows what was drawn.
  virtual void Present() = 0;
  // The drawn target as straight-alpha ARGB8888 rows, top row first; false when unreadable.
  virtual bool ReadPixels(std::vector<uint32_t>* argb, int* width, int* height) = 0;
  virtual int outputWidth() const = 0;
  virtual int outputHeight() const = 0;
  virtual bool software() const = 0;
  virtual std::string name() const = 0;
};

}  // namespace lectio::ui
