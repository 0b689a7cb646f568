#pragma once
// What the two paged text screens (the keyword search and the bookmark list) share: the parts of
// their card, the page they show, and the buttons and keys that page it.
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/input.hpp"
#include "screens/kit/ui_kit.hpp"

namespace lectio {

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

class MainUI;

class PagedScreen : public engine::Component {
 public:
  static constexpr int _pageCount = 30;

  engine::Ref<MainUI> mianUI;
  engine::Ref<ui::ScrollView> scrollView;
  engine::Ref<ui::Label> lbTitle, lbClose;
  engine::Ref<ui::Label> lbContents;
  engine::Ref<ui::Label> lbPageState;
  kit::ButtonParts btPrePage{}, btNextPage{};  // dimmed when there is no page that way

  // One page on / back, when there is one that way.
  void OnClick_NextPage();
  void OnClick_PrePage();
  virtual void OnClick_Close();

  int curPage() const { return CurPage; }
  int allPage() const { return AllPage; }

 protected:
  // Shows the page `CurPage` again, after it moved.
  virtual void ShowPage() = 0;
  // `text` as the page of `count` entries in all: the page label, "current / total", the page
  // buttons, and the view back at the top when `toTop`.
  void ShowPageText(const std::string& text, int count, bool toTop);
  // PageUp / PageDown (without Ctrl) page on the desktop; Down and Up choose an entry of the
  // page and Enter opens it, while no text field has the keyboard. False for any other key.
  bool PageKey(const engine::KeyEvent& key);

  int CurPage = 0;
  int AllPage = 0;

 private:
  // The verses the page links to, in reading order, each once.
  std::vector<std::string> PageEntries() const;
  bool ChooseKey(const engine::KeyEvent& key);
  // The mark at the start of the chosen entry's line, the entry scrolled into sight.
  void ShowChosen();

  int chosen_ = -1;  // index into PageEntries(); -1 while none is chosen
  engine::Ref<engine::GameObject> chosenMark_;
};

}  // namespace lectio
