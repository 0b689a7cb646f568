/*
 * Writes marks as checksummed JSON lines, reads such lines back and settles which change of a mark
 * stands. EncodeChange makes a line, which DeviceLog appends to the log in its folder or, when
 * compacting, puts into a snapshot that is replaced whole. ReadDevice takes a folder's snapshot
 * and log through DecodeChange and hands on the good changes with a list of problems. MergedMarks
 * holds one winner for each mark id, picked by Wins. HybridClock makes the stamps for that choice:
 * a remote stamp has to reach Observe before Tick can give one that beats it.
 */
#include "store/mark_sync.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace lectio {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

constexpr const char* kLogName = "log.jsonl";
constexpr const char* kSnapshotName = "snapshot.jsonl";

uint32_t Crc(std::string_view s) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

json Place(const VersePlace& p) { return json::array({p.book, p.chapter, p.verse}); }

// Takes exactly three integers: [43,3,16] is read, while [43,3] and [43,3,16.0] are refused before
// `p` is touched.
bool ReadPlace(const json& j, VersePlace* p) {
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& n : j)
    if (!n.is_number_integer()) return false;
  p->book = j[0].get<int32_t>();
  p->chapter = j[1].get<int32_t>();
  p->verse = j[2].get<int32_t>();
  return true;
}

std::string Errno(const char* what, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// write may take only part of the data, so the loop cuts off what was taken and goes on with the
// rest. An interrupted call is tried again; a result of 0 counts as failure, as looping on it
// might never end.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// 8 to 64 lowercase hex digits: "0a1b2c3d" passes, "0A1B2C3D" does not. Folder names and the
// device in a line meet the same test, so the two can be compared as plain strings.
bool IsDeviceId(std::string_view id) {
  return id.size() >= 8 && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The line is eight hex digits, a space, then the body. Zeros pad the checksum, so 0x1a2b is
// written "00001a2b" and the body starts at offset 9. The line break is left to the caller.
std::string CheckedLine(std::string_view body) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", Crc(body));
  return std::string(crc) + " " + std::string(body);
}

std::optional<std::string_view> CheckedBody(std::string_view line, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Eleven is the eight digits, the space and the two bytes of the shortest JSON object, "{}".
  if (line.size() < 11 || line[8] != ' ') return fail("damaged: no checksum");
  uint32_t crc = 0;
  for (size_t i = 0; i < 8; ++i) {
    const char ch = line[i];
    const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (d < 0) return fail("damaged: no checksum");
    crc = crc << 4 | static_cast<uint32_t>(d);
  }
  const std::string_view body = line.substr(9);
  if (Crc(body) != crc) return fail("damaged: checksum does not match");
  return body;
}

// Nullopt with `why` left as it was means there is nothing to read, such as a missing file;
// nullopt with a reason means something was there but was refused. `why` must not be null, since
// reasons are written to it unchecked.
std::optional<std::string> ReadSyncFile(const fs::path& path, std::string* why, uintmax_t maxBytes) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (ec || st.type() == fs::file_type::not_found) return std::nullopt;
  if (st.type() != fs::file_type::regular) {
    *why = path.string() + ": not a regular file, left unread";
    return std::nullopt;
  }
  // The path may have changed since its status was taken: O_NOFOLLOW refuses a link put there,
  // O_NONBLOCK keeps a FIFO from hanging the open, and fstat then judges the very file that was
  // opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = Errno("cannot read", path);
    return std::nullopt;
  }
  struct stat s {};
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || static_cast<uintmax_t>(s.st_size) > maxBytes) {
    *why = path.string() + ": larger than " +
           (maxBytes >= (1u << 20) ? std::to_string(maxBytes >> 20) + " MB" : std::to_string(maxBytes) + " bytes") +
           ", left unread";
    ::close(fd);
    return std::nullopt;
  }
  std::string data;
  data.resize(static_cast<size_t>(s.st_size));
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  data.resize(got);  // a file that shrank meanwhile is read as far as it went
  return data;
}

