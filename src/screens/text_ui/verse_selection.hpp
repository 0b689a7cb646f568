#pragma once
// The verses the reader has selected: rows of the shown text's verse list from an anchor (the
// verse first chosen) to a focus (the one Shift+click or Shift+arrow reached last), both ends
// kept in one book. One verse is a place to extend from, not yet a range.
#include <algorithm>

namespace lectio {

class VerseSelection {
 public:
  bool empty() const { return anchor_ < 0; }
  // More than one verse.
  bool isRange() const { return anchor_ >= 0 && anchor_ != focus_; }
  int first() const { return std::min(anchor_, focus_); }
  int last() const { return std::max(anchor_, focus_); }
  int anchor() const { return anchor_; }
  int focus() const { return focus_; }
  bool Contains(int row) const { return isRange() && row >= first() && row <= last(); }
  // How often the selection changed: views draw it again when this moves.
  unsigned revision() const { return revision_; }

  // A plain choice of one verse: the new anchor.
  void Set(int row) { Change(row, row); }
  // The focus moves to `row`; with no anchor yet, `from` becomes it (or `row` itself when
  // `from` is none).
  void ExtendTo(int row, int from = -1) {
    if (row < 0) return;
    if (anchor_ < 0) anchor_ = from >= 0 ? from : row;
    Change(anchor_, row);
  }
  void Clear() { Change(-1, -1); }

 private:
  void Change(int anchor, int focus) {
    if (anchor == anchor_ && focus == focus_) return;
    anchor_ = anchor;
    focus_ = anchor < 0 ? -1 : focus;
    ++revision_;
  }
  int anchor_ = -1, focus_ = -1;
  unsigned revision_ = 0;
};

}  // namespace lectio
