/*
 * Turns marks into text and back in two formats: one JSON object to a line, and a bookmarks XML
 * parsed with expat. Files come in through ReadMarksFile, which checks and loads the bytes;
 * ReadMarks then picks the format by the first character and hands over to that format's reader.
 * Both readers resolve references against the book table and MarkBounds, and collect good marks
 * beside a list of refused ones, while a fault of the whole file sets the error and leaves no
 * marks. ImportMarks passes the result to the store. In the other direction a writer builds the
 * whole text in memory and WriteMarksFile puts it on disk through a temporary file.
 */
#include "store/mark_files.hpp"

#include <expat.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "store/db_bible.hpp"
#include "store/verse_reference.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;

// One row of the book table; the row's position, not a field, carries the book number.
struct BookNames {
  // Written by OsisRange and matched by ParseOsisPlace, so changing one makes files written
  // earlier unreadable for that book.
  const char* osis;
  const char* english;  // as the desktop readers write it
  // Split at each comma with no trimming by EnglishNames, so a space after a comma would become
  // part of the name.
  const char* other;    // further names, comma-separated
};

// The order is the numbering: book n stands at index n - 1, so Gen is 1 and John, at index 42, is
// 43. Stored marks and verse lookups use these numbers, so rows must not be moved or inserted.
constexpr BookNames kBooks[] = {
    {"Gen", "Genesis", "Gn,Ge"},
    {"Exod", "Exodus", "Ex,Exo"},
    {"Lev", "Leviticus", "Lv,Le"},
    {"Num", "Numbers", "Nm,Nu"},
    {"Deut", "Deuteronomy", "Dt,Deu"},
    {"Josh", "Joshua", "Jos"},
    {"Judg", "Judges", "Jdg,Jg"},
    {"Ruth", "Ruth", "Ru,Rth"},
    {"1Sam", "I Samuel", "1 Samuel,1 Sam,1Sa,First Samuel"},
    {"2Sam", "II Samuel", "2 Samuel,2 Sam,2Sa,Second Samuel"},
    {"1Kgs", "I Kings", "1 Kings,1 Kgs,1Ki,First Kings"},
    {"2Kgs", "II Kings", "2 Kings,2 Kgs,2Ki,Second Kings"},
    {"1Chr", "I Chronicles", "1 Chronicles,1 Chr,1Ch,First Chronicles"},
    {"2Chr", "II Chronicles", "2 Chronicles,2 Chr,2Ch,Second Chronicles"},
    {"Ezra", "Ezra", "Ezr"},
    {"Neh", "Nehemiah", "Ne"},
    {"Esth", "Esther", "Est"},
    {"Job", "Job", "Jb"},
    {"Ps", "Psalms", "Psalm,Psa,Pss"},
    {"Prov", "Proverbs", "Pr,Prv"},
    {"Eccl", "Ecclesiastes", "Ecc,Qoh"},
    {"Song", "Song of Solomon", "Song of Songs,Canticles,SS,Sng"},
    {"Isa", "Isaiah", "Is"},
    {"Jer", "Jeremiah", "Je"},
    {"Lam", "Lamentations", "La"},
    {"Ezek", "Ezekiel", "Eze,Ezk"},
    {"Dan", "Daniel", "Dn,Da"},
    {"Hos", "Hosea", "Ho"},
    {"Joel", "Joel", "Jl"},
    {"Amos", "Amos", "Am"},
    {"Obad", "Obadiah", "Ob"},
    {"Jonah", "Jonah", "Jon"},
    {"Mic", "Micah", "Mi"},
    {"Nah", "Nahum", "Na"},
    {"Hab", "Habakkuk", "Hb"},
    {"Zeph", "Zephaniah", "Zep"},
    {"Hag", "Haggai", "Hg"},
    {"Zech", "Zechariah", "Zec"},
    {"Mal", "Malachi", "Ml"},
    {"Matt", "Matthew", "Mt,Mat"},
    {"Mark", "Mark", "Mk,Mr"},
    {"Luke", "Luke", "Lk,Lu"},
    {"John", "John", "Jn,Jhn,Joh"},
    {"Acts", "Acts", "Ac,Act,Acts of the Apostles"},
    {"Rom", "Romans", "Ro,Rm"},
    {"1Cor", "I Corinthians", "1 Corinthians,1 Cor,1Co,First Corinthians"},
    {"2Cor", "II Corinthians", "2 Corinthians,2 Cor,2Co,Second Corinthians"},
    {"Gal", "Galatians", "Ga"},
    {"Eph", "Ephesians", "Ep"},
    {"Phil", "Philippians", "Php,Pp"},
    {"Col", "Colossians", "Co"},
    {"1Thess", "I Thessalonians", "1 Thessalonians,1 Thess,1Th,First Thessalonians"},
    {"2Thess", "II Thessalonians", "2 Thessalonians,2 Thess,2Th,Second Thessalonians"},
    {"1Tim", "I Timothy", "1 Timothy,1 Tim,1Ti,First Timothy"},
    {"2Tim", "II Timothy", "2 Timothy,2 Tim,2Ti,Second Timothy"},
    {"Titus", "Titus", "Tit"},
    {"Phlm", "Philemon", "Phm,Philem"},
    {"Heb", "Hebrews", "He"},
    {"Jas", "James", "Jm,Jam"},
    {"1Pet", "I Peter", "1 Peter,1 Pet,1Pe,First Peter"},
    {"2Pet", "II Peter", "2 Peter,2 Pet,2Pe,Second Peter"},
    {"1John", "I John", "1 John,1 Jn,1Jo,First John"},
    {"2John", "II John", "2 John,2 Jn,2Jo,Second John"},
    {"3John", "III John", "3 John,3 Jn,3Jo,Third John"},
    {"Jude", "Jude", "Jud"},
    {"Rev", "Revelation of John", "Revelation,Revelations,Rv,Apocalypse"},
};
constexpr int kBookCount = static_cast<int>(std::size(kBooks));

