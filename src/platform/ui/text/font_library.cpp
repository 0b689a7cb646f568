/*
 * Turns a character, weight and language into a face number, and a face number with a pixel size
 * into an open SDL_ttf font. PrimarySet picks the regular and bold faces of a language, finding
 * them with Match and AddFace when the spelling is new. FaceFor checks the chosen face for the
 * glyph and goes to FallbackFace when it is missing. Font and Advance take the resulting number.
 * faces_ and primaries_ only grow, so their indices stay good as keys of fonts_, advances_ and
 * faceFor_.
 */
#include "platform/ui/text/font_library.hpp"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string_view>

#include "platform/engine/log.hpp"

namespace lectio::ui::text {
namespace {

// Finds the face fontconfig matches for `family` at `weight`; empty file when nothing matched.
FaceInfo Match(const char* family, int weight, const FcCharSet* needs, std::string* matchedFamily,
               const char* lang = nullptr) {
  FaceInfo info;
  FcPattern* pat = FcPatternCreate();
  if (family) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (lang && *lang) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddLangSet(pat, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  FcPatternAddInteger(pat, FC_WEIGHT, weight);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  if (needs) FcPatternAddCharSet(pat, FC_CHARSET, const_cast<FcCharSet*>(needs));
  // Both substitutions must run before FcFontMatch: they apply the configured rules and fill in
  // the properties the pattern leaves unset.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return info;
  FcChar8* file = nullptr;
  int index = 0;
  FcChar8* fam = nullptr;
  int gotWeight = FC_WEIGHT_REGULAR;
  FcCharSet* cs = nullptr;
  bool covers = true;
  // FcFontMatch returns the nearest font, not necessarily one with the characters in `needs`, so
  // coverage is checked here. A font that does not cover them leaves `info.file` empty, which
  // callers read as no match.
  if (needs && FcPatternGetCharSet(found, FC_CHARSET, 0, &cs) == FcResultMatch) {
    covers = FcCharSetIsSubset(needs, cs);
  }
  if (covers && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    // The strings belong to `found`, so they are copied before it is destroyed below.
    info.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    info.index = index;
    FcPatternGetInteger(found, FC_WEIGHT, 0, &gotWeight);
    // Asking for bold and getting regular sets this; a demibold face counts as bold enough and is
    // left as it is.
    info.syntheticBold = weight >= FC_WEIGHT_BOLD && gotWeight < FC_WEIGHT_DEMIBOLD;
    if (FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch)
      info.family = reinterpret_cast<const char*>(fam);
    if (matchedFamily) *matchedFamily = info.family;
  }
  FcPatternDestroy(found);
  return info;
}

// The region of the CJK faces a language reads in ("JP"); empty for a language without one.
std::string_view CjkRegion(std::string_view lang) {
  // Compares whole lower-case names with hyphens, so callers normalise first: "zh_TW" has to
  // arrive as "zh-tw" to give "TC".
  if (lang == "ja") return "JP";
  if (lang == "ko") return "KR";
  if (lang == "zh-tw") return "TC";
  if (lang == "zh-hk" || lang == "zh-mo") return "HK";
  if (lang == "zh-cn" || lang == "zh-sg" || lang == "zh") return "SC";
  return {};
}

// The region's own face of the CJK family for a language; empty for a language without one.
std::string RegionFamily(std::string_view lang) {
  const std::string_view region = CjkRegion(lang);
  return region.empty() ? std::string() : "Noto Sans CJK " + std::string(region);
}

// The serif family of the region, or the one for every other script.
std::string SerifFamily(std::string_view lang) {
  const std::string_view region = CjkRegion(lang);
  return region.empty() ? std::string("Noto Serif") : "Noto Serif CJK " + std::string(region);
}

}  // namespace

FontLibrary& FontLibrary::Get() {
  static FontLibrary lib;
  return lib;
}

// Each early return leaves faces_ empty, which makes ok() false; FaceFor and PrimaryFace then
// answer 0, and Font turns that into null.
FontLibrary::FontLibrary() {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error_ = std::string("TTF_Init failed: ") + TTF_GetError();
    engine::Log::Error(error_);
    return;
  }
  if (!FcInit()) {
    error_ = "fontconfig could not be initialised";
    engine::Log::Error(error_);
    return;
  }
  std::string family;
  FaceInfo regular = Match("Noto Sans CJK KR", FC_WEIGHT_REGULAR, nullptr, &family);
  if (regular.file.empty()) {
    error_ = "no font found for the UI";
    engine::Log::Error(error_);
    return;
  }
  if (family.find("Noto Sans CJK") == std::string::npos)
    engine::Log::Warning("Noto Sans CJK not found; UI text uses " + family);
  FaceInfo bold = Match(family.c_str(), FC_WEIGHT_BOLD, nullptr, nullptr);
  if (bold.file.empty()) bold = regular, bold.syntheticBold = true;
  // The order fixes the indices: the first face added gets 0 (kRegular), the next 1 (kBold).
  AddFace(regular);        // kRegular
  faces_.push_back(bold);  // kBold, kept even when it equals the regular face
  // Set 0 holds the default faces and has an empty `asked`, which is why PrimarySet searches from
  // 1.
  primaries_.push_back(Primary{});
  // Every screen's text starts with the primary faces: opened here, which may run on a thread
  // of its own while the window comes up, they are ready for the first frame.
  Font(kRegular, 32);
  // 32 is also the size FaceFor checks glyphs at, so its first checks need no resize.
  Font(kBold, 32);
}

// Fonts are closed before the files are unmapped, since an open font still reads from its mapping.
FontLibrary::~FontLibrary() {
  for (auto& [key, open] : fonts_) {
    if (open.font) TTF_CloseFont(open.font);
  }
  fonts_.clear();
  for (auto& [file, map] : files_)
    if (map.first) munmap(const_cast<void*>(map.first), map.second);
}

const std::pair<const void*, size_t>* FontLibrary::Mapped(const std::string& file) {
  // The entry is made before the file is opened, so a failure stays as a null mapping and is
  // neither retried nor logged again. Pointers to entries survive later insertions, as
  // unordered_map does not move its elements.
  auto [it, fresh] = files_.try_emplace(file, nullptr, 0);
  if (!fresh) return it->second.first ? &it->second : nullptr;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
    void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at != MAP_FAILED) it->second = {at, static_cast<size_t>(st.st_size)};
  }
  // The mapping stays valid after the descriptor is closed.
  if (fd >= 0) close(fd);
  if (!it->second.first) engine::Log::Error("cannot map font " + file);
  return it->second.first ? &it->second : nullptr;
}

