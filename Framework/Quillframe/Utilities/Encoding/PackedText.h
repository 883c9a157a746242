#pragma once

#include <cstddef>
#include <string>

// zlib streams (default level) of byte ranges; packed text is these followed
// by base64. Both return true only for a complete, valid result and leave out
// unchanged otherwise.

bool CompressBuffer(const char *begin, const char *end, std::string &out);

// An empty input gives an empty output. Truncated or corrupt streams, and
// streams that would expand past kMaxInflatedLength, give false.
bool DecompressBuffer(const void *data, size_t length, std::string &out);
// The same with at most maxLength bytes of output (kMaxInflatedLength at most); tooLong is set when the stream
// holds more than that, as against one that is broken.
bool DecompressBuffer(const void *data, size_t length, std::string &out, size_t maxLength, bool &tooLong);

// Largest output DecompressBuffer produces (guards against inflation bombs).
inline constexpr size_t kMaxInflatedLength = size_t(256) << 20;