// Books by any of their names: the built-in ones, then the English table of typed references.
const ReferenceNames& EnglishNames() {
  // The table is built on the first call under the lock and then kept for the life of the process,
  // so the returned reference stays valid. A names file that changes after that first call is not
  // picked up.
  static std::mutex mutex;
  static ReferenceNames* names = nullptr;
  std::lock_guard lock(mutex);
  if (names) return *names;
  names = new ReferenceNames;
  for (int b = 0; b < kBookCount; ++b) {
    names->Add(kBooks[b].osis, b + 1);
    names->Add(kBooks[b].english, b + 1);
    std::string_view other = kBooks[b].other;
    // Walks the list one name at a time: "Gn,Ge" adds "Gn", then "Ge". Without a further comma,
    // substr with npos takes the remainder and the view becomes empty, which ends the loop.
    while (!other.empty()) {
      const size_t comma = other.find(',');
      names->Add(other.substr(0, comma), b + 1);
      other = comma == std::string_view::npos ? std::string_view() : other.substr(comma + 1);
    }
  }
  for (const fs::path& folder : ReferenceFolders()) {
    const fs::path file = folder / "English.txt";
    std::error_code ec;
    // A book-name table is a few kilobytes; anything else is not one.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > (1u << 20)) continue;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Rows with a book number outside the built-in table are dropped, because later code indexes
    // kBooks with the number found here.
    for (const auto& [name, book] : ParseReferenceTable(text.str()))
      if (book >= 1 && book <= kBookCount) names->Add(name, book);
  }
  return *names;
}

std::string PlaceText(const VersePlace& p) { return std::to_string(p.chapter) + ":" + std::to_string(p.verse); }

