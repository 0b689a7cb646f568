#pragma once
// A small archive whose assets declare huge sizes: `count` assets of `each` zero bytes, each one
// zstd frame that unpacks to them, with a valid header and checksum. Built a chunk at a time, so
// making it costs no more memory than the archive itself.
#include <zstd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lectio::testing {

inline std::vector<uint8_t> ZeroBombArchive(int count, uint64_t each) {
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, 1);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
  ZSTD_CCtx_setParameter(cctx, ZSTD_c_contentSizeFlag, 1);
  ZSTD_CCtx_setPledgedSrcSize(cctx, each);
  const std::vector<uint8_t> zeros(1 << 20, 0);
  std::vector<uint8_t> frame, chunk(ZSTD_CStreamOutSize());
  for (uint64_t done = 0; done < each;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(zeros.size(), each - done));
    done += n;
    ZSTD_inBuffer in{zeros.data(), n, 0};
    const ZSTD_EndDirective mode = done == each ? ZSTD_e_end : ZSTD_e_continue;
    for (size_t left = 1; left != 0 && (in.pos < in.size || mode == ZSTD_e_end);) {
      ZSTD_outBuffer out{chunk.data(), chunk.size(), 0};
      left = ZSTD_compressStream2(cctx, &out, &in, mode);
      frame.insert(frame.end(), chunk.data(), chunk.data() + out.pos);
      if (mode != ZSTD_e_end && in.pos == in.size) break;
    }
  }
  ZSTD_freeCCtx(cctx);
  auto put = [](std::vector<uint8_t>& v, uint64_t x, int bytes) {
    for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  std::vector<uint8_t> file = {'L', 'E', 'C', 'T', 'I', 'O', 'A', 'R'};
  put(file, 1, 4);
  put(file, static_cast<uint64_t>(count), 4);
  put(file, 0, 8);  // body size, below
  put(file, 0, 8);  // checksum, below
  for (int i = 0; i < count; ++i) {
    const std::string name = "zeros" + std::to_string(i);
    put(file, name.size(), 4);
    file.insert(file.end(), name.begin(), name.end());
    put(file, each, 8);
    put(file, frame.size(), 8);
  }
  for (int i = 0; i < count; ++i) file.insert(file.end(), frame.begin(), frame.end());
  const uint64_t body = file.size() - 32;
  for (int i = 0; i < 8; ++i) file[16 + i] = static_cast<uint8_t>(body >> (8 * i));
  uint64_t hash = 0xcbf29ce484222325ull;
  auto fnv = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) hash = (hash ^ file[i]) * 0x100000001b3ull;
  };
  fnv(0, 24);
  fnv(32, file.size());
  for (int i = 0; i < 8; ++i) file[24 + i] = static_cast<uint8_t>(hash >> (8 * i));
  return file;
}

}  // namespace lectio::testing
