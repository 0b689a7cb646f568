/*
 * Turns the bytes of a compiled gettext catalog into lookup maps and picks the text for a key, a
 * context and a count. Load reads the file into memory and hands it to Parse, which takes each
 * number and string through a bounds-checked reader and gives up at the first one that does not
 * fit. The header's plural rule is tried once while parsing, then kept as text. Each plural lookup
 * evaluates it again with a recursive-descent parser that computes as it reads.
 */
#include "store/message_catalog.hpp"

#include <cstdint>
#include <fstream>

namespace lectio {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

// The nullopt_t result converts to whichever optional the caller returns, so one call both sets
// the reason and ends the function.
std::nullopt_t Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

// The strings it hands out are views into `bytes`, which must outlive them.
struct Reader {
  std::string_view bytes;
  bool swapped = false;

  bool Word(std::size_t at, std::uint32_t* out) const {
    // Subtracting after the first test keeps an `at` near the top of the range from wrapping
    // round, as `at + 4` could.
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
      // Bytes DE 12 04 95 read unswapped give kMagic; 95 04 12 DE give kMagicSwapped, which tells
      // Parse to turn the order round.
      v |= swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    *out = v;
    return true;
  }

  // Entry `i` of the string table at `table`: a length and an offset, the string NUL-ended.
  bool String(std::uint32_t table, std::uint32_t i, std::string_view* out) const {
    std::uint32_t length = 0, offset = 0;
    const std::size_t at = static_cast<std::size_t>(table) + std::size_t{8} * i;
    if (!Word(at, &length) || !Word(at + 4, &offset)) return false;
    // The `<=` leaves room for the NUL: at offset 100 of a 105-byte file a length of 4 passes,
    // with its NUL at 104, and a length of 5 does not.
    if (offset > bytes.size() || bytes.size() - offset <= length || bytes[offset + length] != '\0') return false;
    *out = bytes.substr(offset, length);
    return true;
  }
};

// Recursive descent over gettext's C subset: ?: || && == != < > <= >= + - * / % ! n and numbers.
class PluralParser {
 public:
  PluralParser(std::string_view text, unsigned long n) : s_(text), n_(n) {}