// Six characters at most keep the value well inside int32_t, and the whole string must be used up,
// so "16a" and an empty string both fail. Zero passes, which is why CheckRange tests the lower
// bound itself.
bool ParseNumber(std::string_view s, int32_t* out) {
  if (s.empty() || s.size() > 6) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Gives a view into the caller's characters, so the result lives no longer than the string behind
// it. Line ends are not stripped.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "Book.C.V" or "Book C:V"; the book by name through `names`.
bool ParseOsisPlace(std::string_view s, VersePlace* p, std::string* why) {
  // The dots are looked for from the right: in "John.3.16" they stand at 6 and 4, which gives book
  // "John", chapter "3" and verse "16". With the last dot at 0 there can be no second one, and
  // dot2 - 1 would wrap round and search the whole string, hence the test.
  const size_t dot2 = s.rfind('.');
  const size_t dot1 = dot2 == std::string_view::npos || dot2 == 0 ? std::string_view::npos : s.rfind('.', dot2 - 1);
  if (dot1 == std::string_view::npos) {
    *why = "\"" + std::string(s) + "\" is not an OSIS reference (Book.Chapter.Verse)";
    return false;
  }
  const std::string_view book = s.substr(0, dot1);
  p->book = 0;
  // Exact first; a reference typed by hand may be in another case ("john.3.16").
  for (int b = 0; b < kBookCount && p->book == 0; ++b)
    if (book == kBooks[b].osis) p->book = b + 1;
  // Runs through the table again only when the exact pass left the book at 0.
  for (int b = 0; b < kBookCount && p->book == 0; ++b)
    if (std::equal(book.begin(), book.end(), kBooks[b].osis, kBooks[b].osis + std::strlen(kBooks[b].osis),
                   [](char x, char y) {
                     // The casts matter: tolower is undefined for a negative char, and bytes of
                     // UTF-8 text can be negative.
                     return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                   }))
      p->book = b + 1;
  if (p->book == 0) {
    *why = "unknown book \"" + std::string(book) + "\"";
    return false;
  }
  if (!ParseNumber(s.substr(dot1 + 1, dot2 - dot1 - 1), &p->chapter) || !ParseNumber(s.substr(dot2 + 1), &p->verse)) {
    *why = "\"" + std::string(s) + "\" has no chapter and verse numbers";
    return false;
  }
  return true;
}

// "John 3:16", "1 John 1:9", "Jn 3:16-18", "John 3:16-4:2", "John 21:25-Acts 1:2".
bool ParseEnglishRange(std::string_view s, VersePlace* first, VersePlace* last, std::string* why) {
  s = Trim(s);
  // Parses one complete "Book C:V". The split is at the last blank, since book names hold blanks
  // themselves: "1 John 1:9" becomes "1 John" and "1:9".
  auto parseFull = [&](std::string_view part, VersePlace* p) {
    part = Trim(part);
    const size_t space = part.find_last_of(" \t");
    if (space == std::string_view::npos) {
      *why = "\"" + std::string(part) + "\" is not a reference (Book Chapter:Verse)";
      return false;
    }
    const std::string_view name = Trim(part.substr(0, space)), numbers = part.substr(space + 1);
    p->book = EnglishNames().Find(name);
    if (p->book == 0) {
      *why = "unknown book \"" + std::string(name) + "\"";
      return false;
    }
    const size_t colon = numbers.find(':');
    if (colon == std::string_view::npos || !ParseNumber(numbers.substr(0, colon), &p->chapter) ||
        !ParseNumber(numbers.substr(colon + 1), &p->verse)) {
      *why = "\"" + std::string(part) + "\" has no chapter and verse numbers";
      return false;
    }
    return true;
  };
  // Cuts at the first dash; without one the whole string is the first place and the range is that
  // single verse.
  const size_t dash = s.find('-');
  if (!parseFull(s.substr(0, dash), first)) return false;
  if (dash == std::string_view::npos) {
    *last = *first;
    return true;
  }
  const std::string_view rest = Trim(s.substr(dash + 1));
  // A letter after the dash means that the end names its own book, as in "John 21:25-Acts 1:2".
  // Otherwise the end starts as a copy of the first place and only the numbers given replace it:
  // "John 3:16-18" changes the verse alone, while "John 3:16-4:2" changes chapter and verse and
  // keeps the book.
  if (std::any_of(rest.begin(), rest.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
    return parseFull(rest, last);
  *last = *first;
  const size_t colon = rest.find(':');
  bool ok = colon == std::string_view::npos ? ParseNumber(rest, &last->verse)
                                            : ParseNumber(rest.substr(0, colon), &last->chapter) &&
                                                  ParseNumber(rest.substr(colon + 1), &last->verse);
  if (!ok) *why = "\"" + std::string(s) + "\" does not end in a verse number";
  return ok;
}

// Whether the range names verses that are there.
bool CheckRange(const VersePlace& first, const VersePlace& last, const MarkBounds& bounds, std::string* why) {
  for (const VersePlace* p : {&first, &last}) {
    // Has to come before the lookups below, which index kBooks with book - 1.
    if (p->book < 1 || p->book > kBookCount || p->chapter < 1 || p->verse < 1) {
      *why = "not a verse";
      return false;
    }
    // Without a text there are no verse counts to compare with, so John 3:99 passes here and only
    // the order of the two ends is still checked.
    if (!bounds.text) continue;
    // A count of 0 is taken to mean that the chapter does not exist, which gives a clearer reason
    // than a verse past the end.
    const int verses = bounds.text->GetVerseCountByBookWithChapter(p->book, p->chapter);
    if (verses == 0) {
      *why = std::string(kBooks[p->book - 1].english) + " has no chapter " + std::to_string(p->chapter);
      return false;
    }
    if (p->verse > verses) {
      *why = std::string(kBooks[p->book - 1].english) + " " + std::to_string(p->chapter) + " ends at verse " +
             std::to_string(verses);
      return false;
    }
  }
  // Reached once both ends are sound by themselves; it refuses a range such as John 3:18-16.
  if (last < first) {
    *why = "the range ends before it starts";
    return false;
  }
  return true;
}

std::string IsoTime(int64_t ms) {
  // Rounds down for times before 1970 too, as plain division would round toward zero and leave
  // negative milliseconds. For -1 the seconds are (-1 - 999) / 1000 = -1 and the rest is -1 + 1000
  // = 999, which prints as 23:59:59.999 on the last day of 1969.
  const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  const int64_t rest = ms - static_cast<int64_t>(seconds) * 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(rest));
  return buf;
}

bool ParseIsoTime(std::string_view s, int64_t* ms) {
  // YYYY-MM-DDTHH:MM:SS(.mmm)Z
  if (s.size() != 20 && s.size() != 24) return false;
  int32_t y, mo, d, h, mi, sec, milli = 0;
  // The fixed positions can be read because the length is already known to be 20 or 24.
  if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s.back() != 'Z') return false;
  if (!ParseNumber(s.substr(0, 4), &y) || !ParseNumber(s.substr(5, 2), &mo) || !ParseNumber(s.substr(8, 2), &d) ||
      !ParseNumber(s.substr(11, 2), &h) || !ParseNumber(s.substr(14, 2), &mi) || !ParseNumber(s.substr(17, 2), &sec))
    return false;
  if (s.size() == 24 && (s[19] != '.' || !ParseNumber(s.substr(20, 3), &milli))) return false;
  // A second of 60 is let through for leap seconds; timegm carries it into the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) return false;
  // The tm structure counts years from 1900 and months from 0. timegm reads it as UTC, where
  // mktime would apply the local time zone and shift the result.
  std::tm utc{};
  utc.tm_year = y - 1900;
  utc.tm_mon = mo - 1;
  utc.tm_mday = d;
  utc.tm_hour = h;
  utc.tm_min = mi;
  utc.tm_sec = sec;
  *ms = static_cast<int64_t>(timegm(&utc)) * 1000 + milli;
  return true;
}

// The lines of `text`; false with `error` when there are too many or one is too long.
bool SplitLines(std::string_view text, std::vector<std::string_view>& lines, std::string* error) {
  // The views point into the caller's text, which must outlive them. Blank lines are kept so that
  // index + 1 is the line number, and a newline at the very end does not add an empty line: "a\n"
  // gives one line.
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    if (nl - at > kMaxMarkLineBytes) {
      *error = "line " + std::to_string(lines.size() + 1) + " is longer than " +
               std::to_string(kMaxMarkLineBytes >> 20) + " MB; this is not a marks file";
      return false;
    }
    if (lines.size() >= kMaxMarkLines) {
      *error = "the file has more than " + std::to_string(kMaxMarkLines) + " lines; it is not read";
      return false;
    }
    std::string_view line = text.substr(at, nl - at);
    // Files with CRLF line ends leave a carriage return on each line, which is removed here.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = nl + 1;
  }
  return true;
}

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

