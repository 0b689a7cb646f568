#pragma once
// Fonts of the toolkit: Noto Sans CJK (regular and bold) found through fontconfig; it covers
// Latin, Cyrillic, Hangul, Kana and Han. Han is drawn in the forms of a region (Japan, China,
// Taiwan, Korea differ in many characters), so a text names its language and gets the face of
// its region, matched by fontconfig with that `lang`; a text that names none gets the default
// language's (the interface's). Characters a face lacks come from whatever face fontconfig
// offers for them. Each font file is mapped once and each face opened once, from the mapping;
// a face is set to the pixel size asked for when it changes (labels that shrink their text to
// fit try many sizes, and a CJK face opened per size would hold a megabyte each and read its
// 19 MB file again). Fallback faces close when more than kMaxOpenFonts are open, the one used
// longest ago first; the advance cache is bounded too.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace lectio::ui::text {

struct FaceInfo {
  std::string file;
  int index = 0;
  bool syntheticBold = false;  // no bold face was found: the regular one is emboldened
  std::string family;          // as fontconfig names it ("Noto Sans CJK JP")
  std::string lang;            // the language it was chosen for; empty for the default
};

class FontLibrary {
 public:
  // The process-wide library; initialises SDL_ttf and fontconfig on first use.
  static FontLibrary& Get();
  ~FontLibrary();

  // False when no usable primary face was found (text then measures as nothing).
  bool ok() const { return !faces_.empty(); }
  const std::string& error() const { return error_; }

  // Face that draws `cp`: the primary regular/bold face of `lang` (a fontconfig language: "ja",
  // "ko", "zh-cn", "zh-tw"; null or empty: the default language) when it has the glyph, else a
  // fallback.
  int FaceFor(char32_t cp, bool bold, const char* lang = nullptr);
  // A language asking for the serif faces: Noto Serif, or the region's Noto Serif CJK face, in
  // place of the sans ones (a script the face lacks falls back as ever); the sans faces where
  // the serif ones are not installed. FaceFor and PrimaryFace take it as a language.
  static std::string SerifFaces(const std::string& lang) { return lang + kSerifSuffix; }
  static constexpr const char* kSerifSuffix = "+serif";
  // The primary face of `lang` (as FaceFor takes it).
  int PrimaryFace(bool bold, const char* lang = nullptr);
  // The language of texts that name none (main thread). Takes effect for text laid out afterwards.
  static void SetDefaultLanguage(std::string lang);
  static const std::string& defaultLanguage();
  // The faces every language falls back to (0 regular, 1 bold).
  static constexpr int kRegular = 0;
  static constexpr int kBold = 1;
  const FaceInfo& face(int f) const { return faces_[f]; }

  // The face set to `pixelSize` (1..1024); null when it cannot be opened. Valid until the
  // next call: it may be set to another size or closed to open another.
  TTF_Font* Font(int face, int pixelSize);
  size_t openFonts() const { return fonts_.size(); }

  static constexpr size_t kMaxOpenFonts = 12;
  static constexpr size_t kMaxAdvances = 1 << 17;
  // Advance of `cp` in `face` at `size` pixels, cached.
  int Advance(int face, int size, char32_t cp);

 private:
  FontLibrary();
  int AddFace(FaceInfo info);
  int FallbackFace(char32_t cp, bool bold);
  // Index into primaries_ for `lang` (0: the faces every language falls back to).
  size_t PrimarySet(const char* lang);
  size_t SerifSet(const std::string& asked, const std::string& base);

  struct Primary {
    std::string asked;  // the language as a text named it
    std::string lang;
    int regular = kRegular, bold = kBold;
  };
  std::vector<Primary> primaries_;

  std::vector<FaceInfo> faces_;
  struct OpenFont {
    TTF_Font* font = nullptr;  // null: could not be opened (not tried again)
    int size = 0;
    uint64_t lastUse = 0;
  };
  void CloseLeastRecent();
  // The whole file, mapped read-only for the life of the library; null when it cannot be read.
  const std::pair<const void*, size_t>* Mapped(const std::string& file);

  std::unordered_map<int, OpenFont> fonts_;  // by face
  std::unordered_map<std::string, std::pair<const void*, size_t>> files_;
  uint64_t uses_ = 0;
  std::unordered_map<uint64_t, int32_t> advances_;  // face << 44 | size << 22 | cp
  std::unordered_map<uint64_t, int> faceFor_;       // set << 22 | cp << 1 | bold
  std::string error_;
};

}  // namespace lectio::ui::text
