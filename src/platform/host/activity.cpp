/*
 * Carries out the activity services on a desktop: queued UI tasks, the clipboard, and sharing text
 * through another program. startActivity accepts only a plain-text send and passes it to Share,
 * which finds a program, spawns it and remembers its process id, or falls back to the clipboard
 * and a dialog. RunUiThreadTasks must be called regularly, since it both drains the queue and
 * reaps those processes. Only the task queue is guarded by a mutex; the list of children is not,
 * so sharing and reaping belong on the same thread.
 */
#include "platform/host/activity.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/engine/log.hpp"
#include "platform/host/native_dialog.hpp"
#include "platform/ui/clipboard.hpp"

extern char** environ;

namespace lectio::host {
namespace {

constexpr std::string_view kPlainText = "text/plain";

bool IsExecutableFile(const std::string& path) {
  // Directories usually pass the X_OK test too, hence the check for a regular file.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Intent& Intent::setAction(std::string_view action) {
  action_ = action;
  return *this;
}

Intent& Intent::setType(std::string_view type) {
  type_ = type;
  return *this;
}

Intent& Intent::putExtra(std::string_view key, std::string_view value) {
  extras_[std::string(key)] = value;
  return *this;
}

std::string Intent::getStringExtra(std::string_view key) const {
  auto it = extras_.find(key);
  return it == extras_.end() ? std::string() : it->second;
}

ClipData ClipData::newPlainText(std::string_view label, std::string_view text) {
  ClipData clip;
  clip.label_ = label;
  clip.text_ = text;
  return clip;
}

void ClipboardManager::setPrimaryClip(const ClipData& clip) { ui::Clipboard::SetText(clip.text()); }

std::string ClipboardManager::primaryText() const { return ui::Clipboard::GetText(); }

Activity& Activity::Current() {
  static Activity activity;
  return activity;
}

void Activity::runOnUiThread(std::function<void()> task) {
  if (!task) return;
  std::lock_guard lock(tasksMutex_);
  tasks_.push_back(std::move(task));
}

void Activity::RunUiThreadTasks() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(tasksMutex_);
    // Swapping the queue out lets the tasks run without the lock. A task may therefore post
    // another one without deadlock, and that one waits for the next call.
    due.swap(tasks_);
  }
  for (auto& task : due) task();
  Reap();
}

ClipboardManager* Activity::getSystemService(std::string_view name) {
  return name == CLIPBOARD_SERVICE ? &clipboard_ : nullptr;
}

bool Activity::startActivity(const Intent& intent) {
  if (intent.getAction() == Intent::ACTION_SEND && intent.getType() == kPlainText)
    return Share(intent.getStringExtra(Intent::EXTRA_SUBJECT), intent.getStringExtra(Intent::EXTRA_TEXT));
  engine::Log::Warning("No activity handles " + intent.getAction() + " of type " + intent.getType());
  return false;
}

bool Activity::Share(const std::string& subject, const std::string& text) {
  std::string program;
  // A command that is set but cannot be found does not fall through to xdg-email; the share goes
  // to the clipboard instead. An empty value counts as unset.
  if (const char* command = std::getenv("LECTIO_SHARE_COMMAND"); command && *command) {
    program = FindProgram(command);
    if (program.empty()) engine::Log::Warning(std::string("LECTIO_SHARE_COMMAND is not a program: ") + command);
  } else {
    program = FindProgram("xdg-email");
  }
  if (!program.empty()) {
    // The program is already a path containing a slash, so the lookup inside SpawnProgram just
    // checks it again and does not search PATH.
    const int pid = SpawnProgram({program, "--subject", subject, "--body", text});
    if (pid > 0) {
      children_.push_back(pid);
      return true;
    }
  }
  clipboard_.setPrimaryClip(ClipData::newPlainText("simple text", text));
  NativeDialog::ShowMessage(noShareHandler_);
  return false;
}

void Activity::Reap() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD means the process is no longer ours to wait for, so its id is dropped too; a result
    // of 0 means it is still running and stays listed.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

std::string FindProgram(std::string_view name) {
  if (name.empty()) return {};
  const std::string n(name);
  if (n.find('/') != std::string::npos) return IsExecutableFile(n) ? n : std::string();
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    // Without a colon, substr takes all that is left. An empty entry means the current directory,
    // as in a shell: /a::/b tries /a, then ., then /b.
    const std::string_view dir = dirs.substr(0, colon);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate += '/';
    candidate += n;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    dirs.remove_prefix(colon + 1);
  }
}

int SpawnProgram(const std::vector<std::string>& argv, int stdoutFd) {
  if (argv.empty()) return -1;
  const std::string program = FindProgram(argv[0]);
  if (program.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers refer to the caller's strings, which outlive the call; posix_spawn takes char*
  // but does not modify them. The list must end with a null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself and does not report through errno, so rc is what
  // strerror gets.
  if (rc != 0) {
    engine::Log::Warning("Cannot start " + program + ": " + std::strerror(rc));
    return -1;
  }
  return pid;
}

}  // namespace lectio::host
