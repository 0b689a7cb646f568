#pragma once
// A screen-style row component for tests: listens to its list's row notification from its start,
// keeps what its row shows, and writes every notification it hears into a shared journal.
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio::testing {

struct Heard {
  ItemEventType type;
  int index;
  bool operator==(const Heard&) const = default;
};

struct Journal {
  std::vector<Heard> heard;  // as heard by the first row only, so each notification counts once
  int refreshes = 0;
  int starts = 0;
};

class RowProbe : public engine::Component {
 public:
  explicit RowProbe(std::shared_ptr<Journal> j) : journal(std::move(j)) {}

  void Start() override {
    ++journal->starts;
    item = gameObject().GetComponent<UIInfiniteScrollItem>();
    if (!item) return;
    listener = ItemNotifyCallback(
        [this](ItemEventType t, int i) {
          if (item->itemNumber == 0) journal->heard.push_back({t, i});
          if (t == ItemEventType::Start && i == item->itemDataIndex) Refresh();
        },
        this);
    item->AddEvent(listener);
    Refresh();
  }
  void Refresh() {
    shown = item->itemDataIndex;
    ++journal->refreshes;
  }

  std::shared_ptr<Journal> journal;
  UIInfiniteScrollItem* item = nullptr;
  ItemNotifyCallback listener;
  int shown = -1;
};

}  // namespace lectio::testing
