#pragma once
// Finding a byte string in a long text, as memmem does, at the speed of a vector scan: 16
// positions at a time are tested on the needle's first and last byte and only those that
// match both are compared whole. glibc's memmem sets up tables on every call, which costs more
// than the scan when a common word is found thousands of times in a row.
#include <cstddef>
#include <string_view>

namespace lectio {

// The first place `needle` occurs in [hay, hay + size), or null. An empty needle is at `hay`.
const char* FindBytes(const char* hay, size_t size, std::string_view needle);

}  // namespace lectio
