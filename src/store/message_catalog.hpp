#pragma once
// A compiled gettext catalog (.mo, as msgfmt writes it): English key to shown text. Only the
// singular form of an entry is kept; a key with a context is stored as context, '\4', key, the
// way msgfmt joins them.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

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
  // Every entry but the header.
  const Entries& entries() const { return entries_; }

  // Catalogs larger than this are refused: the interface strings are a few kilobytes.
  static constexpr std::size_t kMaxBytes = 4u << 20;

 private:
  Entries entries_;
};

// The key under which a context-bound entry is stored.
std::string ContextKey(std::string_view context, std::string_view key);

}  // namespace lectio
