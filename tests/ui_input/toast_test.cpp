#include <gtest/gtest.h>

#include <optional>

#include "platform/host/native_dialog.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/toast.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

TEST(Toast, TimesOutWithNoAndATapAnswersYes) {
  UIScene s;
  std::vector<bool> answers;
  host::NativeDialog::ShowMessage("Add HightLight", [&](bool yes) { answers.push_back(yes); });
  Toast* t = Toast::Showing(s.engine);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "Add HightLight");
  EXPECT_EQ(t->gameObject().parent(), s.root);
  s.Frame(110);
  EXPECT_TRUE(answers.empty());  // 1.83 s: still showing, nothing blocked meanwhile
  s.Frame(12);
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  EXPECT_EQ(Toast::Showing(s.engine), nullptr);

  // Tap the toast where it stands (near the bottom of the screen).
  Toast::Show(s.engine, "Success Copy", [&](bool yes) { answers.push_back(yes); });
  s.Frame();
  const engine::Rect r = Toast::Showing(s.engine)->gameObject().GetComponent<BoxCollider>()->WorldRect();
  EXPECT_LT(r.y, -300);
  s.Down({r.x + r.width / 2, r.y + r.height / 2});
  s.Up({r.x + r.width / 2, r.y + r.height / 2});
  s.Frame();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  s.Frame(200);
  EXPECT_EQ(answers.size(), 2u);  // answered once only
}

// The application's translator turns every toast into the user's language, the toolkit's own
// English messages included; without one a text is shown as given.
TEST(Toast, ATranslatorTurnsEveryTextShown) {
  UIScene s;
  Toast::SetTranslator([](const std::string& text) { return "<" + text + ">"; });
  Toast::Show(s.engine, "Nothing to paste", {});
  EXPECT_EQ(Toast::Showing(s.engine)->text(), "<Nothing to paste>");
  Toast::SetTranslator({});
  Toast::Show(s.engine, "Nothing to paste", {});
  EXPECT_EQ(Toast::Showing(s.engine)->text(), "Nothing to paste");
}

TEST(Toast, ANewerMessageReplacesTheOldOne) {
  UIScene s;
  std::vector<std::string> heard;
  Toast::Show(s.engine, "one", [&](bool yes) { heard.push_back(std::string("one:") + (yes ? "yes" : "no")); });
  Toast::Show(s.engine, "two", [&](bool yes) { heard.push_back(std::string("two:") + (yes ? "yes" : "no")); });
  EXPECT_EQ(heard, (std::vector<std::string>{"one:no"}));
  EXPECT_EQ(Toast::Showing(s.engine)->text(), "two");
}

}  // namespace
}  // namespace lectio::ui::testing
