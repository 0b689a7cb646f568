#pragma once
// The host's application services, in the shape mobile platforms give them: the current
// activity, intents (action, type, text extras) and starting an activity for one, a task queue
// for the UI thread, and the clipboard service.
//
// Desktop backends:
// - The UI thread is the main thread: runOnUiThread queues the task and the host runs the queue
//   after each frame (RunUiThreadTasks); whoever posts never waits for it.
// - The clipboard is the toolkit's (ui::Clipboard): the desktop's in a window.
// - ACTION_SEND of "text/plain" hands subject and text to the program in LECTIO_SHARE_COMMAND,
//   else to xdg-email, as `PROGRAM --subject SUBJECT --body TEXT`: an argument vector, never a
//   shell, so nothing in the text can change what runs. The program is not waited for; it is
//   reaped after a later frame. With no program to start, the text goes to the clipboard and a
//   message says so.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lectio::host {

class Intent {
 public:
  static constexpr std::string_view ACTION_SEND = "android.intent.action.SEND";
  static constexpr std::string_view EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  static constexpr std::string_view EXTRA_TEXT = "android.intent.extra.TEXT";

  Intent& setAction(std::string_view action);
  Intent& setType(std::string_view type);
  Intent& putExtra(std::string_view key, std::string_view value);
  const std::string& getAction() const { return action_; }
  const std::string& getType() const { return type_; }
  // Empty when the extra is absent.
  std::string getStringExtra(std::string_view key) const;

 private:
  std::string action_, type_;
  std::map<std::string, std::string, std::less<>> extras_;
};

class ClipData {
 public:
  static ClipData newPlainText(std::string_view label, std::string_view text);
  const std::string& label() const { return label_; }
  const std::string& text() const { return text_; }

 private:
  std::string label_, text_;
};

class ClipboardManager {
 public:
  void setPrimaryClip(const ClipData& clip);
  // The clipboard's text now (empty when it holds none).
  std::string primaryText() const;
};

class Activity {
 public:
  static constexpr std::string_view CLIPBOARD_SERVICE = "clipboard";

  // The process's one activity.
  static Activity& Current();

  // Queues `task` for the UI thread; returns at once.
  void runOnUiThread(std::function<void()> task);
  // Starts what handles `intent`; false when nothing could (a send then falls back as above).
  bool startActivity(const Intent& intent);
  // What a share that falls back to the clipboard says; the caller gives it in the user's language.
  void setNoShareHandlerMessage(std::string message) { noShareHandler_ = std::move(message); }
  // The named service; null for a name the host does not offer.
  ClipboardManager* getSystemService(std::string_view name);

  // Host side, after each frame: runs the tasks queued so far (not those they queue) and reaps
  // the programs started for intents that have ended.
  void RunUiThreadTasks();
  // Programs started for intents and not yet reaped.
  size_t runningPrograms() const { return children_.size(); }

 private:
  bool Share(const std::string& subject, const std::string& text);
  void Reap();

  std::mutex tasksMutex_;
  std::vector<std::function<void()>> tasks_;
  std::vector<int> children_;
  ClipboardManager clipboard_;
  std::string noShareHandler_ = "No app to share with: the text is on the clipboard";
};

// Starts `argv[0]` (a path, or a name looked up on PATH) with `argv` and the process's
// environment, stdin from /dev/null, without a shell and without waiting; stdout goes to
// `stdoutFd` when one is given. The process id, or -1 when it could not be started.
int SpawnProgram(const std::vector<std::string>& argv, int stdoutFd = -1);
// The full path of a program name on PATH (a name with a '/' is checked as it stands); empty
// when there is no such executable file.
std::string FindProgram(std::string_view name);

}  // namespace lectio::host