namespace {

// The lines of one file into `out`; the last line without its line break is a write still under
// way (or torn by a crash) and is left alone. With `at`, the whole lines read before are passed
// over when the file still begins with them (it was appended to, as a device does; a file
// started again or replaced otherwise is read from its start).
void ReadLines(const fs::path& path, const std::string& device, DeviceRead& out, ReadPoint::File* at) {
  std::string why;
  const std::optional<std::string> data = ReadSyncFile(path, &why);
  if (!data) {
    if (!why.empty()) out.problems.push_back(why);
    if (at) *at = {};
    return;
  }
  size_t from = 0;
  // Resuming needs proof that the part already read is unchanged: the file is at least `end` bytes
  // long and its first `end` bytes still give the stored checksum. A log that Compact emptied, and
  // that is still shorter than `end`, is read from 0.
  if (at && at->known && at->end <= data->size() && Crc(std::string_view(*data).substr(0, at->end)) == at->crc)
    from = at->end;
  size_t later = 0, damaged = 0, foreign = 0;
  std::string_view rest = std::string_view(*data).substr(from);
  size_t whole = from;  // the end of the last whole line
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    // Counted before the line is judged, so a read resumed from the point does not report skipped
    // lines again. With lines ending at 120 and 250 in a file of 300 bytes, `whole` stops at 250
    // and the torn 50 bytes are looked at again next time.
    whole += end + 1;
    if (line.empty()) continue;
    if (line.size() > kMaxSyncLineBytes) {
      ++damaged;
      continue;
    }
    std::string lineWhy;
    std::optional<MarkChange> change = DecodeChange(line, &lineWhy);
    if (!change) {
      // Tied to the wording in DecodeChange: only its reason for another format number starts with
      // "format". Reworded there, such lines would be counted as damaged here.
      if (lineWhy.starts_with("format")) ++later;
      else ++damaged;
      continue;
    }
    // The folder's name decides whose lines count: a line copied in from another device's file has
    // a good checksum but is still skipped.
    if (change->device != device) {
      ++foreign;
      continue;
    }
    out.changes.push_back(std::move(*change));
  }
  if (at) {
    // crc32 can go on from an earlier result, so only the new bytes are hashed: the checksum of
    // bytes 0 to 250, carried on over 250 to 400, equals that of 0 to 400. When reading began at 0
    // the old checksum does not belong to this content and is dropped.
    const uint32_t before = from > 0 ? at->crc : 0;
    *at = {true, whole,
           static_cast<uint32_t>(
               crc32(before, reinterpret_cast<const Bytef*>(data->data() + from), static_cast<uInt>(whole - from)))};
  }
  const std::string name = path.string();
  if (later)
    out.problems.push_back(name + ": " + std::to_string(later) +
                           " lines of a later format skipped (a newer Lectio wrote them)");
  if (damaged) out.problems.push_back(name + ": " + std::to_string(damaged) + " damaged lines skipped");
  if (foreign) out.problems.push_back(name + ": " + std::to_string(foreign) + " lines of another device skipped");
}

}  // namespace

// The wall time sits above kCounterBits low bits. When it is not ahead of `last_`, `last_` + 1 is
// given instead, so two ticks in one millisecond can yield P and then P + 1, and the stamps still
// rise after the wall clock is set back.
uint64_t HybridClock::Tick(int64_t wallMs) {
  const uint64_t physical = wallMs > 0 ? static_cast<uint64_t>(wallMs) << kCounterBits : 0;
  // A clock seen at the very end (a damaged or hostile line) is held, not wrapped to zero.
  last_ = physical > last_ ? physical : last_ == UINT64_MAX ? last_ : last_ + 1;
  return last_;
}

// Lifts `last_` to the remote stamp, so a change stamped here afterwards is later than the one
// seen, even when this machine's wall clock is behind. A smaller stamp changes nothing.
void HybridClock::Observe(uint64_t remote, int64_t) { last_ = std::max(last_, remote); }