// Escapes for a value in double quotes, so an apostrophe can stay as it is.
void EscapeXml(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // An XML parser turns a raw line break or tab inside an attribute into a space. Written as
      // character references they survive, so a note of several lines reads back with its lines.
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default:
        // Other control characters cannot stand in XML 1.0 at all.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
}

// Written as a folder caption by WriteMarksSword and compared in OnStart to tell notes from
// bookmarks. With another value here, notes in files already written would read back as bookmarks.
constexpr std::string_view kNotesFolder = "Lectio notes";

}  // namespace

// Gives a view of a string literal from the table, so it stays valid for the whole run.
std::string_view OsisBook(int book) {
  return book >= 1 && book <= kBookCount ? kBooks[book - 1].osis : std::string_view();
}

std::string OsisRange(const VersePlace& first, const VersePlace& last) {
  auto one = [](const VersePlace& p) {
    return std::string(OsisBook(p.book)) + "." + std::to_string(p.chapter) + "." + std::to_string(p.verse);
  };
  return first == last ? one(first) : one(first) + "-" + one(last);
}

// Leaves out what the two ends share: "John 3:16-18" within a chapter, "John 3:16-4:2" across
// chapters and "John 21:25-Acts 1:2" across books. These are the same shapes that
// ParseEnglishRange takes apart.
std::string EnglishRange(const VersePlace& first, const VersePlace& last) {
  const auto name = [](int book) {
    return std::string(book >= 1 && book <= kBookCount ? kBooks[book - 1].english : "?");
  };
  std::string out = name(first.book) + " " + PlaceText(first);
  if (first == last) return out;
  if (first.book != last.book) return out + "-" + name(last.book) + " " + PlaceText(last);
  if (first.chapter != last.chapter) return out + "-" + PlaceText(last);
  return out + "-" + std::to_string(last.verse);
}