int FontLibrary::AddFace(FaceInfo info) {
  for (size_t i = 0; i < faces_.size(); ++i) {
    // The same face chosen for a language stays a face of its own: it says what it was chosen for.
    if (faces_[i].file == info.file && faces_[i].index == info.index && faces_[i].syntheticBold == info.syntheticBold &&
        faces_[i].lang == info.lang)
      return static_cast<int>(i);
  }
  faces_.push_back(std::move(info));
  return static_cast<int>(faces_.size()) - 1;
}

TTF_Font* FontLibrary::Font(int face, int pixelSize) {
  if (face < 0 || face >= static_cast<int>(faces_.size()) || pixelSize < 1) return nullptr;
  if (pixelSize > 1024) pixelSize = 1024;
  auto it = fonts_.find(face);
  if (it != fonts_.end()) {
    OpenFont& open = it->second;
    open.lastUse = ++uses_;
    if (open.font && open.size != pixelSize) {
      // On failure `open.size` keeps its old value, so the next call for this size tries again.
      if (TTF_SetFontSize(open.font, pixelSize) != 0) {
        engine::Log::Error("cannot size font " + faces_[face].file + ": " + TTF_GetError());
        return nullptr;
      }
      open.size = pixelSize;
    }
    return open.font;
  }
  // Makes room before opening, so fonts_ never exceeds kMaxOpenFonts entries. Faces that failed to
  // open take a place too.
  if (fonts_.size() >= kMaxOpenFonts) CloseLeastRecent();
  const FaceInfo& info = faces_[face];
  TTF_Font* font = nullptr;
  if (const auto* map = Mapped(info.file)) {
    SDL_RWops* rw = SDL_RWFromConstMem(map->first, static_cast<int>(map->second));
    // The 1 hands `rw` to SDL_ttf, which frees it even when opening fails. The bytes are not
    // copied, so the mapping has to outlive the font.
    font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, info.index) : nullptr;
    if (!font) engine::Log::Error("cannot open font " + info.file + ": " + TTF_GetError());
  }
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (info.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  // Stored even when null: later calls get the null back without another attempt, until
  // CloseLeastRecent drops the entry.
  fonts_.emplace(face, OpenFont{font, pixelSize, ++uses_});
  return font;
}

