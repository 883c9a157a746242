#pragma once

#include <cstddef>

// One-shot zlib calls over memory buffers, used by the packed-text codecs.
// Both answer zlib's result code. Lengths and capacities above 32 bits are
// refused with Z_BUF_ERROR and a reported length of 0.

// Compresses [data, data + length) as a zlib stream at the default level into
// out, which has room for capacity bytes. Z_OK: reported = bytes written.
// Z_BUF_ERROR: reported = a capacity that is sure to be enough (compressBound).
int CompressMemoryBuffer(const void *data, size_t length, unsigned char *out, size_t capacity, size_t &reported);

// Expands the zlib stream in [data, data + length) into out. Z_OK: reported =
// bytes written. Z_BUF_ERROR: the output filled up before the stream ended
// (reported = capacity), so a larger buffer may succeed. Truncated or corrupt
// input gives Z_DATA_ERROR.
int InflateMemoryBuffer(const void *data, size_t length, unsigned char *out, size_t capacity, size_t &reported);