bool ParseMarkReference(std::string_view text, const MarkBounds& bounds, VersePlace* first, VersePlace* last,
                        std::string* why) {
  text = Trim(text);
  // A dot and no blank mark the OSIS form: "John.3.16" goes that way, "John 3:16" does not. The
  // test follows the trim, or a blank at either end would send an OSIS reference to the English
  // parser.
  const bool osis = text.find(' ') == std::string_view::npos && text.find('.') != std::string_view::npos;
  if (osis) {
    // Both ends of an OSIS range are written in full, so the part after the dash is parsed alone
    // and borrows nothing from the first.
    const size_t dash = text.find('-');
    if (!ParseOsisPlace(text.substr(0, dash), first, why)) return false;
    *last = *first;
    if (dash != std::string_view::npos && !ParseOsisPlace(text.substr(dash + 1), last, why)) return false;
  } else if (!ParseEnglishRange(text, first, last, why)) {
    return false;
  }
  return CheckRange(*first, *last, bounds, why);
}

// One object to a line, with its keys in the order they are set. A line break inside a note is
// escaped by the JSON writer, so it cannot split a mark over two lines.
std::string WriteMarksLectio(const std::vector<Mark>& marks) {
  std::string out;
  for (const Mark& m : marks) {
    nlohmann::ordered_json j;
    j["id"] = m.id;
    j["kind"] = std::string(MarkKindName(m.kind));
    j["ref"] = OsisRange(m.first, m.last);
    j["numbering"] = "KJV";
    j["text"] = m.text;
    // An empty colour or note is left out; ReadMarksLectio reads a missing field as empty, so
    // nothing is lost.
    if (!m.colour.empty()) j["colour"] = m.colour;
    if (!m.note.empty()) j["note"] = m.note;
    j["created"] = IsoTime(m.created);
    j["changed"] = IsoTime(m.changed);
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw and abandon the whole export.
    out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

// Writes bookmarks and notes only: highlights and underlines are passed over, and ids, colours and
// times have no place in the elements written. Notes go in a second pass so that they all stand in
// one folder after the bookmarks, and the folder is left out when there are none.
std::string WriteMarksSword(const std::vector<Mark>& marks) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SwordBookmarks syntaxVersion=\"1\">\n";
  auto bookmark = [&](const Mark& m, std::string_view indent) {
    out += indent;
    out += "<Bookmark key=\"";
    EscapeXml(out, EnglishRange(m.first, m.last));
    out += "\" modulename=\"";
    EscapeXml(out, m.text);
    out += "\" description=\"";
    EscapeXml(out, m.note);
    out += "\" title=\"";
    // The title is the first line of the note, while the description above holds all of it. For a
    // note "a\nb" the title is "a".
    const size_t eol = m.note.find('\n');
    EscapeXml(out, m.note.substr(0, eol == std::string::npos ? m.note.size() : eol));
    out += "\"/>\n";
  };
  bool notes = false;
  for (const Mark& m : marks) {
    if (m.kind == MarkKind::Bookmark) bookmark(m, " ");
    notes = notes || m.kind == MarkKind::Note;
  }
  if (notes) {
    out += " <Folder caption=\"";
    EscapeXml(out, kNotesFolder);
    out += "\">\n";
    for (const Mark& m : marks)
      if (m.kind == MarkKind::Note) bookmark(m, "  ");
    out += " </Folder>\n";
  }
  out += "</SwordBookmarks>\n";
  return out;
}

// Each line stands alone: one that fails is recorded with its number and the loop goes on. Only
// the limits in SplitLines refuse the whole file.
MarkFileRead ReadMarksLectio(std::string_view text, const MarkBounds& bounds) {
  MarkFileRead r;
  std::vector<std::string_view> lines;
  if (!SplitLines(SkipByteOrderMark(text), lines, &r.error)) return r;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t number = i + 1;
    if (Trim(lines[i]).empty()) continue;
    auto refuse = [&](std::string why) { r.refused.push_back({number, std::move(why)}); };
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value and
    // costs one line instead of ending the read.
    nlohmann::json j = nlohmann::json::parse(lines[i], nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      refuse("not a JSON object");
      continue;
    }
    // Tells a missing field from a wrong one: absent or null gives an empty string, while a number
    // or an object gives nullopt and the line is refused below. An absent kind or ref is still
    // refused later, because an empty string is neither a known kind nor a reference.
    auto text = [&](const char* key) -> std::optional<std::string> {
      auto it = j.find(key);
      if (it == j.end() || it->is_null()) return std::string();
      if (!it->is_string()) return std::nullopt;
      return it->get<std::string>();
    };
    Mark m;
    const auto kindName = text("kind"), ref = text("ref"), numbering = text("numbering"), id = text("id"),
               made = text("text"), colour = text("colour"), note = text("note"), created = text("created"),
               changed = text("changed");
    if (!kindName || !ref || !numbering || !id || !made || !colour || !note || !created || !changed) {
      refuse("a field that should be a text is not");
      continue;
    }
    const auto kind = ParseMarkKind(*kindName);
    if (!kind) {
      refuse("unknown kind \"" + *kindName + "\"");
      continue;
    }
    m.kind = *kind;
    // A line without a numbering is read as KJV, the value that WriteMarksLectio puts in.
    if (!numbering->empty() && *numbering != "KJV") {
      refuse("unknown numbering system \"" + *numbering + "\"");
      continue;
    }
    std::string why;
    // Uses ParseOsisPlace directly, so English references such as "John 3:16" are refused in this
    // format, though ParseMarkReference would take them.
    const size_t dash = ref->find('-');
    if (!ParseOsisPlace(std::string_view(*ref).substr(0, dash), &m.first, &why) ||
        (dash != std::string::npos && !ParseOsisPlace(std::string_view(*ref).substr(dash + 1), &m.last, &why))) {
      refuse(why);
      continue;
    }
    if (dash == std::string::npos) m.last = m.first;
    if (!CheckRange(m.first, m.last, bounds, &why)) {
      refuse(*ref + ": " + why);
      continue;
    }
    m.id = *id;
    m.text = *made;
    m.colour = *colour;
    m.note = *note;
    // An absent time is not an error: the field keeps its initial value.
    if ((!created->empty() && !ParseIsoTime(*created, &m.created)) ||
        (!changed->empty() && !ParseIsoTime(*changed, &m.changed))) {
      refuse("a time that is not YYYY-MM-DDTHH:MM:SS.mmmZ");
      continue;
    }
    // Applies the store's own rules on note length, colour and id here, so the reason is reported
    // with its line; AddAll would pass over such a mark without a word.
    if (std::string bad = CheckMark(m); !bad.empty()) {
      refuse(bad);
      continue;
    }
    // marks and lines grow together, so lines[i] is the source line of marks[i].
    r.marks.push_back(std::move(m));
    r.lines.push_back(number);
  }
  return r;
}