namespace {

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF),
// as the JSON library takes it.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    uint32_t cp = 0;
    // The lead byte gives the number of bytes that follow and the top bits of the code point. C0
    // and C1 could only begin overlong forms, and F5 upwards only code points past U+10FFFF, so
    // they are refused at once.
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
    else return false;
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    // What the lead byte alone cannot rule out: E0 80 80 gives 0, below 0x800 and so overlong; ED
    // A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, past the end.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// A JSON string as the library writes it (ensure_ascii off): `"` `\` and control characters
// escaped, the rest as it stands.
void PutString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // `run` is the start of the bytes not yet copied; plain bytes go over in one piece when an
  // escape or the end comes. For a"b the quote at 1 copies a and sets `run` to 2, and the append
  // after the loop brings b.
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

void PutPlace(std::string& out, const VersePlace& p) {
  out += '[';
  out += std::to_string(p.book);
  out += ',';
  out += std::to_string(p.chapter);
  out += ',';
  out += std::to_string(p.verse);
  out += ']';
}

// The JSON library's own writing, for text it must mend (not UTF-8).
std::string EncodeChangeThroughLibrary(const MarkChange& c) {
  const Mark& m = c.mark;
  json j = {{"v", kSyncFormat},
            {"device", c.device},
            {"seq", c.seq},
            {"hlc", c.hlc},
            {"id", m.id},
            {"kind", MarkKindName(m.kind)},
            {"first", Place(m.first)},
            {"last", Place(m.last)},
            {"text", m.text},
            {"colour", m.colour},
            {"note", m.note},
            {"created", m.created},
            {"changed", m.changed},
            {"deleted", m.deleted}};
  // No indent, characters outside ASCII kept as they stand, and bytes that are not UTF-8 replaced
  // by U+FFFD, where the library's default would throw. The text read back from such a line
  // therefore differs from the mark given.
  return CheckedLine(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace

std::string EncodeChange(const MarkChange& c) {
  const Mark& m = c.mark;
  // PutString copies bytes unchecked, so a single string that is not UTF-8 sends the whole change
  // through the library. A new text field has to join this list.
  for (std::string_view s : {std::string_view(c.device), std::string_view(m.id), std::string_view(m.text),
                             std::string_view(m.colour), std::string_view(m.note)})
    if (!IsUtf8(s)) return EncodeChangeThroughLibrary(c);
  // Written directly, byte for byte as the library writes it (its keys in order), without a
  // tree of values for each of thousands of lines.
  std::string out(9, ' ');
  out.reserve(160 + m.note.size() + m.id.size() + m.text.size());
  // The keys stand in alphabetical order, as the library's default object sorts them. A new field
  // has to go in at its sorted place here and in FlatReader's kKeys, with its case, and also into
  // EncodeChangeThroughLibrary and the library half of DecodeChange.
  out += "{\"changed\":";
  out += std::to_string(m.changed);
  out += ",\"colour\":";
  PutString(out, m.colour);
  out += ",\"created\":";
  out += std::to_string(m.created);
  out += ",\"deleted\":";
  out += m.deleted ? "true" : "false";
  out += ",\"device\":";
  PutString(out, c.device);
  out += ",\"first\":";
  PutPlace(out, m.first);
  out += ",\"hlc\":";
  out += std::to_string(c.hlc);
  out += ",\"id\":";
  PutString(out, m.id);
  out += ",\"kind\":";
  PutString(out, MarkKindName(m.kind));
  out += ",\"last\":";
  PutPlace(out, m.last);
  out += ",\"note\":";
  PutString(out, m.note);
  out += ",\"seq\":";
  out += std::to_string(c.seq);
  out += ",\"text\":";
  PutString(out, m.text);
  out += ",\"v\":";
  out += std::to_string(kSyncFormat);
  out += '}';
  // The first nine bytes were left as spaces. The checksum covers what follows them, and only its
  // eight digits are copied in, without the terminator, so the ninth byte stays the space that
  // CheckedBody looks for.
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", Crc(std::string_view(out).substr(9)));
  std::memcpy(out.data(), crc, 8);
  return out;
}

namespace {

// The flat objects this format writes, read without the JSON library's tree of values. Anything
// else (a key unknown or twice, a \u escape, a number with a fraction, a value of another type)
// is left to the library, which also says what is wrong.
class FlatReader {
  static constexpr int kFields = 14;
  // A key's position is its case number in Read and its bit in `seen`; moving a key without its
  // case would read a value into the wrong field.
  static constexpr std::string_view kKeys[kFields] = {"changed", "colour", "created", "deleted", "device",
                                                      "first",   "hlc",    "id",      "kind",    "last",
                                                      "note",    "seq",    "text",    "v"};

 public:
  explicit FlatReader(std::string_view s) : s_(s) {}

  bool Read(MarkChange& c) {
    if (!Take('{')) return false;
    unsigned seen = 0;
    int next = 0;
    std::string key, kind;
    for (bool first = true;; first = false) {
      if (Take('}')) break;
      if (!first && !Take(',')) return false;
      if (!String(key) || !Take(':')) return false;
      // The keys come in the order the library writes them: the next one is tried first.
      int field = -1;
      // The search starts at `next`, so keys in order match at the first try, and wraps round for
      // the others: with `next` at 13, "changed" is found at (13 + 1) % 14 = 0.
      for (int k = 0; k < kFields && field < 0; ++k) {
        const int f = (next + k) % kFields;
        if (key == kKeys[f]) field = f;
      }
      if (field < 0) return false;
      next = field + 1;
      Mark& m = c.mark;
      bool ok = false;
      int64_t v = 0;
      switch (field) {
        case 0: ok = Signed(m.changed); break;
        case 1: ok = String(m.colour); break;
        case 2: ok = Signed(m.created); break;
        case 3: ok = Bool(m.deleted); break;
        case 4: ok = String(c.device); break;
        case 5: ok = Place(m.first); break;
        case 6: ok = Unsigned(c.hlc); break;
        case 7: ok = String(m.id); break;
        case 8: ok = String(kind); break;
        case 9: ok = Place(m.last); break;
        case 10: ok = String(m.note); break;
        case 11: ok = Unsigned(c.seq); break;
        case 12: ok = String(m.text); break;
        default: ok = Signed(v) && v == kSyncFormat; break;
      }
      if (!ok || (seen & (1u << field))) return false;
      seen |= 1u << field;
    }
    Space();
    // Nothing may follow the object, and each key must have been seen: 14 fields make the mask (1
    // << 14) - 1 = 0x3fff. When this fails, `c` is already filled in part.
    if (at_ != s_.size() || seen != (1u << kFields) - 1) return false;
    const std::optional<MarkKind> k = ParseMarkKind(kind);
    if (!k) return false;
    c.mark.kind = *k;
    return true;
  }

 private:
  void Space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
  }
  bool Take(char ch) {
    Space();
    if (at_ < s_.size() && s_[at_] == ch) {
      ++at_;
      return true;
    }
    return false;
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    out.clear();
    size_t run = at_;
    while (at_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[at_]);
      if (c == '"') {
        out.append(s_.data() + run, at_ - run);
        ++at_;
        // Plain bytes were copied unchecked, so the whole string is tested here. The library
        // refuses such text as well, and DecodeChange then reports the line as damaged.
        return IsUtf8(out);
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      out.append(s_.data() + run, at_ - run);
      if (++at_ >= s_.size()) return false;
      switch (s_[at_]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;
      }
      run = ++at_;
    }
    return false;
  }
  // Digits of a JSON integer (no leading zero, no fraction or exponent after).
  bool Digits(uint64_t& out) {
    const size_t from = at_;
    out = 0;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
      const uint64_t d = static_cast<uint64_t>(s_[at_] - '0');
      // Tests before multiplying, so `out` cannot wrap. At 1844674407370955161 a further 5 just
      // fits and gives UINT64_MAX; a further 6 lowers the limit to 1844674407370955160 and is
      // refused.
      if (out > (UINT64_MAX - d) / 10) return false;
      out = out * 10 + d;
      ++at_;
    }
    if (at_ == from || (s_[from] == '0' && at_ - from > 1)) return false;
    return at_ >= s_.size() || (s_[at_] != '.' && s_[at_] != 'e' && s_[at_] != 'E');
  }
  bool Unsigned(uint64_t& out) {
    Space();
    return Digits(out);
  }
  bool Signed(int64_t& out) {
    Space();
    const bool negative = at_ < s_.size() && s_[at_] == '-';
    if (negative) ++at_;
    uint64_t magnitude = 0;
    if (!Digits(magnitude)) return false;
    // This also refuses INT64_MIN, whose magnitude is one more than INT64_MAX, and leaves it to
    // the library; the negation below can then not overflow.
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    out = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
  }
  bool Int32(int32_t& out) {
    int64_t v = 0;
    if (!Signed(v) || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  bool Place(VersePlace& p) {
    return Take('[') && Int32(p.book) && Take(',') && Int32(p.chapter) && Take(',') && Int32(p.verse) && Take(']');
  }
  bool Bool(bool& out) {
    Space();
    for (const auto& [word, value] :
         {std::pair{std::string_view("true"), true}, std::pair{std::string_view("false"), false}}) {
      // Near the end substr gives a shorter piece, which matches neither word. `at_` does not pass
      // the size, so it cannot throw.
      if (s_.substr(at_, word.size()) == word) {
        at_ += word.size();
        out = value;
        return true;
      }
    }
    return false;
  }

  std::string_view s_;
  size_t at_ = 0;
};

}  // namespace

// Tests the checksum first, then tries FlatReader, and gives a body that it turns down to the
// library. Both ways end in the same checks of device, sequence number and mark, which have to be
// kept alike. `why` may be null.
std::optional<MarkChange> DecodeChange(std::string_view line, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
  };
  const std::optional<std::string_view> body = CheckedBody(line, why);
  if (!body) return std::nullopt;
  MarkChange c;
  if (FlatReader(*body).Read(c)) {
    if (!IsDeviceId(c.device) || c.seq == 0) return fail("damaged: no device");
    if (!CheckMark(c.mark).empty()) return fail("damaged: the mark does not check");
    return c;
  }
  // FlatReader may have filled some fields before giving up, so the slower way starts from an
  // empty change.
  c = MarkChange{};
  // The false turns exceptions off: text that does not parse gives a discarded value, which is no
  // object and fails the next test.
  const json j = json::parse(*body, nullptr, false);
  if (!j.is_object()) return fail("damaged: not a JSON object");
  // The format is looked at before the other fields, so a line of another format with fields of
  // its own is reported as that and not as damaged.
  const auto v = j.find("v");
  if (v == j.end() || !v->is_number_integer()) return fail("damaged: no format");
  if (v->get<int64_t>() != kSyncFormat) return fail("format: later than this reader's");
  try {
    c.device = j.at("device").get<std::string>();
    c.seq = j.at("seq").get<uint64_t>();
    c.hlc = j.at("hlc").get<uint64_t>();
    Mark& m = c.mark;
    m.id = j.at("id").get<std::string>();
    const std::optional<MarkKind> kind = ParseMarkKind(j.at("kind").get<std::string>());
    if (!kind) return fail("damaged: unknown kind");
    m.kind = *kind;
    if (!ReadPlace(j.at("first"), &m.first) || !ReadPlace(j.at("last"), &m.last)) return fail("damaged: no range");
    m.text = j.at("text").get<std::string>();
    m.colour = j.at("colour").get<std::string>();
    m.note = j.at("note").get<std::string>();
    m.created = j.at("created").get<int64_t>();
    m.changed = j.at("changed").get<int64_t>();
    m.deleted = j.at("deleted").get<bool>();
  } catch (const json::exception&) {
    return fail("damaged: a field is missing or of the wrong type");
  }
  if (!IsDeviceId(c.device) || c.seq == 0) return fail("damaged: no device");
  if (!CheckMark(c.mark).empty()) return fail("damaged: the mark does not check");
  return c;
}

// The later stamp wins; equal stamps are settled by the greater device id, then by the greater
// sequence number, so devices comparing the same two changes agree. With equal stamps, "bb000000"
// beats "aa000000" whatever their sequence numbers. If all three are equal, neither wins.
bool Wins(const MarkChange& a, const MarkChange& b) {
  if (a.hlc != b.hlc) return a.hlc > b.hlc;
  if (a.device != b.device) return a.device > b.device;
  return a.seq > b.seq;
}

bool MergedMarks::Apply(const MarkChange& change) { return Take(change); }
bool MergedMarks::Apply(MarkChange&& change) { return Take(std::move(change)); }

template <typename Change>
bool MergedMarks::Take(Change&& change) {
  // Raised before the change is judged, so a change that loses or is a repeat still counts towards
  // the highest sequence number met from its device.
  uint64_t& seen = seen_[change.device];
  seen = std::max(seen, change.seq);
  // lower_bound finds either the held change or the place where the id belongs, which then serves
  // as the hint for inserting without a second search.
  const auto it = winners_.lower_bound(change.mark.id);
  if (it == winners_.end() || it->first != change.mark.id) {
    winners_.emplace_hint(it, change.mark.id, std::forward<Change>(change));
    return true;
  }
  MarkChange& held = it->second;
  // A change read twice, as from both snapshot and log, ends here without touching the notes. True
  // is returned only when the change became the winner.
  if (held == change) return false;
  if (Wins(change, held)) {
    // The held note has to be saved before the next line overwrites it.
    KeepNote(held, change);
    held = std::forward<Change>(change);
    return true;
  }
  KeepNote(change, held);
  return false;
}

void MergedMarks::KeepNote(const MarkChange& loser, const MarkChange& winner) {
  // Only a note that would otherwise be lost is kept: "a" losing to "b" is stored, "a" losing to
  // "a" is not. A winning removal with an empty note still leaves the losing note to be found.
  if (loser.mark.deleted || loser.mark.note.empty() || loser.mark.note == winner.mark.note) return;
  auto& versions = notes_[loser.mark.id];
  const NoteVersion v{loser.mark.note, loser.hlc, loser.device};
  // The same losing change can come again on a later read; equal note, stamp and device make it
  // the same version, stored once.
  if (std::find(versions.begin(), versions.end(), v) != versions.end()) return;
  versions.push_back(v);
  std::sort(versions.begin(), versions.end(), [](const NoteVersion& a, const NoteVersion& b) {
    return a.hlc != b.hlc ? a.hlc < b.hlc : a.device < b.device;
  });
}

std::vector<MergedMarks::NoteVersion> MergedMarks::NoteVersions(std::string_view id) const {
  const auto it = notes_.find(id);
  return it == notes_.end() ? std::vector<NoteVersion>{} : it->second;
}

DeviceRead ReadDevice(const fs::path& folder, ReadPoint* point) {
  DeviceRead out;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(folder, ec);
  if (st.type() == fs::file_type::symlink) {
    out.problems.push_back(folder.string() + ": a symbolic link, not a device's folder; left unread");
    return out;
  }
  // A folder that is missing gives an empty result and no problem.
  if (ec || st.type() != fs::file_type::directory) return out;
  const std::string device = folder.filename().string();
  if (!IsDeviceId(device)) {
    out.problems.push_back(folder.string() + ": not a device's folder; left unread");
    return out;
  }
  // Without a read point both files are read from the start. They may hold the same change, which
  // MergedMarks copes with.
  ReadLines(folder / kSnapshotName, device, out, point ? &point->snapshot : nullptr);
  ReadLines(folder / kLogName, device, out, point ? &point->log : nullptr);
  return out;
}

DeviceLog::DeviceLog(fs::path folder) : folder_(std::move(folder)) {}

// A torn last line has to go before anything is appended: the next line would be joined to it, and
// both would be read as one damaged line. A missing log is created empty.
bool DeviceLog::Repair(std::string* error) {
  const fs::path log = folder_ / kLogName;
  const int fd = ::open(log.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = Errno("cannot write", log);
    return false;
  }
  struct stat s {};
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    ::close(fd);
    *error = log.string() + ": not a regular file";
    return false;
  }
  // Cut a torn last line back to the end of the last whole one.
  off_t end = s.st_size;
  char ch = '\n';
  // Steps back a byte at a time until the byte before `end` is a line break. For "AAA", a break
  // and "BB", six bytes, `end` goes 6, 5, 4 and the file is cut to 4. A log without a break is
  // emptied.
  while (end > 0) {
    if (::pread(fd, &ch, 1, end - 1) != 1) break;
    if (ch == '\n') break;
    --end;
  }
  const bool ok = end == s.st_size || ::ftruncate(fd, end) == 0;
  ::close(fd);
  if (!ok) *error = Errno("cannot repair", log);
  return ok;
}