// The smallest `lastUse` goes, whichever face it is, the primary ones included; the next Font call
// for it opens it again from the mapping.
void FontLibrary::CloseLeastRecent() {
  auto oldest = fonts_.begin();
  for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
    if (it->second.lastUse < oldest->second.lastUse) oldest = it;
  }
  if (oldest == fonts_.end()) return;
  if (oldest->second.font) TTF_CloseFont(oldest->second.font);
  fonts_.erase(oldest);
}

int FontLibrary::Advance(int face, int size, char32_t cp) {
  // A code point needs 21 bits and the size is masked to 22, so the fields cannot overlap. Face 1,
  // size 16, 'A' (65) gives 2^44 + 16 * 2^22 + 65.
  const uint64_t key = (static_cast<uint64_t>(face) << 44) | (static_cast<uint64_t>(size & 0x3FFFFF) << 22) | cp;
  auto it = advances_.find(key);
  if (it != advances_.end()) return it->second;
  // The whole cache is dropped when full; entries are simply measured again.
  if (advances_.size() >= kMaxAdvances) advances_.clear();
  int advance = 0;
  if (TTF_Font* font = Font(face, size)) {
    int minx, maxx, miny, maxy;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
  }
  // A failed measurement is cached as 0 as well, and Layout places no glyph for a zero advance.
  advances_.emplace(key, advance);
  return advance;
}

namespace {
// Kept outside FontLibrary so that the language can be set without constructing the library and
// loading its fonts.
std::string& DefaultLanguage() {
  static std::string lang;
  return lang;
}
}  // namespace

void FontLibrary::SetDefaultLanguage(std::string lang) {
  // "zh_TW" becomes "zh-tw", the form CjkRegion compares. The cast to unsigned char is needed
  // because tolower is undefined for other negative values.
  for (char& c : lang) c = static_cast<char>(c == '_' ? '-' : std::tolower(static_cast<unsigned char>(c)));
  DefaultLanguage() = std::move(lang);
}

const std::string& FontLibrary::defaultLanguage() { return DefaultLanguage(); }

size_t FontLibrary::PrimarySet(const char* langArg) {
  // Asked for every character laid out: a language seen before is found by its spelling alone.
  const char* asked = langArg && *langArg ? langArg : DefaultLanguage().c_str();
  if (!*asked || primaries_.empty()) return 0;
  // The serif faces of the default language are found under that language's name, as the
  // default changes.
  std::string resolved;
  if (std::string_view(asked) == kSerifSuffix && !DefaultLanguage().empty()) {
    resolved = DefaultLanguage() + kSerifSuffix;
    // `resolved` is declared outside this block because `asked` points into it until the end of
    // the method. With "ja" as the default, "+serif" becomes "ja+serif".
    asked = resolved.c_str();
  }
  // Spellings are compared exactly: "zh_TW" and "zh-tw" get a set each, though AddFace gives both
  // the same faces.
  for (size_t i = 1; i < primaries_.size(); ++i)
    if (primaries_[i].asked == asked) return i;
  std::string lang = asked;
  const std::string_view suffix = kSerifSuffix;
  if (lang.size() >= suffix.size() && lang.compare(lang.size() - suffix.size(), suffix.size(), suffix) == 0) {
    lang.resize(lang.size() - suffix.size());
    return SerifSet(asked, lang);
  }
  for (char& c : lang) c = static_cast<char>(c == '_' ? '-' : std::tolower(static_cast<unsigned char>(c)));
  Primary set;
  set.asked = asked;
  set.lang = lang;
  if (const std::string family = RegionFamily(lang); !family.empty()) {
    std::string matched;
    FaceInfo regular = Match(family.c_str(), FC_WEIGHT_REGULAR, nullptr, &matched, lang.c_str());
    // Only the region's own family will do; anything else keeps the faces every language has.
    if (!regular.file.empty() && matched == family) {
      FaceInfo bold = Match(family.c_str(), FC_WEIGHT_BOLD, nullptr, nullptr, lang.c_str());
      // A bold face from another family is refused so that one text does not mix designs; the
      // region's regular face is emboldened instead.
      if (bold.file.empty() || bold.family != family) bold = regular, bold.syntheticBold = true;
      regular.lang = bold.lang = lang;
      set.regular = AddFace(std::move(regular));
      set.bold = AddFace(std::move(bold));
    } else {
      engine::Log::Warning(family + " not found; " + lang + " text uses " + faces_[kRegular].family);
    }
  }
  // Added even when the language has no region or its family is not installed, so matching and the
  // warning happen once per spelling. Such a set keeps kRegular and kBold.
  primaries_.push_back(std::move(set));
  return primaries_.size() - 1;
}

