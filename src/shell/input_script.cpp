/*
 * Turns a text script into a list of events and replays them as queued input. ReadInputScript
 * delivers the raw text, ParseInputScript turns it into events or refuses the whole script at the
 * first bad line, and InputScriptPlayer then owns the events. Before each frame the player first
 * runs a step left over from a running gesture, then counts down a wait, and only then starts new
 * events, so two gestures never overlap. Key names are stored with their modifiers in one fixed
 * order, which the player relies on when it splits them again.
 */
#include "shell/input_script.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/sdl/key_names.hpp"

namespace lectio {

using engine::PointerEvent;
using engine::Vec2;

namespace {

constexpr std::string_view kCtrl = "Ctrl+", kShift = "Shift+", kAlt = "Alt+";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// A script's key ("ctrl+f", "Shift+Keypad +", "Alt+S") in the form key events carry: "Ctrl+",
// "Shift+", "Alt+", then SDL's own name of the key; nullopt for a key SDL does not know.
std::optional<std::string> KeyOfScript(std::string_view text) {
  bool ctrl = false, shift = false, alt = false;
  // Passes repeat until one strips nothing, so the modifiers may come in any order: "Alt+Ctrl+S"
  // loses "Alt+" in the first pass and "Ctrl+" in the second, and the third ends the loop.
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, flag] : {std::pair{kCtrl, &ctrl}, {kShift, &shift}, {kAlt, &alt}}) {
      // "Ctrl++" is Ctrl with the plus key.
      if (text.size() > prefix.size() && StartsWithNoCase(text, prefix)) {
        text.remove_prefix(prefix.size());
        *flag = more = true;
      }
    }
  }
  auto name = ui::sdl::CanonicalKeyName(text);
  if (!name) return std::nullopt;
  return std::string(ctrl ? kCtrl : "") + std::string(shift ? kShift : "") + std::string(alt ? kAlt : "") + *name;
}

}  // namespace

