#pragma once
// The reading place beside the marks' sync, on the UI thread: tells the sync where the reader
// reads (by reference place), and offers a later place read on another device as a notice; a
// tap on it goes there.
#include <optional>

#include "store/verse_identity.hpp"

namespace lectio {

namespace engine {
class Engine;
}

class PlaceOffer {
 public:
  // Each frame while the reader's screen is up.
  void Frame(engine::Engine& engine);

 private:
  std::optional<VersePlace> own_;  // the stored place last told, in the shown text's numbering
};

}  // namespace lectio