// PrimarySet may append to primaries_ and move its elements, so the sans set is taken by value
// rather than by reference.
size_t FontLibrary::SerifSet(const std::string& asked, const std::string& base) {
  // The sans faces of the language first: what a missing serif face falls back to.
  const Primary sans = primaries_[PrimarySet(base.c_str())];
  Primary set = sans;
  set.asked = asked;
  std::string lang = base;
  for (char& c : lang) c = static_cast<char>(c == '_' ? '-' : std::tolower(static_cast<unsigned char>(c)));
  const std::string family = SerifFamily(lang);
  std::string matched;
  FaceInfo regular = Match(family.c_str(), FC_WEIGHT_REGULAR, nullptr, &matched, lang.empty() ? nullptr : lang.c_str());
  if (!regular.file.empty() && matched == family) {
    FaceInfo bold = Match(family.c_str(), FC_WEIGHT_BOLD, nullptr, nullptr, lang.empty() ? nullptr : lang.c_str());
    if (bold.file.empty() || bold.family != family) bold = regular, bold.syntheticBold = true;
    regular.lang = bold.lang = lang;
    set.regular = AddFace(std::move(regular));
    set.bold = AddFace(std::move(bold));
  } else {
    engine::Log::Warning(family + " not found; the serif reading text uses " + faces_[sans.regular].family);
  }
  primaries_.push_back(std::move(set));
  return primaries_.size() - 1;
}

int FontLibrary::PrimaryFace(bool bold, const char* lang) {
  if (!ok()) return 0;
  const Primary& set = primaries_[PrimarySet(lang)];
  return bold ? set.bold : set.regular;
}

int FontLibrary::FaceFor(char32_t cp, bool bold, const char* lang) {
  if (!ok()) return 0;
  const size_t set = PrimarySet(lang);
  // The set is part of the key because languages draw the same character with different faces. Set
  // 1, 'A' (65), bold gives 2^22 + 130 + 1 = 4194435.
  const uint64_t key = (static_cast<uint64_t>(set) << 22) | (static_cast<uint64_t>(cp) << 1) | (bold ? 1u : 0u);
  auto it = faceFor_.find(key);
  if (it != faceFor_.end()) return it->second;
  const int primary = bold ? primaries_[set].bold : primaries_[set].regular;
  int face = primary;
  // Controls and spaces are never looked up elsewhere: they draw nothing anyway.
  if (cp > 0x20 && cp != 0xA0 && cp != 0x3000) {
    // Having a glyph does not depend on size, so any size would do. The call can resize or close
    // fonts, so a TTF_Font fetched earlier must be fetched again after FaceFor.
    TTF_Font* font = Font(primary, 32);
    if (font && !TTF_GlyphIsProvided32(font, cp)) face = FallbackFace(cp, bold);
  }
  faceFor_.emplace(key, face);
  return face;
}

int FontLibrary::FallbackFace(char32_t cp, bool bold) {
  const int primary = bold ? kBold : kRegular;
  FcCharSet* cs = FcCharSetCreate();
  FcCharSetAddChar(cs, cp);
  // No family is named, so the character and weight steer the choice. Without a font that covers
  // `cp` the result is kRegular or kBold, not the language's own face.
  FaceInfo info = Match(nullptr, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR, cs, nullptr);
  FcCharSetDestroy(cs);
  if (info.file.empty()) return primary;
  // Characters served by the same font share one face number, since AddFace returns the existing
  // entry.
  return AddFace(std::move(info));
}

}  // namespace lectio::ui::text
