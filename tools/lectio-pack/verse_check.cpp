/*
 * Checks an archived Bible against what a plain SWORD manager renders from the same module, verse
 * by verse. ReadVerseArchive loads the archive's rows, and CompareWithStock walks the module,
 * compares text, psalm titles and KJV places, and fills a report. Where the texts differ, it
 * applies the edits of the allowed difference kinds to the raw entry and renders it again; a match
 * explains the difference, anything else is listed as unexplained. The edits work on raw markup
 * before rendering, and DecodeReferences relies on RestoreStandIns being run on the rendered text
 * afterwards.
 */
#include "verse_check.hpp"

#include <charconv>
#include <memory>
#include <regex>
#include <tuple>

#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include "bible_import.hpp"
#include "books.hpp"
#include "data_sets.hpp"
#include "module_walk.hpp"
#include "platform/archives/archive.hpp"
#include "store/verse_identity.hpp"

namespace lectio::pack {
namespace {

std::string Replace(std::string_view raw, const std::regex& pattern, const char* with = "") {
  return std::regex_replace(std::string(raw), pattern, with);
}

std::string DropTitles(std::string_view raw) {
  if (raw.find("<title") == std::string_view::npos) return std::string(raw);
  // The self-closing form must be tried first: read as an opening tag, it would swallow the verse
  // up to the next closing title.
  static const std::regex titles(R"(<title\b[^>]*/>|<title\b[^>]*>[\s\S]*?</title>)");
  return Replace(raw, titles);
}

std::string DropNotes(std::string_view raw) {
  if (raw.find("<note") == std::string_view::npos) return std::string(raw);
  // The body is matched lazily, so two notes in a verse go separately and the words between them
  // stay.
  static const std::regex notes(R"(<note\b[^>]*/>|<note\b[^>]*>[\s\S]*?</note>)");
  return Replace(raw, notes);
}

std::string DropEscapedMarkup(std::string_view raw) {
  if (raw.find("&lt;") == std::string_view::npos) return std::string(raw);
  static const std::regex asides(R"(&lt;(note|title)\b(?:(?!&gt;)[^<>])*&gt;[\s\S]*?&lt;/\1&gt;)");
  static const std::regex tags(R"(&lt;/?[A-Za-z][\w:.-]*(?:\s(?:(?!&gt;|&lt;)[^<>])*)?/?&gt;)");
  // Notes and titles go first, with their content; removing the tags first would leave a note's
  // words in the verse. What remains loses only its tags, so "&lt;i&gt;word&lt;/i&gt;" becomes
  // "word". A letter must follow the bracket, which keeps "3 &lt; 5" whole.
  return Replace(Replace(raw, asides), tags);
}

// Encodes one code point as one to four bytes: U+2015 takes the third branch and becomes E2 80 95.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Markup characters go through the rendering as private-use stand-ins, put back afterwards.
constexpr char32_t kStandIn[] = {U'\uE010', U'\uE011', U'\uE012'};
constexpr char kMarkupChar[] = {'&', '<', '>'};

// Replaces numeric references and six named ones by their characters. What is not recognised is
// copied unchanged, byte by byte.
std::string DecodeReferences(std::string_view raw) {
  static const std::pair<std::string_view, char32_t> kNamed[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                                 {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  std::string out;
  bool inTag = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    // References inside a tag are left alone, since a decoded quote would end an attribute early.
    inTag = c == '<' ? true : c == '>' ? false : inTag;
    const size_t end = c == '&' && !inTag ? raw.find(';', i) : std::string_view::npos;
    char32_t code = 0;
    // A semicolon further off than this belongs to something else, and the ampersand is plain
    // text. The longest code point written in hex, "&#x10FFFF;", has its semicolon at distance 9.
    if (end != std::string_view::npos && end - i <= 10) {
      const std::string_view name = raw.substr(i + 1, end - i - 1);
      if (name.starts_with("#x") || name.starts_with("#X") || name.starts_with('#')) {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        uint32_t value = 0;
        const auto [at, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        // All the digits must be used: "#x2015" gives 0x2015, while "#12z" stays undecoded.
        if (!digits.empty() && ec == std::errc() && at == digits.data() + digits.size()) code = value;
      }
      for (const auto& [entity, value] : kNamed) {
        if (name == entity) code = value;
      }
    }
    if (!code) {
      out += c;
      continue;
    }
    for (size_t k = 0; k < 3; ++k) {
      // "&lt;" becomes U+E011 here, because a real "<" would be taken for the start of a tag when
      // the text is rendered.
      if (code == static_cast<char32_t>(kMarkupChar[k])) code = kStandIn[k];
    }
    AppendUtf8(code, out);
    // The loop's own step then passes the semicolon.
    i = end;
  }
  return out;
}

std::string RestoreStandIns(std::string text) {
  for (size_t k = 0; k < 3; ++k) {
    std::string standIn;
    AppendUtf8(kStandIn[k], standIn);
    for (size_t at = text.find(standIn); at != std::string::npos; at = text.find(standIn, at + 1)) {
      text.replace(at, standIn.size(), 1, kMarkupChar[k]);
    }
  }
  return text;
}

std::string DropDivineNameMarker(std::string_view raw) {
  // The space or asterisk after the marker goes with it, so "\nd Lord\nd*" becomes "Lord".
  static const std::regex marker(R"(\\nd(?:[ *]|$))");
  return Replace(raw, marker);
}

std::string DropPlaceholder(std::string_view raw) {
  if (raw.find('a') == std::string_view::npos) return std::string(raw);
  static const std::regex placeholder(R"(\s*a((?:\s|<[^<>]*>)*))");
  // match_continuous ties the match to the start of the verse; without it the first "a" anywhere
  // would go. The "$1" puts back the spaces and tags that followed the letter.
  return std::regex_replace(std::string(raw), placeholder, "$1",
                            std::regex_constants::format_first_only | std::regex_constants::match_continuous);
}

std::string ReplaceControlDash(std::string_view raw) {
  if (raw.find("\xC2\x96") == std::string_view::npos) return std::string(raw);
  // C2 96 is U+0096 in UTF-8.
  static const std::regex dash("\xC2\x96");
  return Replace(raw, dash, "-");
}

// "</w> <w": the spaces between two words' elements go.
std::string DropSegmentationSpaces(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    if (raw.substr(i, 4) == "</w>") {
      size_t j = i + 4;
      while (j < raw.size() && (raw[j] == ' ' || raw[j] == '\t' || raw[j] == '\n' || raw[j] == '\r')) ++j;
      out.append("</w>");
      // The character after "<w" is checked so that other elements whose names begin with w do not
      // count as words.
      const bool word = raw.substr(j, 3) == "<w " || raw.substr(j, 3) == "<w>" || raw.substr(j, 3) == "<w/";
      // Before anything but a word the spaces are put back, so "</w> and" keeps its space.
      if (!word) out.append(raw.substr(i + 4, j - i - 4));
      i = j;
      continue;
    }
    out += raw[i++];
  }
  return out;
}

std::string UnmarkSmallType(std::string_view raw) {
  if (raw.find("x-small") == std::string_view::npos) return std::string(raw);
  // Only an element without inner tags matches, so its closing tag is surely its own.
  static const std::regex small(R"(<hi type="x-small">([^<>]*)</hi>)");
  return Replace(raw, small, "$1");
}

std::string DropStrayBrace(std::string_view raw) {
  if (raw.find('{') == std::string_view::npos) return std::string(raw);
  // A brace goes when no closing one follows before the next brace: "{a} {b" becomes "{a} b".
  static const std::regex brace(R"(\{(?![^{}]*\}))");
  return Replace(raw, brace);
}

constexpr DifferenceKind kKinds[] = {
    {"headings", "titles the conf leaves in the verse (no heading filter declared) are left out", DropTitles},
    {"notes", "notes the conf leaves in the verse (no footnote filter declared) are left out", DropNotes},
    {"escaped markup",
     "tags written as character references (&lt;note&gt;) are markup, not text; notes and titles go with their text",
     DropEscapedMarkup},
    {"character references", "characters written as references (&#x2015;, &gt;), which SWORD drops, are kept",
     DecodeReferences},
    {"divine-name marker", "the stray USFM marker \\nd before the divine name is left out, the name kept",
     DropDivineNameMarker},
    {"placeholder verses", "a verse holding only the letter \"a\" is empty", DropPlaceholder},
    {"control characters", "U+0096 (Windows-1252's dash read as Latin-1) between two words is the hyphen",
     ReplaceControlDash},
    {"segmentation spaces", "the spaces between the words of a Chinese text go", DropSegmentationSpaces},
    {"small-type marks", "a small-type note (<hi type=\"x-small\">) is its text, without libsword's asterisks",
     UnmarkSmallType},
    {"stray brace", "a brace the module leaves open between two characters goes", DropStrayBrace},
};

using Place = std::pair<int, int>;  // chapter, verse of the same book

// libsword's places for one verse in the KJV numbering, the verses the KJV has of them.
std::set<Place> KjvPlaces(const sword::VersificationMgr::System& from, const char* osis, int chapter, int verse) {
  const sword::VersificationMgr::System* kjv =
      sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("KJV");
  const std::string name = from.getName();
  // These two are taken to number verses as the KJV does, so the verse is its own place.
  if (name == "KJV" || name == "KJVA") return {{chapter, verse}};
  const char* book = osis;
  int c = chapter, v = verse, end = 0;
  // Rewrites the book, chapter, verse and end of the run in place.
  from.translateVerse(kjv, &book, &c, &v, &end);
  std::set<Place> places;
  // A verse that maps into another book has no place, because a Place holds no book. The book
  // number counts from 1 and getBook from 0, hence the subtraction below.
  const int number = book && std::string_view(book) == osis ? kjv->getBookNumberByOSISName(book) : 0;
  if (number <= 0) return places;
  const sword::VersificationMgr::Book* target = kjv->getBook(number - 1);
  if (c < 1 || c > target->getChapterMax()) return places;
  // An end that is not past the verse means a single place: verse 5 with end 0 gives 5, with end 7
  // it gives 5, 6 and 7. The run is cut at the chapter's last KJV verse.
  for (int at = std::max(v, 0); at <= std::max(v, end) && at <= target->getVerseMax(c); ++at) places.insert({c, at});
  return places;
}

// The places an archive's reference code names for its verse chapter:verse.
std::set<Place> CodedPlaces(int code, int chapter, int verse) {
  if (code == kOwnReference) return {{chapter, verse}};
  int32_t c = 0, v = 0, n = 0;
  std::set<Place> places;
  // A code that does not unpack leaves the set empty, which means no place; 38:39 with count 2
  // gives 38:39 and 38:40.
  if (UnpackReference(code, &c, &v, &n)) {
    for (int k = 0; k < n; ++k) places.insert({c, v + k});
  }
  return places;
}

std::string Describe(const std::set<Place>& places) {
  if (places.empty()) return "none";
  std::string out;
  for (const auto& [c, v] : places) out += (out.empty() ? "" : " ") + std::to_string(c) + ":" + std::to_string(v);
  return out;
}

}  // namespace

std::span<const DifferenceKind> DifferenceKinds() { return kKinds; }

const DifferenceKind* FindDifferenceKind(std::string_view name) {
  for (const DifferenceKind& kind : kKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

// Returns the rows in table order. A failure gives an empty list too, so the caller has to look at
// `error` to tell it from an empty table.
std::vector<ArchivedVerse> ReadVerseArchive(const std::filesystem::path& file, const std::string& asset,
                                            std::string* error) {
  std::vector<ArchivedVerse> verses;
  const auto archive = archives::Archive::FromFile(file, error);
  if (!archive) return verses;
  const auto table = archive->LoadTable(asset, error);
  if (!table) return verses;
  // The reference and title fields are optional: a missing one has a negative index and is read
  // below as 0 or as an empty title.
  const int book = table->FieldIndex("book"), chapter = table->FieldIndex("chapter"),
            verse = table->FieldIndex("verse"), text = table->FieldIndex("text"),
            reference = table->FieldIndex(kReferenceField), title = table->FieldIndex(kTitleField);
  if (book < 0 || chapter < 0 || verse < 0 || text < 0) {
    *error = file.string() + ": " + asset + " lacks a book, chapter, verse or text field";
    return verses;
  }
  for (size_t r = 0; r < table->RowCount(); ++r) {
    verses.push_back({table->IntAt(r, book), table->IntAt(r, chapter), table->IntAt(r, verse),
                      std::string(table->StringAt(r, text)), reference < 0 ? 0 : table->IntAt(r, reference),
                      title < 0 ? std::string() : std::string(table->StringAt(r, title))});
  }
  return verses;
}

// Walks every canon book of the module once, comparing texts and titles and collecting in `places`
// where each archived verse should sit in the KJV. The fixes are then laid over those places, and
// only after that are the archive's reference codes compared with them. Last come archived verses
// the walk never met. The report's counters are added to, except fixedPlaces, which is set.
bool CompareWithStock(const ModuleLookup& found, const std::vector<ArchivedVerse>& archived,
                      const std::set<std::string>& kinds, CheckReport* report, std::string* error,
                      const std::vector<NumberingFix>& fixes) {
  // A fresh manager with plain-text filters is opened on the same source. For an unpacked zip the
  // last argument keeps the user's own modules out, so that one of the same name cannot take its
  // place.
  std::unique_ptr<sword::SWMgr> mgr =
      found.root.empty() ? std::make_unique<sword::SWMgr>(new sword::MarkupFilterMgr(sword::FMT_PLAIN))
                         : std::make_unique<sword::SWMgr>(found.root.c_str(), true,
                                                          new sword::MarkupFilterMgr(sword::FMT_PLAIN), false, false);
  // With these off, notes, headings and word data stay out of the rendering wherever the conf
  // declares a filter for them.
  for (const char* option :
       {"Footnotes", "Headings", "Strong's Numbers", "Morphological Tags", "Lemmas", "Cross-references", "Enumerations",
        "Glosses", "Morpheme Segmentation", "Word Javascript", "Words of Christ in Red", "Transliteration"}) {
    mgr->setGlobalOption(option, "Off");
  }
  mgr->setGlobalOption("Textual Variants", "Primary Reading");
  sword::SWModule* module = mgr->getModule(found.moduleName.c_str());
  if (!module) {
    *error = "a stock SWORD manager cannot open " + found.moduleName;
    return false;
  }

  std::map<std::tuple<int, int, int>, const ArchivedVerse*> byKey;
  // The pointers lead into `archived`, which must outlive the map. Of two rows for one verse, the
  // later one is compared.
  for (const ArchivedVerse& v : archived) byKey[{v.book, v.chapter, v.verse}] = &v;
  std::set<std::tuple<int, int, int>> seen;

  // The key is made by the module so that it carries the module's versification, and the caller
  // owns it. The module must be keyed by verse.
  std::unique_ptr<sword::VerseKey> key(dynamic_cast<sword::VerseKey*>(module->createKey()));
  // Without intros the walk meets numbered verses only.
  key->setIntros(false);
  const sword::VersificationMgr::System* system =
      sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(key->getVersificationSystem());
  // The places each archived verse must carry: its own and those of the verses bridged with it.
  std::map<std::tuple<int, int, int>, std::set<Place>> places;
  for (int b = 0; b < system->getBookCount(); ++b) {
    const sword::VersificationMgr::Book* book = system->getBook(b);
    const CanonBook* canon = FindCanonBook(book->getOSISName());
    // Books outside the canon are not compared.
    if (!canon) continue;
    const ArchivedVerse* holder = nullptr;  // the chapter's last archived verse so far
    ForEachVerseOfBook(*module, *key, *book, [&](int c, int v, sword::VerseKey* previous) {
      ++report->verses;
      std::string rendered = NormalizeText(module->renderText().c_str());
      // Linked verses share one entry, so the text is expected at the first and the rest should be
      // empty. If 3:4 and 3:5 are linked, 3:4 carries the text and 3:5 is compared as empty.
      const bool bridged = !rendered.empty() && previous && module->isLinked(previous, key.get());
      if (bridged) rendered.clear();
      const auto at = byKey.find({canon->number, c, v});
      // A null `previous` marks a new chapter, and a bridge never reaches back across it.
      if (!previous) holder = nullptr;
      if (at != byKey.end()) holder = at->second;
      // A verse with a row adds its places to that row; a bridged verse without one adds them to
      // the row before it. An unlinked verse without a row adds nothing, and any text it has shows
      // up in the comparison below.
      if (holder && (at != byKey.end() || bridged)) {
        const std::set<Place> mine = KjvPlaces(*system, book->getOSISName(), c, v);
        places[{holder->book, holder->chapter, holder->verse}].insert(mine.begin(), mine.end());
      }
      seen.insert({canon->number, c, v});
      // A psalm's heading the module marks is kept, in libsword's rendering of its words.
      if (std::string_view(canon->osis) == "Ps") {
        const std::string markup(PsalmTitleMarkup(module->getRawEntry()));
        const std::string title =
            markup.empty() ? std::string() : NormalizeText(RestoreStandIns(module->renderText(markup.c_str()).c_str()));
        const std::string& archivedTitle = at == byKey.end() ? std::string() : at->second->title;
        if (!title.empty()) ++report->titles;
        // A title is judged apart from the text, so one verse can add two entries to the report.
        if (title != archivedTitle)
          report->unexplained.push_back(std::string(canon->osis) + " " + std::to_string(c) + ":" + std::to_string(v) +
                                        " title\n  archive:  " + archivedTitle + "\n  libsword: " + title);
      }
      static const std::string kNone;
      // A verse without a row counts as empty text, so it is equal when the module has no text
      // there either.
      const std::string& mine = at == byKey.end() ? kNone : at->second->text;
      if (mine == rendered) {
        ++report->equal;
        return;
      }
      // The allowed kinds' edits together; then each that the explanation does without is dropped,
      // so a kind counts only the verses that need it.
      const std::string raw = module->getRawEntry();
      auto renderWith = [&](const std::vector<std::string_view>& with) {
        std::string edited = raw;
        // Each name comes from kKinds, so the lookup cannot return null.
        for (std::string_view kind : with) edited = FindDifferenceKind(kind)->edit(edited);
        return NormalizeText(RestoreStandIns(module->renderText(edited.c_str()).c_str()));
      };
      std::vector<std::string_view> used;
      for (const DifferenceKind& kind : kKinds) {
        if (kinds.contains(std::string(kind.name))) used.push_back(kind.name);
      }
      if (!used.empty() && renderWith(used) == mine) {
        // Going from the back keeps the lower indices valid after a removal. If notes and stray
        // brace are allowed but only the notes matter, index 1 is dropped, and index 0 stays
        // because the text no longer matches without it.
        for (size_t k = used.size(); k-- > 0;) {
          std::vector<std::string_view> without = used;
          without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
          if (renderWith(without) == mine) used = std::move(without);
        }
        for (std::string_view kind : used) ++report->explained[std::string(kind)];
        return;
      }
      report->unexplained.push_back(std::string(canon->osis) + " " + std::to_string(c) + ":" + std::to_string(v) +
                                    "\n  archive:  " + mine + "\n  libsword: " + rendered);
    });
  }
  for (const NumberingFix& fix : fixes) {
    const auto at = places.find({fix.book, fix.chapter, fix.verse});
    if (at == places.end()) continue;
    // Replaces the whole set, including places gathered from bridged verses, so the last fix for a
    // verse decides.
    at->second = std::set<Place>(fix.kjv.begin(), fix.kjv.end());
  }
  std::set<std::tuple<int, int, int>> fixed;
  for (const NumberingFix& fix : fixes) {
    // A set, so a verse with several fixes counts once.
    if (places.contains({fix.book, fix.chapter, fix.verse})) fixed.insert({fix.book, fix.chapter, fix.verse});
  }
  report->fixedPlaces = static_cast<long>(fixed.size());
  for (const ArchivedVerse& v : archived) {
    const auto expected = places.find({v.book, v.chapter, v.verse});
    // Without expected places there is nothing to compare; a row the module does not have is
    // reported by the last loop.
    if (expected == places.end()) continue;
    const std::set<Place> coded = CodedPlaces(v.reference, v.chapter, v.verse);
    // Counts verses whose first KJV place differs from their own number, or that have none,
    // whether or not that is right: 3:19 placed at 4:1 counts.
    if (coded.empty() || *coded.begin() != Place{v.chapter, v.verse}) ++report->renumbered;
    // The whole sets must agree: 38:39 alone is misplaced when 38:39 and 38:40 are expected.
    if (coded != expected->second) {
      report->misplaced.push_back("book " + std::to_string(v.book) + " " + std::to_string(v.chapter) + ":" +
                                  std::to_string(v.verse) + " is at KJV " + Describe(coded) + ", libsword maps it to " +
                                  Describe(expected->second));
    }
  }
  for (const ArchivedVerse& v : archived) {
    if (!seen.contains({v.book, v.chapter, v.verse})) {
      report->unexplained.push_back("book " + std::to_string(v.book) + " " + std::to_string(v.chapter) + ":" +
                                    std::to_string(v.verse) + " is not in the module\n  archive:  " + v.text);
    }
  }
  // True means that the comparison ran; the differences are in the report.
  return true;
}

}  // namespace lectio::pack