  // The whole text must be used up, so "n n" is refused although it starts with a valid
  // expression.
  std::optional<unsigned long> Run() {
    unsigned long v = Ternary();
    Skip();
    if (!ok_ || at_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void Skip() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n')) ++at_;
  }
  // Leading blanks are consumed even when the operator does not match.
  bool Eat(std::string_view op) {
    Skip();
    if (s_.substr(at_, op.size()) != op) return false;
    // "<" is not the start of "<=", nor "!" of "!=".
    if (op.size() == 1 && (op == "<" || op == ">" || op == "!" || op == "=") && at_ + 1 < s_.size() &&
        s_[at_ + 1] == '=')
      return false;
    at_ += op.size();
    return true;
  }
  // Callers carry on with the 0 instead of testing for failure at every level; Run drops the value
  // once ok_ is false.
  unsigned long Fail() {
    ok_ = false;
    return 0;
  }
  // Both arms are read and computed, and the condition only picks the value kept. The third
  // operand recurses, so "n==1 ? 0 : n==2 ? 1 : 2" groups to the right.
  unsigned long Ternary() {
    if (++depth_ > kMaxDepth) return Fail();
    unsigned long c = Or();
    if (Eat("?")) {
      unsigned long a = Ternary();
      if (!Eat(":")) return Fail();
      unsigned long b = Ternary();
      c = c ? a : b;
    }
    --depth_;
    return c;
  }
  // The right side is called first because its text has to be consumed even when the left side
  // already decides the result. And does the same.
  unsigned long Or() {
    unsigned long v = And();
    while (ok_ && Eat("||")) v = (And() != 0) || v != 0;
    return v;
  }
  unsigned long And() {
    unsigned long v = Equality();
    while (ok_ && Eat("&&")) v = (Equality() != 0) && v != 0;
    return v;
  }
  unsigned long Equality() {
    unsigned long v = Relation();
    for (;;) {
      if (Eat("==")) v = v == Relation();
      else if (Eat("!=")) v = v != Relation();
      else return v;
    }
  }
  // Comparisons give 0 or 1 and group to the left: with n = 5, "1 < n < 3" is (1 < 5) < 3, so 1.
  unsigned long Relation() {
    unsigned long v = Sum();
    for (;;) {
      if (Eat("<=")) v = v <= Sum();
      else if (Eat(">=")) v = v >= Sum();
      else if (Eat("<")) v = v < Sum();
      else if (Eat(">")) v = v > Sum();
      else return v;
    }
  }
  // Arithmetic is unsigned, so "0 - 1" wraps to the largest value; PluralIndex then treats it as a
  // form out of range.
  unsigned long Sum() {
    unsigned long v = Product();
    for (;;) {
      if (Eat("+")) v += Product();
      else if (Eat("-")) v -= Product();
      else return v;
    }
  }
  unsigned long Product() {
    unsigned long v = Unary();
    for (;;) {
      // Eat consumes what it matches, so each operator is tried only when the ones before it
      // failed.
      const bool mul = Eat("*"), div = !mul && Eat("/"), mod = !mul && !div && Eat("%");
      if (!mul && !div && !mod) return v;
      const unsigned long r = Unary();
      if (mul) v *= r;
      else if (r == 0) return Fail();
      else v = div ? v / r : v % r;
    }
  }
  unsigned long Unary() {
    if (Eat("!")) return !Unary();
    Skip();
    if (at_ < s_.size() && s_[at_] == 'n') {
      ++at_;
      return n_;
    }
    // Reading stops once the value has nine digits, which fits a 32-bit unsigned long. A further
    // digit stays unread, matches no operator and gets the rule refused.
    if (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
      unsigned long v = 0;
      while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9' && v < 100000000) v = v * 10 + (s_[at_++] - '0');
      return v;
    }
    if (Eat("(")) {
      // A parenthesis costs two levels, one here and one in Ternary.
      if (++depth_ > kMaxDepth) return Fail();
      unsigned long v = Ternary();
      --depth_;
      if (!Eat(")")) return Fail();
      return v;
    }
    return Fail();
  }

  static constexpr int kMaxDepth = 64;
  std::string_view s_;
  unsigned long n_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool ok_ = true;
};

// The header's "Plural-Forms: nplurals=N; plural=EXPR;" line, when it has one that parses.
bool ReadPluralForms(std::string_view header, unsigned long* count, std::string* rule) {
  const auto line = header.find("Plural-Forms:");
  if (line == std::string_view::npos) return false;
  std::string_view forms = header.substr(line, header.find('\n', line) - line);
  // Without a ";" the second search starts at npos and finds nothing, so the line is refused.
  const auto np = forms.find("nplurals="), pl = forms.find("plural=", forms.find(';'));
  if (np == std::string_view::npos || pl == std::string_view::npos) return false;
  unsigned long c = 0;
  for (std::size_t i = np + 9; i < forms.size() && forms[i] >= '0' && forms[i] <= '9' && c < 100; ++i)
    c = c * 10 + (forms[i] - '0');
  std::string_view expr = forms.substr(pl + 7);
  expr = expr.substr(0, expr.find(';'));
  // The trial run with a count of 0 checks the syntax, and also refuses a rule that divides by n.
  // The outputs are set only after it passes.
  if (c == 0 || !EvaluatePlural(expr, 0)) return false;
  *count = c;
  *rule = std::string(expr);
  return true;
}

}  // namespace

std::optional<unsigned long> EvaluatePlural(std::string_view rule, unsigned long n) {
  return PluralParser(rule, n).Run();
}

std::string ContextKey(std::string_view context, std::string_view key) {
  std::string out(context);
  out += '\4';
  out += key;
  return out;
}

std::optional<MessageCatalog> MessageCatalog::Parse(std::string_view bytes, std::string* error) {
  if (bytes.size() > kMaxBytes) return Fail(error, "catalog too large");
  Reader r{bytes};
  std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
  if (!r.Word(0, &magic)) return Fail(error, "too short for a catalog");
  // The byte order must be settled here, before any other word is read.
  if (magic == kMagicSwapped) {
    r.swapped = true;
  } else if (magic != kMagic) {
    return Fail(error, "not a compiled gettext catalog");
  }
  if (!r.Word(4, &revision) || !r.Word(8, &count) || !r.Word(12, &originals) || !r.Word(16, &translations))
    return Fail(error, "header cut short");
  if ((revision >> 16) > 1) return Fail(error, "unknown catalog revision");
  // Each entry takes 8 bytes in both tables; a count the file cannot hold is refused before use.
  if (count > bytes.size() / 16) return Fail(error, "entry count larger than the file");

  MessageCatalog catalog;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view key, text;
    if (!r.String(originals, i, &key) || !r.String(translations, i, &text))
      return Fail(error, "string outside the file");
    // A plural entry holds its forms NUL-separated; the first (singular) form stands for it.
    const bool plural = key.find('\0') != std::string_view::npos;
    // The cut comes after the plural test, which needs the NUL. "file\0files" is stored under
    // "file".
    key = key.substr(0, key.find('\0'));
    if (key.empty()) {
      // The header (an entry without a key otherwise): it tells the plural rule.
      if (plural) continue;
      // A header without this field leaves the default rule and its two forms in place.
      if (text.find("Plural-Forms:") != std::string_view::npos &&
          !ReadPluralForms(text, &catalog.pluralCount_, &catalog.pluralRule_))
        return Fail(error, "plural forms rule unreadable");
      continue;
    }
    // A plural entry goes into both maps: all its forms here, and its first form into entries_
    // below, where Find looks.
    if (plural) {
      std::vector<std::string> forms;
      // Empty text still yields one empty form, so a stored list is never empty.
      for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\0', at);
        forms.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
      }
      catalog.plurals_.insert_or_assign(std::string(key), std::move(forms));
    }
    catalog.entries_.insert_or_assign(std::string(key), std::string(text.substr(0, text.find('\0'))));
  }
  return catalog;
}

