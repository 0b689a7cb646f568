#pragma once
// The command-line targets' input: arguments separated by NUL bytes, after the program name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lectio::fuzz {

struct Arguments {
  std::vector<std::string> words;
  std::vector<const char*> argv;
  int argc() const { return static_cast<int>(argv.size()) - 1; }
};

inline Arguments SplitArguments(const char* program, const uint8_t* data, size_t size) {
  Arguments a;
  a.words.emplace_back(program);
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      a.words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  a.words.push_back(std::move(word));
  for (const std::string& w : a.words) a.argv.push_back(w.c_str());
  a.argv.push_back(nullptr);  // argv[argc] is null, as for main
  return a;
}

}  // namespace lectio::fuzz
