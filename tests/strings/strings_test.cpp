// The interface string catalogs: the compiled-catalog reader, and that every language translates
// every string with the key's placeholders and markup intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <set>

#include "platform/prefs/preference_store.hpp"
#include "store/interface_strings.hpp"
#include "store/message_catalog.hpp"

namespace lectio {
namespace {

// A compiled catalog as msgfmt lays it out (no hash table), in either byte order.
std::string Compiled(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian = false) {
  std::string out;
  // Puts a 32-bit word into the file byte by byte, so the host's own byte order plays no part:
  // 0x950412de goes out as de 12 04 95, or as 95 04 12 de when bigEndian is set.
  auto word = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out += static_cast<char>(bigEndian ? (v >> (8 * (3 - i))) & 0xff : (v >> (8 * i)) & 0xff);
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  // The header is seven words, 28 bytes, and each table holds 8 bytes per entry, a length and an
  // offset. With one entry the tables start at 28 and 36 and the strings at 44.
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  std::uint32_t at = translations + 8 * n;
  std::string strings;
  std::vector<std::uint32_t> table;
  // All keys are laid down before all translations, so one running table serves as both tables in
  // file order. A length leaves out the closing NUL but the next offset counts it: "Copy" and
  // "Kopieren" give (4, 44) and (8, 49). Entries keep the order given and are not sorted.
  for (bool second : {false, true}) {
    for (const auto& e : entries) {
      const std::string& s = second ? e.second : e.first;
      table.push_back(static_cast<std::uint32_t>(s.size()));
      table.push_back(at + static_cast<std::uint32_t>(strings.size()));
      strings += s;
      strings += '\0';
    }
  }
  // The magic goes through the same byte order as every other word, which is how a reader can tell
  // the two orders apart.
  word(0x950412de);
  // Revision 0, the entry count, the two table offsets, then a hash table size and offset of 0.
  for (std::uint32_t v : {0u, n, originals, translations, 0u, 0u}) word(v);
  for (std::uint32_t v : table) word(v);
  return out + strings;
}

TEST(MessageCatalogTest, ReadsEntriesInEitherByteOrder) {
  // Strings with a NUL inside are built with an explicit length, because a bare literal would end
  // at that NUL: "verse", NUL and "verses" make 5 + 1 + 6 = 12.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"},
      {"Copy", "Kopieren"},
      {ContextKey("message", "Add HightLight"), "Vers markiert"},
      {std::string("verse\0verses", 12), std::string("Vers\0Verse", 10)},
      {"Untranslated", ""},
      {std::string("\0only a plural", 14), "no key"},  // a key empty but for its plural: no entry
  };
  for (bool big : {false, true}) {
    std::string error;
    auto catalog = MessageCatalog::Parse(Compiled(entries, big), &error);
    ASSERT_TRUE(catalog) << error;
    // Six records less the header and the one with the empty key leave 4, so the untranslated
    // record is counted even though Find returns null for it.
    EXPECT_EQ(catalog->entries().size(), 4u) << "the header is not an entry";
    ASSERT_NE(catalog->Find("Copy"), nullptr);
    EXPECT_EQ(*catalog->Find("Copy"), "Kopieren");
    ASSERT_NE(catalog->Find("message", "Add HightLight"), nullptr);
    EXPECT_EQ(*catalog->Find("message", "Add HightLight"), "Vers markiert");
    EXPECT_EQ(catalog->Find("Add HightLight"), nullptr);
    ASSERT_NE(catalog->Find("verse"), nullptr);
    EXPECT_EQ(*catalog->Find("verse"), "Vers") << "a plural entry shows its singular";
    EXPECT_EQ(catalog->Find("Untranslated"), nullptr);
  }
}

TEST(MessageCatalogTest, RefusesWhatIsNotACatalog) {
  // This file is 58 bytes: the key's length at 28 and offset at 32, the translation's pair at 36,
  // and strings from 44. The patch positions below rely on that layout and on the little-endian
  // default.
  const std::string good = Compiled({{"Copy", "Kopieren"}});
  auto patched = [&](std::size_t at, std::uint32_t v) {
    std::string s = good;
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
  };
  // Each case spoils one thing in a file that is otherwise whole. A count of 0x40000000 times 8
  // bytes is 0 in 32-bit arithmetic, so a bounds check that wraps would let it through. The
  // revision's major number is the upper half of its word, hence the shift by 16.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"short", good.substr(0, 3)},
      {"wrong magic", patched(0, 0x12345678)},
      {"header cut", good.substr(0, 14)},
      {"newer major revision", patched(4, 2u << 16)},
      {"count beyond the file", patched(8, 0x40000000)},
      {"table beyond the file", patched(12, 0xfffffff0)},
      {"string offset beyond the file", patched(32, 0x7fffffff)},
      {"string length beyond the file", patched(28, 0x7fffffff)},
      {"string without its NUL", good.substr(0, good.size() - 1)},
      {"too large", good + std::string(MessageCatalog::kMaxBytes, '\0')},
  };
  for (const auto& [name, bytes] : cases) {
    std::string error;
    EXPECT_FALSE(MessageCatalog::Parse(bytes, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

// What a translation must carry as the key has it: {name} placeholders and the inline markup.
std::multiset<std::string> Placeholders(const std::string& text) {
  // Only lower-case letters and underscores count as a placeholder name, and a colour needs
  // exactly six hex digits. "[b]{n}[/b]" yields three tokens, while "{N}" yields none.
  static const std::regex token(R"(\{[a-z_]+\}|\[[0-9a-fA-F]{6}\]|\[-\]|\[/?(?:b|i|u|s|sup|sub)\])");
  // A multiset ignores order, so a translation may move its placeholders about, but it keeps
  // counts, so dropping one of two {n} still shows.
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// A key with a context has '\4' between the context and the text. Only the text is compared, so
// "message\4Success Copy" becomes "Success Copy".
std::string BareKey(const std::string& key) {
  const auto sep = key.find('\4');
  return sep == std::string::npos ? key : key.substr(sep + 1);
}

TEST(InterfaceStringsTest, EveryLanguageTranslatesEveryStringWithItsPlaceholders) {
  const MessageCatalog* english = CatalogFor(language::English);
  ASSERT_NE(english, nullptr) << "no catalogs in " << StringsFolder();
  // Without a lower bound, an almost empty English catalog would let the loops below pass with
  // little checked.
  ASSERT_GE(english->entries().size(), 40u);
  ASSERT_EQ(InterfaceLanguages().size(), 11u);
  std::set<std::string> names;
  for (LanguageCode code : InterfaceLanguages()) {
    const std::string name(CatalogName(code));
    SCOPED_TRACE(name);
    EXPECT_TRUE(names.insert(name).second) << "two languages share a catalog";
    const MessageCatalog* catalog = CatalogFor(code);
    ASSERT_NE(catalog, nullptr);
    // The English catalog supplies the list of keys, but tokens are compared with the key itself,
    // not with the English text.
    for (const auto& [key, text] : english->entries()) {
      const std::string* translated = catalog->Find(key);
      ASSERT_NE(translated, nullptr) << "no translation of \"" << BareKey(key) << "\"";
      EXPECT_EQ(Placeholders(*translated), Placeholders(BareKey(key)))
          << "\"" << *translated << "\" does not keep the placeholders of \"" << BareKey(key) << "\"";
    }
    // The other direction: a key left in a translation after English has dropped it fails here.
    for (const auto& [key, text] : catalog->entries())
      EXPECT_NE(english->Find(key), nullptr) << "\"" << BareKey(key) << "\" is not an English string";
  }
}

TEST(InterfaceStringsTest, LookupFallsBackToEnglishThenToTheKey) {
  // Tr takes no language argument and follows the preferences, so an in-memory store is put in
  // force before Lang is set.
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
  const struct {
    int lang;
    const char *key, *want;
  } cases[] = {
      {language::German, "ShareText", "Teilen"},
      {language::ChineseSimplified, "ShareText", "分享"},
      {language::Chinese, "ShareText", "分享"},
      {language::ChineseTraditional, "Success Copy", "Success Copy"},  // only with its context
      {language::Arabic, "ShareText", "Share"},                        // no strings: English
      {9, "ShareText", "Share"},
      {language::German, "Not a key at all", "Not a key at all"},
  };
  // A context is part of the key, so the plain "Success Copy" is found neither in Chinese nor in
  // English and comes back as it went in.
  for (const auto& c : cases) {
    prefs::PlayerPrefs::SetInt("Lang", c.lang);
    EXPECT_EQ(Tr(c.key), c.want) << c.lang << " " << c.key;
  }
  prefs::PlayerPrefs::SetInt("Lang", language::Russian);
  EXPECT_EQ(Tr("message", "Success Copy"), "Скопировано");
  // The fallback runs one way: a lookup with a context may settle for the plain entry, but a plain
  // lookup does not find one that has a context.
  EXPECT_EQ(Tr("message", "ShareText"), "Поделиться") << "a key without that context";
  // The language passed here wins over the Russian still set in the preferences.
  EXPECT_EQ(TrIn(language::Italian, "CLOSE"), "CHIUDI");
}

// Lines the preference store composes in English are shown in the reader's language, their
// values (the file's own error) kept; a line no key makes stays as it is.
TEST(InterfaceStringsTest, ComposedLinesAreShownInTheLanguageInForce) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
  prefs::PlayerPrefs::SetInt("Lang", language::Russian);
  // TrLine receives a finished sentence, so it has to recognise the key behind it and carry the
  // value over into the translation.
  EXPECT_EQ(TrLine("A mark could not be saved yet (database is locked). Lectio keeps trying."),
            "Пометку пока не удалось сохранить (database is locked). Lectio продолжает попытки.");
  EXPECT_EQ(TrLine("Your marks are saved now."), "Пометки сохранены.");
  // For 12 the Russian rule gives the third form: 12 % 10 is 2, but 12 % 100 is neither below 10
  // nor at least 20.
  EXPECT_EQ(TrLine("Only the first 12 characters of the clipboard were pasted"),
            "Из буфера обмена вставлено только 12 символов");
  EXPECT_EQ(TrLine("A line of no key (x)."), "A line of no key (x).");
  prefs::PlayerPrefs::SetInt("Lang", language::English);
  EXPECT_EQ(TrLine("Your settings could not be read (disk I/O error); changes will not be saved."),
            "Your settings could not be read (disk I/O error); changes will not be saved.");
}

// A count takes the form its language's rule gives it, read from the catalog's header: Russian
// has three (1 and 21 one, 2 to 4 another, 5 to 20 and 11 to 14 the third), French counts 0 as
// one, Japanese has a single form.
TEST(InterfaceStringsTest, CountsTakeTheirLanguagesPluralForm) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
  const struct {
    int lang;
    unsigned long n;
    const char* want;
  } cases[] = {
      {language::Russian, 1, "Из буфера обмена вставлен только 1 символ"},
      {language::Russian, 2, "Из буфера обмена вставлено только 2 символа"},
      {language::Russian, 5, "Из буфера обмена вставлено только 5 символов"},
      {language::Russian, 11, "Из буфера обмена вставлено только 11 символов"},
      {language::Russian, 21, "Из буфера обмена вставлен только 21 символ"},
      {language::Russian, 104, "Из буфера обмена вставлено только 104 символа"},
      {language::English, 1, "Only the first 1 character of the clipboard was pasted"},
      {language::English, 0, "Only the first 0 characters of the clipboard were pasted"},
      {language::French, 0, "Seul 0 caractère du presse-papiers a été collé"},
      {language::French, 2, "Seuls les 2 premiers caractères du presse-papiers ont été collés"},
      {language::Japanese, 1, "クリップボードの最初の 1 文字だけを貼り付けました"},
      {language::Arabic, 1, "Only the first 1 character of the clipboard was pasted"},  // English's rule
  };
  for (const auto& c : cases) {
    prefs::PlayerPrefs::SetInt("Lang", c.lang);
    // The line is composed with "characters" for every count, even 1, so the right form has to
    // come from the number in it. For 104 in Russian, 104 % 10 and 104 % 100 are both 4, which
    // selects the second form.
    const std::string line = "Only the first " + std::to_string(c.n) + " characters of the clipboard were pasted";
    EXPECT_EQ(TrLine(line), c.want) << c.lang << " " << c.n;
  }
  prefs::PlayerPrefs::SetInt("Lang", language::Russian);
  // Russian is in force, but the key has no translation, so 1 takes the first argument and 3 the
  // second. TrN only picks the form here: {n} is still unfilled.
  EXPECT_EQ(TrN("{n} apple", "{n} apples", 1), "{n} apple") << "no translation: the English forms";
  EXPECT_EQ(TrN("{n} apple", "{n} apples", 3), "{n} apples");
}

TEST(MessageCatalogTest, PluralRulesAreEvaluatedAndABrokenOneRefused) {
  const char* russian = "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";
  // 111 ends in 1 but 111 % 100 is 11, so it falls through to form 2. 22 passes the second test
  // because 22 % 100 is at least 20.
  const std::pair<unsigned long, unsigned long> forms[] = {{0, 2},  {1, 0},  {2, 1},  {4, 1},   {5, 2},   {11, 2},
                                                           {12, 2}, {21, 0}, {22, 1}, {111, 2}, {1001, 0}};
  for (const auto& [n, form] : forms) EXPECT_EQ(EvaluatePlural(russian, n), form) << n;
  EXPECT_EQ(EvaluatePlural("(n > 1)", 1), 0u);
  // Comparisons and negation yield 0 or 1, usable directly as a form index: for 1, n != 1 is 0 and
  // its negation 1.
  EXPECT_EQ(EvaluatePlural("!(n != 1)", 1), 1u);
  EXPECT_EQ(EvaluatePlural("0", 7), 0u);
  // Missing operands, division by zero, an unknown name, text left over after a complete
  // expression and parentheses nested dozens deep must all be refused.
  for (
      const char* bad :
      {"", "n %", "n / 0", "(n", "n ? 1", "m", "n == 1)",
       "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((n)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))"})
    EXPECT_FALSE(EvaluatePlural(bad, 1)) << bad;

  // The NUL is added as a character, since inside a literal it would cut the string short.
  const std::string pluralKey = std::string("{n} verse") + '\0' + "{n} verses";
  auto catalog = [&](const std::string& header) {
    return MessageCatalog::Parse(
        Compiled({{"", header}, {pluralKey, std::string("{n} стих") + '\0' + "{n} стиха" + '\0' + "{n} стихов"}}));
  };
  auto ru = catalog(std::string("Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=3; plural=") +
                    russian + ";\n");
  ASSERT_TRUE(ru);
  // Plural lookup goes by the singular alone. The rule turns 21, 3 and 7 into forms 0, 1 and 2,
  // which index the NUL-separated translations; plain Find gives form 0.
  EXPECT_EQ(*ru->FindPlural("{n} verse", 21), "{n} стих");
  EXPECT_EQ(*ru->FindPlural("{n} verse", 3), "{n} стиха");
  EXPECT_EQ(*ru->FindPlural("{n} verse", 7), "{n} стихов");
  EXPECT_EQ(*ru->Find("{n} verse"), "{n} стих");
  std::string error;
  // A broken rule refuses the whole catalog at parse time, even with no plural entry to use it.
  EXPECT_FALSE(MessageCatalog::Parse(Compiled({{"", "Plural-Forms: nplurals=2; plural=n +;\n"}}), &error));
  EXPECT_FALSE(error.empty());
}

TEST(InterfaceStringsTest, FillInReplacesEveryPlaceholder) {
  EXPECT_EQ(FillIn("第 {n} 章", {{"n", "3"}}), "第 3 章");
  // Filling a first gives "{b}-{b}-{b}", and b then turns each into x, so a slot brought in by one
  // value can be filled by a later pair.
  EXPECT_EQ(FillIn("{a}-{b}-{a}", {{"a", "{b}"}, {"b", "x"}}), "x-x-x");
  EXPECT_EQ(FillIn("{n}", {{"n", "{n}"}}), "{n}") << "a value holding the slot is not replaced again";
  EXPECT_EQ(FillIn("no slots", {{"n", "1"}}), "no slots");
}

}  // namespace
}  // namespace lectio