std::optional<MessageCatalog> MessageCatalog::Load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot be read");
  std::string bytes;
  char buffer[16384];
  // The last, short block makes read() fail, so gcount() is what keeps its bytes from being lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Testing after each block stops a huge file at most one buffer past the limit.
    if (bytes.size() > kMaxBytes) return Fail(error, "catalog too large");
  }
  return Parse(bytes, error);
}

const std::string* MessageCatalog::Find(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.empty()) return nullptr;
  return &it->second;
}

unsigned long MessageCatalog::PluralIndex(unsigned long n) const {
  const auto index = EvaluatePlural(pluralRule_, n);
  // A rule naming a form the catalog does not have counts as the first.
  return index && *index < pluralCount_ ? *index : 0;
}

const std::vector<std::string>* MessageCatalog::forms(std::string_view key) const {
  auto it = plurals_.find(key);
  return it == plurals_.end() ? nullptr : &it->second;
}

const std::string* MessageCatalog::FindPlural(std::string_view key, unsigned long n) const {
  const std::vector<std::string>* all = forms(key);
  if (!all) return Find(key);
  const unsigned long index = PluralIndex(n);
  // An entry may hold fewer forms than the header promises; that gives null, not another form.
  if (index >= all->size() || (*all)[index].empty()) return nullptr;
  return &(*all)[index];
}

const std::string* MessageCatalog::Find(std::string_view context, std::string_view key) const {
  return Find(ContextKey(context, key));
}

}  // namespace lectio
