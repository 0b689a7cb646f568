#pragma once
// A compiled gettext catalog (.mo, as msgfmt writes it): English key to shown text. A key with a
// context is stored as context, '\4', key, the way msgfmt joins them. A plural entry keeps all
// its forms; which one a count takes follows the header's Plural-Forms rule.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectio {

class MessageCatalog {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  // Anything that is not a well-formed catalog gives nullopt and, in `error`, why.
  static std::optional<MessageCatalog> Parse(std::string_view bytes, std::string* error = nullptr);
  static std::optional<MessageCatalog> Load(const std::filesystem::path& file, std::string* error = nullptr);

  // The translation of `key`, or null when the catalog has none (an empty one counts as none).
  const std::string* Find(std::string_view key) const;
  const std::string* Find(std::string_view context, std::string_view key) const;
  // The form of a plural entry for `n` (its singular when the entry has no plural forms); null
  // when the catalog has none for that form.
  const std::string* FindPlural(std::string_view key, unsigned long n) const;
  // Every entry but the header (a plural entry by its first form).
  const Entries& entries() const { return entries_; }
  // The plural forms of an entry, empty for an entry without them.
  const std::vector<std::string>* forms(std::string_view key) const;
  // Which form `n` takes: the header's rule, else English's (one, other).
  unsigned long PluralIndex(unsigned long n) const;

  // Catalogs larger than this are refused: the interface strings are a few kilobytes.
  static constexpr std::size_t kMaxBytes = 4u << 20;

 private:
  Entries entries_;
  std::map<std::string, std::vector<std::string>, std::less<>> plurals_;
  std::string pluralRule_ = "n != 1";
  unsigned long pluralCount_ = 2;
};

// The value of a gettext plural expression ("n%10==1 && n%100!=11 ? 0 : 1") for `n`; nullopt
// when it is not one.
std::optional<unsigned long> EvaluatePlural(std::string_view rule, unsigned long n);

// The key under which a context-bound entry is stored.
std::string ContextKey(std::string_view context, std::string_view key);

}  // namespace lectio
