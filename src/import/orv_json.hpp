#pragma once
// Guarded front to the JSON reader and writer: a parse or write error never escapes, it is
// written to the engine's error log in a framed block and the caller gets nothing.
// Records map to JSON objects by field name through from_json/to_json found by lookup in the
// record's namespace; `json_member::Read` gives them the reading rule used throughout: an absent
// or null member leaves the field as it was, a member of the wrong type (or a number that is
// not a whole 32-bit value where one is asked for) is an error.
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/engine/log.hpp"

namespace lectio {

namespace json_member {

inline void RequireObject(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error(std::string("expected a JSON object, found ") + j.type_name());
}

// The reader would narrow 4294967297 to 1 and 2.9 to 2; a number that is not a whole 32-bit
// value is a bad value instead, refused like a member of the wrong type.
inline int32_t Int32Of(const nlohmann::json& v, const char* name) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                               : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
      return static_cast<int32_t>(v.get<int64_t>());
    }
  } else if (!v.is_number()) {
    return v.get<int32_t>();  // the reader's own type error
  }
  throw std::runtime_error(std::string("member \"") + name + "\": " + v.dump() + " is not a 32-bit integer");
}

template <typename T>
void Read(const nlohmann::json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return;
  if constexpr (std::is_same_v<T, int32_t>) {
    out = Int32Of(*it, name);
  } else {
    it->get_to(out);
  }
}

// A member whose null stands for "none" (kept apart from an absent member, which keeps `out`).
template <typename T>
void ReadNullable(const nlohmann::json& j, const char* name, std::optional<T>& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (it->is_null()) {
    out.reset();
  } else {
    out = it->get<T>();
  }
}

template <typename T>
void WriteNullable(nlohmann::json& j, const char* name, const std::optional<T>& v) {
  j[name] = v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

// One member of a record as its JSON object names it. A record lists its members once, in a
// static `Members()`, and both reading and writing follow that list, so the two cannot drift
// apart; an optional member is read and written as a nullable one.
template <typename R, typename T>
struct Member {
  constexpr Member(const char* n, T R::*f) : name(n), field(f) {}
  const char* name;
  T R::*field;
};

template <typename R>
concept Described = requires {
  R::Members();
};

template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// Found by lookup in a record's namespace once that namespace says `using json_member::from_json`.
template <Described R>
void from_json(const nlohmann::json& j, R& r) {
  RequireObject(j);
  std::apply(
      [&](const auto&... m) {
        auto one = [&](const auto& member) {
          auto& out = r.*member.field;
          if constexpr (kIsOptional<std::remove_cvref_t<decltype(out)>>) {
            ReadNullable(j, member.name, out);
          } else {
            Read(j, member.name, out);
          }
        };
        (one(m), ...);
      },
      R::Members());
}

template <Described R>
void to_json(nlohmann::json& j, const R& r) {
  j = nlohmann::json::object();
  std::apply(
      [&](const auto&... m) {
        auto one = [&](const auto& member) {
          const auto& value = r.*member.field;
          if constexpr (kIsOptional<std::remove_cvref_t<decltype(value)>>) {
            WriteNullable(j, member.name, value);
          } else {
            j[member.name] = value;
          }
        };
        (one(m), ...);
      },
      R::Members());
}

}  // namespace json_member

class OrvJson {
 public:
  template <typename T>
  static std::optional<T> Deserialize(std::string_view jsonString) {
    try {
      return nlohmann::json::parse(jsonString).get<T>();
    } catch (const std::exception& e) {
      LogError("---Json Deserialize Error ---\n", e.what());
    }
    return std::nullopt;
  }

  template <typename T>
  static std::optional<std::string> Serialize(const T& objToSerialize, int indent = -1) {
    try {
      return nlohmann::json(objToSerialize).dump(indent);
    } catch (const std::exception& e) {
      LogError("---Json Serialize Error ---\n", e.what());
    }
    return std::nullopt;
  }

 private:
  static void LogError(std::string_view head, std::string_view message) {
    std::string text(head);
    text.append("Exception: ").append(message).append("\n").append("------------------------\n");
    engine::Log::Error(text);
  }
};

}  // namespace lectio