// `error` must point to a string; it is written only when the result is nullopt.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, std::string* error) {
  // Past these a script asks for more than a screen can be: a window or screenshot of
  // gigabytes, or a drag of millions of frames.
  auto fits = [](int value, int max) { return value > 0 && value <= max; };
  std::vector<ScriptEvent> events;
  std::istringstream lines(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank lines and comments are skipped, so the number in a message is the
    // line's place in the file.
    ++number;
    std::istringstream in(line);
    std::string verb;
    // Reading a word skips leading blanks, so an indented '#' starts a comment too.
    if (!(in >> verb) || verb[0] == '#') continue;
    ScriptEvent e{};
    e.line = number;
    bool ok = true;
    if (verb == "tap" || verb == "Shift+tap") {
      e.kind = ScriptEvent::Kind::Tap;
      e.shift = verb != "tap";
      ok = static_cast<bool>(in >> e.from.x >> e.from.y);
    } else if (verb == "drag") {
      e.kind = ScriptEvent::Kind::Drag;
      ok = static_cast<bool>(in >> e.from.x >> e.from.y >> e.to.x >> e.to.y >> e.ms) && e.ms >= 0 &&
           e.ms <= kMaxScriptDragMs;
    } else if (verb == "wheel") {
      e.kind = ScriptEvent::Kind::Wheel;
      // Compared on both sides: std::abs of the smallest int overflows.
      ok = static_cast<bool>(in >> e.from.x >> e.from.y >> e.frames) && e.frames != 0 &&
           e.frames >= -kMaxScriptWheelNotches && e.frames <= kMaxScriptWheelNotches;
    } else if (verb == "key") {
      e.kind = ScriptEvent::Kind::Key;
      // The rest of the line: SDL names hold blanks ("Keypad +").
      std::string rest;
      std::getline(in >> std::ws, rest);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
      // The whole rest is tried as one name first, because a name may hold blanks. If that fails
      // but its first word is a key, the line has surplus arguments; otherwise the key itself is
      // reported as unknown.
      if (rest.empty()) {
        ok = false;
      } else if (auto key = KeyOfScript(rest)) {
        e.text = std::move(*key);
      } else if (const size_t blank = rest.find_first_of(" \t");
                 blank != std::string::npos && KeyOfScript(std::string_view(rest).substr(0, blank))) {
        ok = false;  // a key and more
      } else {
        *error = "line " + std::to_string(number) + ": unknown key: " + rest;
        return std::nullopt;
      }
    } else if (verb == "text" || verb == "compose") {
      e.kind = verb == "text" ? ScriptEvent::Kind::Text : ScriptEvent::Kind::Compose;
      std::getline(in, e.text);
      // Only the blank that separates the verb goes; further ones belong to the text, so two
      // blanks before "a" type " a".
      if (!e.text.empty() && (e.text[0] == ' ' || e.text[0] == '\t')) e.text.erase(0, 1);
      if (!e.text.empty() && e.text.back() == '\r') e.text.pop_back();
      ok = e.kind == ScriptEvent::Kind::Compose || !e.text.empty();
    } else if (verb == "wait") {
      e.kind = ScriptEvent::Kind::Wait;
      ok = static_cast<bool>(in >> e.frames) && e.frames >= 0 && e.frames <= kMaxScriptWaitFrames;
    } else if (verb == "resize") {
      e.kind = ScriptEvent::Kind::Resize;
      ok = static_cast<bool>(in >> e.width >> e.height) && fits(e.width, kMaxScriptWindowSide) &&
           fits(e.height, kMaxScriptWindowSide);
    } else if (verb == "shot" || verb == "dump") {
      e.kind = verb == "shot" ? ScriptEvent::Kind::Shot : ScriptEvent::Kind::Dump;
      ok = static_cast<bool>(in >> e.text);
    } else {
      *error = "line " + std::to_string(number) + ": unknown event: " + verb;
      return std::nullopt;
    }
    // A word left over means too many arguments or a number read only in part: "wheel 10 20 1.5"
    // reads 1 notch and leaves ".5". The key, text and compose verbs have already taken the whole
    // line, so nothing is left here for them.
    std::string extra;
    if (!ok || (in >> extra)) {
      *error = "line " + std::to_string(number) + ": bad arguments for " + verb;
      return std::nullopt;
    }
    events.push_back(std::move(e));
  }
  return events;
}

std::optional<std::string> ReadInputScript(const std::string& file, std::string* error) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec) {
    *error = ec.message();
    return std::nullopt;
  }
  // Tested before the file is opened, since opening or reading a pipe could block without end.
  // Links are followed, so a link to a regular file passes.
  if (!std::filesystem::is_regular_file(status)) {
    *error = std::filesystem::is_directory(status) ? "is a folder, not a script" : "is not a regular file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return std::nullopt;
  }
  // Read at most one byte past the limit: the size told before may not be the size read.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read with the end and fail bits set, which is the
  // normal case; only the bad bit means a real read error.
  if (in.bad()) {
    *error = "cannot be read";
    return std::nullopt;
  }
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes) {
    *error = "is larger than a script can be (" + std::to_string(kMaxScriptBytes) + " bytes)";
    return std::nullopt;
  }
  return text;
}

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptEvent> events, Hooks hooks)
    : events_(std::move(events)), hooks_(std::move(hooks)) {}