namespace {

// What the expat callbacks share during one parse. ReadMarksSword fills in the pointers before
// parsing starts and the callbacks get this object as their user data.
struct SwordParse {
  XML_Parser parser = nullptr;
  const MarkBounds* bounds = nullptr;
  MarkFileRead* out = nullptr;
  // Captions of the folders open at this point, outermost first. OnStart pushes and OnEnd pops.
  std::vector<std::string> folders;
  bool sawRoot = false;
  // Counts open elements of any name, with the root at 1.
  int depth = 0;
  std::string error;

  // The first reason is the one kept, because expat may still deliver a callback after it has been
  // told to stop. XML_FALSE makes the stop final, and XML_Parse then returns an error status.
  void Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    XML_StopParser(parser, XML_FALSE);
  }
};

constexpr int kMaxXmlDepth = 64;

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* p = static_cast<SwordParse*>(data);
  // Any element counts towards the limit, not just folders, and the root is included: depth 64 is
  // accepted and 65 stops the parse.
  if (++p->depth > kMaxXmlDepth)
    return p->Fail("folders are nested more than " + std::to_string(kMaxXmlDepth) + " deep");
  const std::string_view element = name;
  auto attribute = [&](std::string_view wanted) -> std::optional<std::string> {
    // Expat passes names and values in turn, ended by a null: name at i, value at i + 1.
    for (int i = 0; attributes[i]; i += 2)
      if (wanted == attributes[i]) return std::string(attributes[i + 1]);
    return std::nullopt;
  };
  if (p->depth == 1) {
    if (element != "SwordBookmarks") return p->Fail("the file is XML, but not a bookmarks file (<SwordBookmarks>)");
    p->sawRoot = true;
    return;
  }
  if (element == "Folder") {
    p->folders.push_back(attribute("caption").value_or(""));
    return;
  }
  // Unknown elements are ignored, but the parser still goes into them, so a bookmark inside one is
  // read.
  if (element != "Bookmark") return;
  const size_t line = static_cast<size_t>(XML_GetCurrentLineNumber(p->parser));
  const auto key = attribute("key");
  std::string why;
  Mark m;
  // A note has to lie directly in the one top-level notes folder. The same caption deeper down, or
  // a folder nested inside it, gives a bookmark.
  m.kind = p->folders.size() == 1 && p->folders.front() == kNotesFolder ? MarkKind::Note : MarkKind::Bookmark;
  if (!key) {
    p->out->refused.push_back({line, "a bookmark without a key"});
    return;
  }
  if (!ParseMarkReference(*key, *p->bounds, &m.first, &m.last, &why)) {
    p->out->refused.push_back({line, *key + ": " + why});
    return;
  }
  m.text = attribute("modulename").value_or("");
  m.note = attribute("description").value_or("");
  // The title is a fallback for files that carry no description.
  if (m.note.empty()) m.note = attribute("title").value_or("");
  if (std::string bad = CheckMark(m); !bad.empty()) {
    p->out->refused.push_back({line, bad});
    return;
  }
  p->out->marks.push_back(std::move(m));
  p->out->lines.push_back(line);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto* p = static_cast<SwordParse*>(data);
  --p->depth;
  // The check for an empty stack covers an end callback that arrives after OnStart failed before
  // pushing its folder.
  if (std::string_view(name) == "Folder" && !p->folders.empty()) p->folders.pop_back();
}

