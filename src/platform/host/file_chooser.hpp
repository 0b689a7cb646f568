#pragma once
// The desktop's file and folder chooser, through `zenity` or `kdialog` when one is installed
// (kdialog first on a KDE desktop). They run with an argument vector, never a shell, and what
// they answer is only ever a path. Blocking: run them off the UI thread.
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace lectio::host {

enum class ChooserMode { Open, Save, Folder };

struct ChooserRequest {
  ChooserMode mode = ChooserMode::Open;
  std::string title;
  std::filesystem::path start;        // a folder, or (save) the file offered
  std::string filterName;             // "Marks"
  std::vector<std::string> patterns;  // "*.jsonl", "*.xml"
};

struct ChooserAnswer {
  bool chosen = false;  // false: cancelled, or no chooser (see `error`)
  std::filesystem::path path;
  std::string error;  // the chooser could not run or failed
};

// The chooser program that would run ("zenity", "kdialog"); empty when neither is installed.
std::string FileChooserProgram();
// The argument vector for `program` and `request`.
std::vector<std::string> FileChooserArguments(const std::string& program, const ChooserRequest& request);
// Runs the chooser and waits for it. `running` holds its process id meanwhile (0 otherwise), so
// another thread can end it.
ChooserAnswer RunFileChooser(const ChooserRequest& request, std::atomic<int>* running = nullptr);

// Runs `argv` (no shell, stdin from /dev/null) and waits; its standard output (up to `maxBytes`)
// goes to `output`. The exit status, or -1 when it could not be started or was killed.
int RunForOutput(const std::vector<std::string>& argv, std::string* output, size_t maxBytes = 65536,
                 std::atomic<int>* running = nullptr);

// The user's documents folder: $XDG_DOCUMENTS_DIR, else what `xdg-user-dir DOCUMENTS` says,
// else ~/Documents.
std::filesystem::path DocumentsFolder();

}  // namespace lectio::host
