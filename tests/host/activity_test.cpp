// The host's activity: the UI-thread queue and intents nothing handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.hpp"
#include "platform/host/activity.hpp"

namespace lectio::host {
namespace {

TEST(ActivityTest, UiThreadTasksRunInOrderAndWhatTheyPostWaitsForTheNextRound) {
  Activity& activity = Activity::Current();
  std::vector<std::string> ran;
  activity.runOnUiThread([&] { ran.push_back("a"); });
  activity.runOnUiThread([&] {
    ran.push_back("b");
    // Queued while a round is running, so c must wait for the next one. A queue drained until
    // empty would run it at once, and a task that reposts itself would then never let the round
    // end.
    activity.runOnUiThread([&] { ran.push_back("c"); });
  });
  EXPECT_TRUE(ran.empty());  // posting never runs anything
  // The tasks hold the test's locals by reference, so both rounds must run before the test
  // returns.
  activity.RunUiThreadTasks();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
  activity.RunUiThreadTasks();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ActivityTest, AnIntentNothingHandlesStartsNothing) {
  engine::LogCapture log;
  Intent view;
  view.setAction("android.intent.action.VIEW").setType("text/html").putExtra(Intent::EXTRA_TEXT, "x");
  EXPECT_FALSE(Activity::Current().startActivity(view));
  EXPECT_EQ(Activity::Current().runningPrograms(), 0u);
  // Exactly one line: a second message about the same intent would fail here too.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
  EXPECT_EQ(view.getStringExtra(Intent::EXTRA_SUBJECT), "");  // absent extras read as empty
  // An unknown service name gives null, so callers have to test the pointer.
  EXPECT_EQ(Activity::Current().getSystemService("vibrator"), nullptr);
}

}  // namespace
}  // namespace lectio::host
