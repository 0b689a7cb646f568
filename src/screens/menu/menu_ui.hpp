#pragma once
// The menu: the language's menu entries as a short list. The first two rows choose the reading
// mode (verse pager, whole chapter), the third opens the bookmark list.
#include "screens/select_common/select_screen.hpp"

namespace lectio {

class BookMarkUI;

class MenuUI : public SelectScreen {
 public:
  // The portrait and landscape bookmark lists; both open from either menu.
  engine::Ref<BookMarkUI> BookMarkUI_V, BookMarkUI_H;

  void Start() override;
  void OnEnable() override;
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value) override;

 private:
  void CloseAndRefreshReader();
};

}  // namespace lectio
