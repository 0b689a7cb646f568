#include "module_library.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>

extern char** environ;

namespace lectio::pack {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Runs unzip directly (no shell), so a zip path can never become part of a command line.
// unzip itself refuses entries that would land outside the target folder.
bool Unzip(const std::filesystem::path& zip, const std::filesystem::path& dir, std::string* error) {
  std::string zipArg = zip.string(), dirArg = dir.string();
  std::string prog = "unzip", quiet = "-qq", overwrite = "-o", into = "-d";
  char* argv[] = {prog.data(), quiet.data(), overwrite.data(), zipArg.data(), into.data(), dirArg.data(),
                  nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "unzip", nullptr, nullptr, argv, environ) != 0) {
    *error = "cannot run unzip";
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = "unzip failed on " + zip.string();
    return false;
  }
  return true;
}

// Plain text out, every option that adds text beside the verse switched off.
std::unique_ptr<sword::SWMgr> Configure(std::unique_ptr<sword::SWMgr> mgr) {
  for (const char* option : {"Footnotes", "Headings", "Strong's Numbers", "Morphological Tags", "Lemmas",
                             "Cross-references", "Enumerations", "Glosses", "Morpheme Segmentation",
                             "Word Javascript", "Words of Christ in Red", "Transliteration"}) {
    mgr->setGlobalOption(option, "Off");
  }
  mgr->setGlobalOption("Textual Variants", "Primary Reading");
  return mgr;
}

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const std::filesystem::path p = std::filesystem::weakly_canonical(path);
  const std::filesystem::path d = std::filesystem::weakly_canonical(dir);
  auto [dirEnd, pathAt] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
  return dirEnd == d.end();
}

ModuleLookup Unreadable(std::string why) {
  return {ModuleLookup::Status::Unreadable, nullptr, std::move(why)};
}

}  // namespace

ModuleLibrary::ModuleLibrary(std::filesystem::path zipDir) : zipDir_(std::move(zipDir)) {
  // SWORD reports every locale and conf quirk on stderr; only errors matter here.
  sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
}

ModuleLibrary::~ModuleLibrary() {
  unpacked_.clear();
  installed_.reset();
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

ModuleLookup ModuleLibrary::Find(const std::string& moduleName) {
  if (const std::optional<std::filesystem::path> zip = FindZip(moduleName)) return OpenZip(moduleName, *zip);
  if (!installed_) installed_ = Configure(std::make_unique<sword::SWMgr>(new sword::MarkupFilterMgr(sword::FMT_PLAIN)));
  sword::SWModule* module = installed_->getModule(moduleName.c_str());
  if (!module) return {};
  if (std::string(module->getType()) != sword::SWMgr::MODTYPE_BIBLES) {
    return Unreadable("installed module " + moduleName + " is not a Bible text");
  }
  return {ModuleLookup::Status::Found, module, "installed"};
}

std::optional<std::filesystem::path> ModuleLibrary::FindZip(const std::string& moduleName) const {
  std::error_code ec;
  if (zipDir_.empty() || !std::filesystem::is_directory(zipDir_, ec)) return std::nullopt;
  const std::string wanted = Lower(moduleName) + ".zip";
  for (const auto& entry : std::filesystem::directory_iterator(zipDir_, ec)) {
    if (entry.is_regular_file(ec) && Lower(entry.path().filename().string()) == wanted) return entry.path();
  }
  return std::nullopt;
}

bool ModuleLibrary::EnsureTempDir(std::string* error) {
  if (!tempDir_.empty()) return true;
  std::string pattern = (std::filesystem::temp_directory_path() / "lectio-pack-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    *error = "cannot create a temporary folder";
    return false;
  }
  tempDir_ = pattern;
  return true;
}

ModuleLookup ModuleLibrary::OpenZip(const std::string& moduleName, const std::filesystem::path& zip) {
  std::string error;
  if (!EnsureTempDir(&error)) return Unreadable(error);
  const std::filesystem::path dir = tempDir_ / std::to_string(unpacked_.size());
  std::filesystem::create_directories(dir);
  if (!Unzip(zip, dir, &error)) return Unreadable(error);
  auto mgr = Configure(std::make_unique<sword::SWMgr>(dir.c_str(), true, new sword::MarkupFilterMgr(sword::FMT_PLAIN),
                                                      false, false));
  sword::SWModule* module = mgr->getModule(moduleName.c_str());
  if (!module) return Unreadable(zip.string() + " holds no readable module " + moduleName);
  if (std::string(module->getType()) != sword::SWMgr::MODTYPE_BIBLES) {
    return Unreadable(zip.string() + ": " + moduleName + " is not a Bible text");
  }
  // A conf may point its data anywhere; only files that came out of the zip are read.
  const char* dataPath = module->getConfigEntry("AbsoluteDataPath");
  if (!dataPath || !IsInside(dataPath, dir)) {
    return Unreadable(zip.string() + ": " + moduleName + " points its data outside the zip");
  }
  unpacked_.push_back(std::move(mgr));
  return {ModuleLookup::Status::Found, module, zip.string()};
}

}  // namespace lectio::pack
