/*
 * Finds Bible modules in a folder of zips and among the installed SWORD modules, and opens them so
 * that they give plain verse text. Searches look at the zips before the installed modules. A zip
 * is listed from its confs alone and unpacked only when OpenZip opens it, into a numbered folder
 * under one temporary directory, where a PlainTextMgr loads it. The lookups handed out hold bare
 * module pointers; the managers that own those modules stay in this library, so a lookup must not
 * be used after the library is gone.
 */
#include "module_library.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string_view>

#include <markupfiltmgr.h>
#include <swfilter.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>

#include "module_zip.hpp"
#include "platform/archives/safe_file.hpp"
#include "temp_tree.hpp"

namespace lectio::pack {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Unpacks the whole zip into `dir` (made and recorded already), every folder and file recorded
// before it is made, so an interrupted run leaves nothing behind.
bool Unzip(const std::filesystem::path& zip, const std::filesystem::path& dir, std::string* error) {
  std::set<std::filesystem::path> made{dir};
  // Climbs from the folder to the nearest one already made, collecting the missing ones deepest
  // first, then makes them in reverse so that each parent exists before its child. For a/b/c with
  // only a made, it makes a/b and then a/b/c. The set spares later files in the same folder the
  // work.
  auto makeFolders = [&](const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path p = folder; !made.contains(p) && p.has_relative_path(); p = p.parent_path())
      missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (!RecordTempPath(*it) || (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)) return false;
      made.insert(*it);
    }
    return true;
  };
  return ReadModuleZip(
      zip, [](std::string_view) { return true; },
      [&](const std::string& name, const std::string& bytes) {
        const std::filesystem::path file = dir / name;
        // Stays -1 when a folder, the recording or the open fails, so one test below covers all
        // three. O_EXCL makes a second entry of the same name an error instead of overwriting the
        // first.
        int fd = -1;
        if (makeFolders(file.parent_path()) && RecordTempPath(file))
          fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        std::string why = fd < 0 ? std::strerror(errno) : "";
        const bool ok =
            fd >= 0 && archives::WriteAll(fd, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &why);
        if (fd >= 0) ::close(fd);
        if (!ok) *error = "cannot unpack " + name + " of " + zip.string() + ": " + why;
        return ok;
      },
      error);
}

// Characters that are markup travel through SWORD's filters as private-use stand-ins.
constexpr std::array<std::pair<char, std::string_view>, 3> kStandIns{
    {{'&', "\uE000"}, {'<', "\uE001"}, {'>', "\uE002"}}};