// A document type may declare entities that expand without end; a bookmarks file has none.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  static_cast<SwordParse*>(data)->Fail("the file declares a document type; a bookmarks file does not");
}

}  // namespace

MarkFileRead ReadMarksSword(std::string_view text, const MarkBounds& bounds) {
  MarkFileRead r;
  {
    // Only the limits on line length and count matter here; the lines themselves are dropped, as
    // expat works on the whole text.
    std::vector<std::string_view> lines;
    if (!SplitLines(text, lines, &r.error)) return r;
  }
  SwordParse p;
  // Naming the encoding here overrides whatever the XML declaration in the file says.
  p.parser = XML_ParserCreate("UTF-8");
  if (!p.parser) {
    r.error = "no memory for the XML reader";
    return r;
  }
  p.bounds = &bounds;
  p.out = &r;
  XML_SetUserData(p.parser, &p);
  XML_SetElementHandler(p.parser, OnStart, OnEnd);
  XML_SetStartDoctypeDeclHandler(p.parser, OnDoctype);
  // Hands over the whole document in one call, and XML_TRUE marks it as the last piece, so an
  // unclosed element is reported as an error.
  const XML_Status status = XML_Parse(p.parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
  // A reason set by Fail goes first: after a stop, expat's own error says merely that parsing was
  // aborted. The line numbers come from the parser, so it is freed after these messages are built.
  if (!p.error.empty()) {
    r.error = "line " + std::to_string(XML_GetCurrentLineNumber(p.parser)) + ": " + p.error;
  } else if (status != XML_STATUS_OK) {
    r.error = "not well-formed XML at line " + std::to_string(XML_GetCurrentLineNumber(p.parser)) + ": " +
              XML_ErrorString(XML_GetErrorCode(p.parser));
  } else if (!p.sawRoot) {
    r.error = "no <SwordBookmarks> in the file";
  }
  XML_ParserFree(p.parser);
  // Marks read before the fault are thrown away, so a file refused as a whole never yields a part
  // of its marks.
  if (!r.error.empty()) {
    r.marks.clear();
    r.lines.clear();
    r.refused.clear();
  }
  return r;
}

MarkFileRead ReadMarks(std::string_view text, const MarkBounds& bounds, MarkFileFormat* format) {
  // The trimmed view serves to pick the format; the reader gets the full text, so reported line
  // numbers count from the top of the file.
  std::string_view start = SkipByteOrderMark(text);
  while (!start.empty() &&
         (start.front() == ' ' || start.front() == '\n' || start.front() == '\r' || start.front() == '\t'))
    start.remove_prefix(1);
  const bool xml = start.starts_with("<");
  if (format) *format = xml ? MarkFileFormat::SwordBookmarks : MarkFileFormat::Lectio;
  return xml ? ReadMarksSword(text, bounds) : ReadMarksLectio(text, bounds);
}

MarkFileRead ReadMarksFile(const fs::path& path, const MarkBounds& bounds, MarkFileFormat* format) {
  MarkFileRead r;
  // Non-blocking, and the kind checked before reading: a FIFO or a device is no marks file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    r.error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return r;
  }
  struct stat st {};
  // Checks the open descriptor rather than the path, so the file examined is the one that is read,
  // even if the name is replaced in between.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.error = path.string() + " is not a regular file";
    return r;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxMarkFileBytes) {
    ::close(fd);
    r.error = path.string() + " is larger than " + std::to_string(kMaxMarkFileBytes >> 20) + " MB; it is not read";
    return r;
  }
  std::string text;
  text.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    // A signal may interrupt the read before any byte arrives; the same read is then tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // A file that shrank after its size was taken ends the loop early; cutting the text to the bytes
  // read keeps trailing zero bytes out of the parser.
  text.resize(got);
  return ReadMarks(text, bounds, format);
}

