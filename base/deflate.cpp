/*
 * Wraps zlib for one-shot use. Deflate compresses a whole buffer in a single call. The inflate
 * functions decompress into a buffer of known size and require the stream to fill it exactly.
 * Crc32 feeds zlib's checksum in chunks.
 */
#include "base/deflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace vorane {

std::string Deflate(std::string_view data, int level) {
  // compressBound is zlib's worst case, so a single compress2 call has room; size then shrinks to
  // what was written.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                level) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

bool InflateInto(std::string_view stream, uint8_t* out, size_t size) {
  // zlib counts in uInt, so larger inputs or outputs are refused rather than cut short.
  if (stream.size() > std::numeric_limits<uInt>::max() || size > std::numeric_limits<uInt>::max())
    return false;
  // Zero-initialising leaves zalloc, zfree and opaque null, which makes zlib use its default
  // allocator.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out;
  z.avail_out = static_cast<uInt>(size);
  int rc = inflate(&z, Z_FINISH);
  // The stream must end exactly where the output is full, and nothing may
  // follow it.
  const bool good = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
  inflateEnd(&z);
  return good;
}

bool Inflate(std::string_view stream, size_t size, std::string* out) {
  out->assign(size, '\0');
  if (size == 0) {
    // An empty input still has its zlib stream.
    std::string probe(1, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(probe.data());
    z.avail_out = 1;
    const int rc = inflate(&z, Z_FINISH);
    const bool good = rc == Z_STREAM_END && z.avail_out == 1 && z.avail_in == 0;
    inflateEnd(&z);
    return good;
  }
  return InflateInto(stream, reinterpret_cast<uint8_t*>(out->data()), size);
}

uint32_t Crc32(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GB at a time.
  while (!data.empty()) {
    // Chunks of 1 << 30 bytes stay within uInt.
    const size_t n = std::min<size_t>(data.size(), 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(n));
    data.remove_prefix(n);
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace vorane