// Writes one code point in one to four bytes: 0x2015 becomes E2 80 95. The range is not checked
// here; ReferencedCodePoint has already turned down surrogates and values above 0x10FFFF.
void AppendUtf8(uint32_t cp, sword::SWBuf& out) {
  if (cp < 0x80) {
    out.append(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.append(static_cast<char>(0xC0 | (cp >> 6)));
    out.append(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.append(static_cast<char>(0xE0 | (cp >> 12)));
    out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.append(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.append(static_cast<char>(0xF0 | (cp >> 18)));
    out.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.append(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The code point of "amp", "#8213", "#x2015" and the like; 0 for one left to SWORD.
uint32_t ReferencedCodePoint(std::string_view name) {
  if (name.starts_with('#')) {
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t cp = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    // The whole of the digits must be used up, so "#", "#12a" and a number too large for 32 bits
    // all give 0.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 0;
    // Control characters, tab and newline among them, are refused along with surrogates and values
    // beyond Unicode; such a reference stays in the text as written.
    if (cp < 0x20 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return cp;
  }
  static constexpr std::pair<std::string_view, uint32_t> kNamed[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                                     {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  for (const auto& [entity, cp] : kNamed) {
    if (name == entity) return cp;
  }
  return 0;
}

// SWORD 1.9 loses character references in verse text: the OSIS heading filter drops all of
// them and the plain-text filters drop numeric ones. So they are decoded before any of those
// runs; the ones that decode to markup characters become stand-ins until the markup is gone.
class DecodeReferences : public sword::SWFilter {
 public:
  char processText(sword::SWBuf& text, const sword::SWKey*, const sword::SWModule*) override {
    // A view into the buffer of text, so the result is built in a separate buffer and assigned
    // only once the loop is done with the view.
    const std::string_view raw(text.c_str(), text.size());
    if (raw.find('&') == std::string_view::npos) return 0;
    sword::SWBuf out;
    // References inside a tag, such as those in attribute values, are left alone; decoding a quote
    // there could end the attribute early.
    bool inTag = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (c == '<') inTag = true;
      if (c == '>') inTag = false;
      // A name may have up to 9 characters, which fits the longest plain form, "#x10FFFF". The
      // limit keeps a bare ampersand from being paired with a semicolon much further on.
      const size_t end = c == '&' && !inTag ? raw.find(';', i) : std::string_view::npos;
      const uint32_t cp =
          end != std::string_view::npos && end - i <= 10 ? ReferencedCodePoint(raw.substr(i + 1, end - i - 1)) : 0;
      // Not a reference that can be decoded: only this character is copied, and the ones after it
      // follow on their own turns.
      if (!cp) {
        out.append(c);
        continue;
      }
      const auto standIn = std::find_if(kStandIns.begin(), kStandIns.end(),
                                        [&](const auto& s) { return static_cast<uint32_t>(s.first) == cp; });
      if (standIn != kStandIns.end()) {
        out.append(standIn->second.data(), standIn->second.size());
      } else {
        AppendUtf8(cp, out);
      }
      i = end;
    }
    text = out;
    return 0;
  }
};

// The last strip filter; the importer reads stripped text only.
class RestoreStandIns : public sword::SWFilter {
 public:
  char processText(sword::SWBuf& text, const sword::SWKey*, const sword::SWModule*) override {
    std::string plain(text.c_str(), text.size());
    if (plain.find("\xEE\x80") == std::string::npos) return 0;
    for (const auto& [c, standIn] : kStandIns) {
      for (size_t at = plain.find(standIn); at != std::string::npos; at = plain.find(standIn, at + 1)) {
        plain.replace(at, standIn.size(), 1, c);
      }
    }
    text = plain.c_str();
    return 0;
  }
};

// Many confs leave out the filter for headings or notes their text carries, and SWORD then
// keeps that text inside the verse. So every module gets the filters of its markup here.
class PlainTextMgr : public sword::SWMgr {
 public:
  // Installed modules.
  PlainTextMgr() : SWMgr(nullptr, nullptr, false, new sword::MarkupFilterMgr(sword::FMT_PLAIN)) { load(); }
  // Modules under `path` only (mods.d/ and modules/ as a module zip holds them).
  explicit PlainTextMgr(const char* path)
      : SWMgr(path, false, new sword::MarkupFilterMgr(sword::FMT_PLAIN), false, false) {
    // Loading waits for this constructor's body, with the base told not to load by itself. During
    // the base constructor virtual calls would not reach the overrides below, and the two filter
    // members would not exist yet.
    load();
  }

 protected:
  // Filters run in the order they were added, so decoding sees the output of any raw filter the
  // base put in. Raw filters run before the option and strip filters, which is what lets the
  // references survive those.
  void addRawFilters(sword::SWModule* module, sword::ConfigEntMap& section) override {
    SWMgr::addRawFilters(module, section);
    module->addRawFilter(&decodeReferences_);
  }
  // Must come after the base's own filters: a "<" put back before the markup is stripped could be
  // taken for the start of a tag.
  void addStripFilters(sword::SWModule* module, sword::ConfigEntMap& section) override {
    SWMgr::addStripFilters(module, section);
    module->addStripFilter(&restoreStandIns_);
  }
  // The base adds the option filters that the conf declares; this adds the rest of the listed
  // kinds for the module's markup. An OSIS module that declares only OSISStrongs also gets
  // OSISHeadings, OSISFootnotes and the others SWORD has. A SourceType other than the three known
  // ones adds nothing.
  void addGlobalOptionFilters(sword::SWModule* module, sword::ConfigEntMap& section) override {
    SWMgr::addGlobalOptionFilters(module, section);
    const auto type = section.find("SourceType");
    const std::string markup = type == section.end() ? "" : Lower(type->second.c_str());
    const std::string prefix = markup == "osis" ? "OSIS" : markup == "thml" ? "ThML" : markup == "gbf" ? "GBF" : "";
    if (prefix.empty()) return;
    for (const char* kind : {"Headings", "Footnotes", "Scripref", "Strongs", "Lemma", "Morph"}) {
      const std::string name = prefix + kind;
      const auto filter = optionFilters.find(name.c_str());
      // Not every pairing of markup and kind need exist as a filter; those that SWORD does not
      // register are passed over.
      if (filter == optionFilters.end()) continue;
      bool declared = false;
      // A conf may repeat GlobalOptionFilter, so all its entries are searched. A filter the base
      // has already added must not be added twice.
      for (auto [at, end] = section.equal_range("GlobalOptionFilter"); at != end; ++at) {
        declared = declared || name == at->second.c_str();
      }
      if (!declared) module->addOptionFilter(filter->second);
    }
  }

 private:
  // One pair serves all the modules of a manager, which keep pointers to them. That works because
  // neither filter holds any state between calls.
  DecodeReferences decodeReferences_;
  RestoreStandIns restoreStandIns_;
};

// Plain text out, every option that adds text beside the verse switched off.
std::unique_ptr<sword::SWMgr> Configure(std::unique_ptr<sword::SWMgr> mgr) {
  // Switching an option off acts on a module only through a filter the module carries, so this
  // relies on the filters that PlainTextMgr adds beyond those declared.
  for (const char* option :
       {"Footnotes", "Headings", "Strong's Numbers", "Morphological Tags", "Lemmas", "Cross-references", "Enumerations",
        "Glosses", "Morpheme Segmentation", "Word Javascript", "Words of Christ in Red", "Transliteration"}) {
    mgr->setGlobalOption(option, "Off");
  }
  mgr->setGlobalOption("Textual Variants", "Primary Reading");
  return mgr;
}

// Both paths are resolved first, so symbolic links and ".." cannot hide where the data really
// lies. They are then compared part by part: /tmp/x/10 is not inside /tmp/x/1, though a comparison
// of strings would say so. The folder itself counts as inside.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const std::filesystem::path p = std::filesystem::weakly_canonical(path);
  const std::filesystem::path d = std::filesystem::weakly_canonical(dir);
  auto [dirEnd, pathAt] = std::mismatch(d.begin(), d.end(), p.begin(), p.end());
  return dirEnd == d.end();
}

// The reason goes into the field that names the source, "installed" or the zip's path, in a lookup
// that was Found.
ModuleLookup Unreadable(std::string why) {
  return {ModuleLookup::Status::Unreadable, nullptr, std::move(why), {}, {}, {}};
}

// Ignores case, since confs write names such as zText and RawText in mixed case. Other drivers,
// those of commentaries and dictionaries for instance, are turned down.
bool IsTextDriver(std::string driver) {
  driver = Lower(std::move(driver));
  return driver == "rawtext" || driver == "rawtext4" || driver == "ztext" || driver == "ztext4";
}

// The [Name], ModDrv and Lang of one conf file; empty name when it is no conf.
struct ConfHead {
  std::string name, driver, lang;
};

// Takes the first [Name] line as the name and skips everything before it. If a key is repeated,
// its last value wins. The carriage return is dropped because in a conf with CRLF line ends it
// would hide the closing bracket and cling to the values.
ConfHead ReadConfHead(const std::string& text) {
  std::istringstream in(text);
  ConfHead head;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (head.name.empty()) {
      if (line.size() > 2 && line.front() == '[' && line.back() == ']') head.name = line.substr(1, line.size() - 2);
      continue;
    }
    if (line.starts_with("ModDrv=")) head.driver = line.substr(7);
    if (line.starts_with("Lang=")) head.lang = line.substr(5);
  }
  return head;
}

// Kept in lower case, because LanguageTagMatches lowers the tag before it compares the parts.
constexpr std::string_view kSimplified[] = {"hans", "cn", "sg"};
constexpr std::string_view kTraditional[] = {"hant", "tw", "hk", "mo"};

}  // namespace

// Compares the first part of the tag with the language's code, so "pt-BR" matches Portuguese. For
// Chinese some part must also name the script or a region: "zh_Hans" gives "zh" and "hans" and
// matches Chinese_S, while "zh" alone matches neither kind. Language names are compared exactly,
// and an unknown one matches no tag.
bool LanguageTagMatches(std::string_view language, std::string_view tag) {
  static const std::pair<std::string_view, std::string_view> kPrimary[] = {
      {"English", "en"}, {"Korean", "ko"},  {"Japanese", "ja"},   {"German", "de"},
      {"French", "fr"},  {"Russian", "ru"}, {"Portuguese", "pt"}, {"Spanish", "es"},
      {"Arabic", "ar"},  {"Italian", "it"}, {"Chinese_S", "zh"},  {"Chinese_T", "zh"}};
  std::string normal = Lower(std::string(tag));
  std::replace(normal.begin(), normal.end(), '_', '-');
  std::vector<std::string> parts;
  // Running up to and including the size lets the last part be taken without a special case; an
  // empty tag gives one empty part, which equals no code.
  for (size_t at = 0; at <= normal.size();) {
    const size_t end = std::min(normal.find('-', at), normal.size());
    parts.push_back(normal.substr(at, end - at));
    at = end + 1;
  }
  for (const auto& [name, primary] : kPrimary) {
    if (name != language || parts.empty() || parts[0] != primary) continue;
    if (primary != "zh") return true;
    // Chinese names its script (or a region that implies it).
    const std::span<const std::string_view> scripts =
        language == "Chinese_S" ? std::span<const std::string_view>(kSimplified) : kTraditional;
    for (const std::string& part : parts)
      if (std::find(scripts.begin(), scripts.end(), part) != scripts.end()) return true;
    return false;
  }
  return false;
}

// An empty zipDir is allowed and leaves only the installed modules. The log belongs to the whole
// process, so the level set here applies to all use of SWORD in it.
ModuleLibrary::ModuleLibrary(std::filesystem::path zipDir) : zipDir_(std::move(zipDir)) {
  // SWORD reports every locale and conf quirk on stderr; only errors matter here.
  sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
}

// The managers go first because their modules may still hold files open in the temporary folder.
// Module pointers from earlier lookups are dead from here on. An error while removing the folder
// is ignored, since a destructor has no one to report it to.
ModuleLibrary::~ModuleLibrary() {
  unpacked_.clear();
  installed_.reset();
  if (!tempDir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
  }
}

// Loaded at the first call and then kept, so a search that a zip answers never pays for reading
// the installed modules.
sword::SWMgr& ModuleLibrary::Installed() {
  if (!installed_) installed_ = Configure(std::make_unique<PlainTextMgr>());
  return *installed_;
}

// A zip named after the module takes precedence, and its result is final: if it cannot be read,
// the caller gets that reason and not an installed module of the same name.
ModuleLookup ModuleLibrary::Find(const std::string& moduleName) {
  if (const std::optional<std::filesystem::path> zip = FindZip(moduleName)) return OpenZip(moduleName, *zip);
  sword::SWModule* module = Installed().getModule(moduleName.c_str());
  if (!module) return {};
  if (std::string(module->getType()) != sword::SWMgr::MODTYPE_BIBLES) {
    return Unreadable("installed module " + moduleName + " is not a Bible text");
  }
  return {ModuleLookup::Status::Found, module, "installed", moduleName, {}, {}};
}

// Lists name and language of the text modules in a zip, judged by their confs only. The list is
// remembered by path, so each zip is read once, and a change to it during the run goes unnoticed.
// A read error is not passed on; the list then holds what was gathered before it.
std::vector<std::pair<std::string, std::string>> ModuleLibrary::ZipTexts(const std::filesystem::path& zip) {
  if (auto it = zipTexts_.find(zip); it != zipTexts_.end()) return it->second;
  std::vector<std::pair<std::string, std::string>> texts;
  // The confs alone, read in memory: mods.d/NAME.conf.
  std::map<std::string, std::string> confs;
  std::string error;
  ReadModuleZip(
      zip,
      [](std::string_view name) {
        // "mods.d/" is 7 characters long, so a further slash from there on means a subfolder, and
        // that conf is not taken.
        return name.starts_with("mods.d/") && name.ends_with(".conf") && name.find('/', 7) == std::string_view::npos;
      },
      [&](const std::string& name, const std::string& bytes) {
        confs.emplace(name, bytes);
        return true;
      },
      &error);
  // The map yields the confs sorted by file name, so the order of the texts does not depend on how
  // the zip was packed.
  for (const auto& [name, text] : confs) {
    const ConfHead head = ReadConfHead(text);
    if (!head.name.empty() && IsTextDriver(head.driver)) texts.emplace_back(head.name, head.lang);
  }
  zipTexts_.emplace(zip, texts);
  return texts;
}

ModuleLookup ModuleLibrary::FindForLanguage(const std::string& language) {
  std::error_code ec;
  if (!zipDir_.empty() && std::filesystem::is_directory(zipDir_, ec)) {
    std::vector<std::filesystem::path> zips;
    for (const auto& entry : std::filesystem::directory_iterator(zipDir_, ec))
      if (entry.is_regular_file(ec) && Lower(entry.path().extension().string()) == ".zip") zips.push_back(entry.path());
    // A directory is listed in no fixed order; sorting makes the same folder give the same choice
    // on every run.
    std::sort(zips.begin(), zips.end());
    for (const auto& zip : zips) {
      for (const auto& [name, lang] : ZipTexts(zip)) {
        if (!LanguageTagMatches(language, lang)) continue;
        ModuleLookup lookup = OpenZip(name, zip);
        // OpenZip knows nothing of the language and leaves the tag empty, so it is filled in here
        // from the conf.
        lookup.languageTag = lang;
        // Only a Found lookup ends the search here; the reason carried by any other is dropped.
        if (lookup.status == ModuleLookup::Status::Found) return lookup;
      }
    }
  }
  for (const auto& [name, module] : Installed().getModules()) {
    if (std::string(module->getType()) != sword::SWMgr::MODTYPE_BIBLES) continue;
    const char* lang = module->getConfigEntry("Lang");
    // A module without a Lang entry cannot be matched to a language and is passed over.
    if (!lang || !LanguageTagMatches(language, lang)) continue;
    return {ModuleLookup::Status::Found, module, "installed", name.c_str(), lang, {}};
  }
  return {};
}

// A missing module, a missing entry and an empty entry all give an empty string, so callers need
// no null check but cannot tell the three apart.
std::string ConfEntry(const ModuleLookup& lookup, const char* key) {
  const char* value = lookup.module ? lookup.module->getConfigEntry(key) : nullptr;
  return value ? value : "";
}

// Lists the texts without unpacking a zip, so being listed does not mean that a text will open. Of
// several with the same name the first one counts: zips in path order, then installed modules.
std::vector<TextModule> ModuleLibrary::AllTexts() {
  std::vector<TextModule> texts;
  std::set<std::string> seen;
  std::error_code ec;
  if (!zipDir_.empty() && std::filesystem::is_directory(zipDir_, ec)) {
    std::vector<std::filesystem::path> zips;
    for (const auto& entry : std::filesystem::directory_iterator(zipDir_, ec))
      if (entry.is_regular_file(ec) && Lower(entry.path().extension().string()) == ".zip") zips.push_back(entry.path());
    std::sort(zips.begin(), zips.end());
    for (const auto& zip : zips)
      for (const auto& [name, lang] : ZipTexts(zip))
        if (seen.insert(name).second) texts.push_back({name, lang, zip});
  }
  for (const auto& [name, module] : Installed().getModules()) {
    if (std::string(module->getType()) != sword::SWMgr::MODTYPE_BIBLES) continue;
    const char* lang = module->getConfigEntry("Lang");
    // The empty zip path marks the text as installed; Open goes by it.
    if (seen.insert(name.c_str()).second) texts.push_back({name.c_str(), lang ? lang : "", {}});
  }
  return texts;
}

// Expects an entry from AllTexts, which lists only Bible texts among the installed modules; that
// is why the type is not tested again here.
ModuleLookup ModuleLibrary::Open(const TextModule& text) {
  if (!text.zip.empty()) return OpenZip(text.name, text.zip);
  sword::SWModule* module = Installed().getModule(text.name.c_str());
  if (!module) return {};
  return {ModuleLookup::Status::Found, module, "installed", text.name, text.lang, {}};
}

// Compares the whole file name without regard to case, so module "Abc" is found in ABC.zip but not
// in Abc-1.zip. The zip is not opened to see what it holds.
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
  // mkdtemp writes the final name over the X's in place, so the string has to be writable. The
  // name is known only once the folder exists, so here recording comes after making.
  if (!mkdtemp(pattern.data())) {
    *error = "cannot create a temporary folder";
    return false;
  }
  // Set before the path is recorded, so that the destructor removes the folder even if recording
  // fails.
  tempDir_ = pattern;
  if (!RecordTempPath(tempDir_)) {
    *error = "cannot keep track of a temporary folder";
    return false;
  }
  return true;
}

// Unpacks the zip, loads it with a manager of its own and checks the module before handing it out.
// Until the last step the manager is a local, so each early return also frees the module and
// whatever it had open.
ModuleLookup ModuleLibrary::OpenZip(const std::string& moduleName, const std::filesystem::path& zip) {
  std::string error;
  if (!EnsureTempDir(&error)) return Unreadable(error);
  const std::filesystem::path dir = tempDir_ / std::to_string(unpacked_.size());
  if (!RecordTempPath(dir) || ::mkdir(dir.c_str(), 0700) != 0) return Unreadable("cannot create a temporary folder");
  if (!Unzip(zip, dir, &error)) return Unreadable(error);
  auto mgr = Configure(std::make_unique<PlainTextMgr>(dir.c_str()));
  sword::SWModule* module = mgr->getModule(moduleName.c_str());
  if (!module) return Unreadable(zip.string() + " holds no readable module " + moduleName);
  // Compared as strings, since both sides are C strings and == on those would compare addresses.
  if (std::string(module->getType()) != sword::SWMgr::MODTYPE_BIBLES) {
    return Unreadable(zip.string() + ": " + moduleName + " is not a Bible text");
  }
  // A conf may point its data anywhere; only files that came out of the zip are read.
  const char* dataPath = module->getConfigEntry("AbsoluteDataPath");
  if (!dataPath || !IsInside(dataPath, dir)) {
    return Unreadable(zip.string() + ": " + moduleName + " points its data outside the zip");
  }
  // Has to happen before the return, or the manager would be destroyed with the module the lookup
  // points to. Moving the unique_ptr does not move the manager itself, so the module pointer stays
  // valid.
  unpacked_.push_back(std::move(mgr));
  return {ModuleLookup::Status::Found, module, zip.string(), moduleName, {}, dir};
}

}  // namespace lectio::pack
