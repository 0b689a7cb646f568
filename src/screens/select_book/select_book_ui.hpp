#pragma once
// The book picker: every book of the language by name; a choice moves the reader to chapter 1,
// verse 1 of that book. On the desktop, typing the first letters of a name brings that book
// into the middle of the list.
#include <string>

#include "screens/select_common/select_screen.hpp"

namespace lectio {

class SelectBookUI : public SelectScreen {
 public:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void Refill() override;

 protected:
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value) override;

 private:
  void ShowBook(int position);
  void Type(const std::string& key);

  // The letters typed so far (folded to lower case); forgotten after a pause.
  std::string typed_;
  double typedAt_ = -1;
};

}  // namespace lectio
