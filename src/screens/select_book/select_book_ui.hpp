#pragma once
// The book picker: every book of the language by name; a choice moves the reader to chapter 1,
// verse 1 of that book and opens the chapter picker (closing it stays there). On the desktop,
// typing the first letters of a name, in the language's own script or as an abbreviation or
// English name, marks that book and brings it into the middle of the list.
#include <string>

#include "screens/select_common/select_screen.hpp"

namespace lectio {

class SelectBookUI : public SelectScreen {
 public:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void Refill() override;
  void OnDisable() override;
  // What has been typed so far (with the input method's composition); forgotten after a pause.
  const std::string& typed() const { return typed_; }

 protected:
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value) override;
  int PositionCount() const override;
  void Choose(int position) override;

 private:
  void ShowBook(int position);
  void Type(const std::string& text);
  void Find();
  // Moves the reader to a verse-list row, closes the picker and opens the chapter picker.
  void JumpTo(int row);

  std::string typed_;
  std::string composing_;
  double typedAt_ = -1;
};

}  // namespace lectio