bool DeviceLog::Append(const std::vector<MarkChange>& changes, std::string* error) {
  if (changes.empty()) return true;
  std::error_code ec;
  // `ec` only keeps this from throwing; the status taken next decides, and it refuses a symbolic
  // link even when that leads to a folder.
  fs::create_directories(folder_, ec);
  if (fs::symlink_status(folder_, ec).type() != fs::file_type::directory) {
    *error = folder_.string() + ": not a folder this device can write";
    return false;
  }
  // Done once for each DeviceLog, before its first append, unless a failed append asks for it
  // again.
  if (!repaired_ && !Repair(error)) return false;
  repaired_ = true;
  std::string lines;
  for (const MarkChange& c : changes) lines += EncodeChange(c) + "\n";
  const fs::path log = folder_ / kLogName;
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = Errno("cannot write", log);
    return false;
  }
  struct stat s {};
  const off_t before = ::fstat(fd, &s) == 0 ? s.st_size : 0;
  const bool ok = WriteAll(fd, lines) && ::fsync(fd) == 0;
  // If cutting the log back fails as well, a torn line may remain, so `repaired_` is cleared and
  // the next Append repairs first.
  if (!ok) {
    *error = Errno("cannot write", log);
    // A full disk leaves no part of the lines to be read as a torn one.
    if (::ftruncate(fd, before) != 0) repaired_ = false;
  }
  ::close(fd);
  return ok;
}