void InputScriptPlayer::BeforeFrame(engine::Engine& engine, double frameSeconds) {
  if (pendingAt_ < pending_.size()) {
    pending_[pendingAt_++](engine);
    // Emptied after the last step, both to start the next gesture at index 0 and because
    // finished() waits for an empty list.
    if (pendingAt_ == pending_.size()) {
      pending_.clear();
      pendingAt_ = 0;
    }
    return;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  // Events that take no frame of their own run back to back; a tap, a drag, a key or a wait
  // hands the frame to the engine.
  while (next_ < events_.size()) {
    const ScriptEvent& e = events_[next_++];
    Start(e, engine, frameSeconds);
    if (e.kind != ScriptEvent::Kind::Resize && e.kind != ScriptEvent::Kind::Shot && e.kind != ScriptEvent::Kind::Dump)
      break;
  }
}

void InputScriptPlayer::Start(const ScriptEvent& e, engine::Engine& engine, double frameSeconds) {
  // The step holds copies of the type and position, because it runs in a later frame, after Start
  // has returned.
  auto pointer = [](PointerEvent::Type type, Vec2 at) {
    return [type, at](engine::Engine& eng) { eng.input().QueuePointer({type, at}); };
  };
  switch (e.kind) {
    case ScriptEvent::Kind::Tap: {
      PointerEvent down{PointerEvent::Type::Down, e.from};
      // Only the press carries Shift; the release in the next frame is queued without it.
      down.shift = e.shift;
      engine.input().QueuePointer(down);
      pending_.push_back(pointer(PointerEvent::Type::Up, e.from));
      break;
    }
    case ScriptEvent::Kind::Drag: {
      engine.input().QueuePointer({PointerEvent::Type::Down, e.from});
      // One move per frame for the drag's duration, so frameSeconds must be above zero: 300 ms at
      // 60 frames a second gives 18 moves, 20 frames with press and release. A drag of 0 ms still
      // gets one move.
      const int steps = std::max(1, static_cast<int>(std::lround(e.ms / 1000.0 / frameSeconds)));
      for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // The last move has t = 1, so the pointer has reached the end point before it is released
        // there.
        pending_.push_back(pointer(PointerEvent::Type::Move, e.from + (e.to - e.from) * t));
      }
      pending_.push_back(pointer(PointerEvent::Type::Up, e.to));
      break;
    }
    case ScriptEvent::Kind::Wheel: {
      // One notch a frame, as a wheel sends them.
      const float notch = e.frames > 0 ? 1.f : -1.f;
      auto wheel = [at = e.from, notch](engine::Engine& eng) {
        PointerEvent pe{PointerEvent::Type::Wheel, at};
        pe.wheel = {0, notch};
        eng.input().QueuePointer(pe);
      };
      wheel(engine);
      // The first notch has already been queued for this frame, so 3 notches leave two steps. The
      // parser's bounds keep std::abs from overflowing.
      for (int i = 1; i < std::abs(e.frames); ++i) pending_.push_back(wheel);
      break;
    }
    case ScriptEvent::Kind::Key: {
      // "Ctrl+", "Shift+" and "Alt+" (in that order, as parsed) hold the modifier down with the key.
      std::string_view name = e.text;
      // The name must be longer than the prefix, so that "Ctrl++" leaves "+" as the key.
      const bool ctrl = name.size() > kCtrl.size() && name.starts_with(kCtrl);
      if (ctrl) name.remove_prefix(kCtrl.size());
      const bool shift = name.size() > kShift.size() && name.starts_with(kShift);
      if (shift) name.remove_prefix(kShift.size());
      const bool alt = name.size() > kAlt.size() && name.starts_with(kAlt);
      if (alt) name.remove_prefix(kAlt.size());
      engine.input().QueueKeyDown(std::string(name), ctrl, shift, alt);
      break;
    }
    case ScriptEvent::Kind::Text: engine.input().QueueText(e.text); break;
    case ScriptEvent::Kind::Compose: engine.input().QueueComposition(e.text); break;
    // The frame that starts the wait counts as its first: "wait 3" stores 2, and the next event
    // starts in the fourth call. Both 0 and 1 take just this one frame.
    case ScriptEvent::Kind::Wait: waitFrames_ = e.frames > 0 ? e.frames - 1 : 0; break;
    case ScriptEvent::Kind::Resize:
      if (hooks_.resize) hooks_.resize(e.width, e.height);
      break;
    case ScriptEvent::Kind::Shot:
    case ScriptEvent::Kind::Dump: {
      const auto& hook = e.kind == ScriptEvent::Kind::Shot ? hooks_.screenshot : hooks_.dump;
      // An unset hook is skipped without failing. A hook that returns false marks the run as
      // failed, but the replay goes on with the next event.
      if (hook && !hook(e.text)) {
        engine::Log::Error("script line " + std::to_string(e.line) + ": could not write " + e.text);
        failed_ = true;
      }
      break;
    }
  }
}

}  // namespace lectio