MarkFileFormat FormatForName(const fs::path& path) {
  // Lowercased first, so "marks.XML" also selects the bookmarks format.
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".xml" ? MarkFileFormat::SwordBookmarks : MarkFileFormat::Lectio;
}

bool WriteMarksFile(const fs::path& path, std::string_view content, std::string* error) {
  // The temporary file has to be in the target's folder, because rename replaces a file in one
  // step only within a file system. A bare name such as "marks.xml" has no parent, so "." stands
  // in.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  // mkostemp writes the chosen name back into pattern, which the rename and the unlink below rely
  // on.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot write in " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t put = 0;
  while (put < content.size()) {
    const ssize_t n = ::write(fd, content.data() + put, content.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += static_cast<size_t>(n);
  }
  // The data is forced to disk before the rename; otherwise a crash could leave the final name on
  // a file whose contents were not yet written.
  const bool written = put == content.size() && fsync(fd) == 0;
  // Saved at once, as fchmod and close may overwrite errno before the message is built.
  const int writeErrno = errno;
  // mkostemp creates the file readable by its owner alone; this gives it the usual mode before it
  // takes the final name.
  fchmod(fd, 0644);
  ::close(fd);
  if (!written || std::rename(pattern.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path.string() + ": " + std::strerror(written ? errno : writeErrno);
    ::unlink(pattern.c_str());
    return false;
  }
  return true;
}

// Stops before touching the store when the file was refused as a whole. A mark counts as merged
// when it matches a stored one by id or by kind and range, even if nothing in it changed, so
// importing the same file twice gives mostly merged marks the second time.
MarkImportSummary ImportMarks(MarkStore& store, const MarkFileRead& read) {
  MarkImportSummary s;
  if (!read.error.empty()) {
    s.error = read.error;
    return s;
  }
  s.refused = read.refused;
  s.skipped = read.refused.size();
  const MarkStore::MergeCount count = store.AddAll(read.marks);
  s.added = count.added;
  s.merged = count.merged;
  return s;
}

}  // namespace lectio