bool ReplaceSyncFile(const fs::path& folder, const char* name, std::string_view text, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The temporary file lies in the same folder because rename cannot cross file systems. mkostemp
  // writes the name it chose over the X's, so `tmpl` is the real path from then on.
  std::string tmpl = (folder / ("." + std::string(name) + ".XXXXXX")).string();
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Errno("cannot write in", folder);
    return false;
  }
  // Synced before the rename, so that the final name does not come to stand for data that had not
  // reached the disk.
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  // Renamed whole into place: a reader elsewhere sees the old file or the new, never half.
  if (!written || ::rename(tmpl.c_str(), (folder / name).c_str()) != 0) {
    *error = Errno("cannot write", folder / name);
    ::unlink(tmpl.c_str());
    return false;
  }
  return true;
}

// `latest` must hold all that is to be kept from the old snapshot and the log, as both are given
// up. The snapshot goes first: if it cannot be written, the log is left untouched.
bool DeviceLog::Compact(const std::vector<MarkChange>& latest, std::string* error) {
  std::string text;
  for (const MarkChange& c : latest) text += EncodeChange(c) + "\n";
  if (!ReplaceSyncFile(folder_, kSnapshotName, text, error)) return false;
  // The snapshot holds every change the log did; a crash before the log is emptied only means
  // changes read twice, which change nothing.
  const int log = ::open((folder_ / kLogName).c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  // A log that cannot be opened, such as one not made yet, is no failure, since the new snapshot
  // is already in place. O_TRUNC empties the log in the open itself.
  if (log >= 0) {
    ::fsync(log);
    ::close(log);
  }
  repaired_ = true;
  return true;
}

}  // namespace lectio
