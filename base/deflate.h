// zlib's deflate for the engine's own files (snapshots): whole buffers in
// and out, and the CRC-32 that guards them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorane {

// The zlib stream of `data` at `level` (1 fastest .. 9 smallest).
std::string Deflate(std::string_view data, int level);
// Inflates a zlib stream that must give exactly `size` bytes; false when the
// stream is damaged, ends early or holds more.
bool Inflate(std::string_view stream, size_t size, std::string* out);
// Inflates straight into `size` bytes at `out`, with the same checks.
bool InflateInto(std::string_view stream, uint8_t* out, size_t size);
uint32_t Crc32(std::string_view data);

}  // namespace vorane
