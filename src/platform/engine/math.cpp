/*
 * Turns six or eight hex digits, in either case and without a leading #, into a colour with
 * channels from 0 to 1.
 */
#include "platform/engine/math.hpp"

namespace lectio::engine {
namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::FromHex(const char* hex, int length, Color* out) {
  if (length != 6 && length != 8) return false;
  // Alpha keeps 1 when only six digits come; the pair 80 gives 128 / 255, about 0.502. A bad digit
  // returns before *out is touched.
  float v[4] = {1, 1, 1, 1};
  for (int i = 0; i < length / 2; ++i) {
    const int hi = HexDigit(hex[2 * static_cast<size_t>(i)]), lo = HexDigit(hex[2 * static_cast<size_t>(i) + 1]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  *out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace lectio::engine
