#include "Utilities/Encoding/PackedText.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/Encoding/MemoryBufferCompression.h"
#include "Utilities/Encoding/ByteBuffer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace
{
constexpr int kFirstBufferSize = 8192;
// Deflate cannot expand data by more than about 1032:1, so a stream of n bytes
// never needs more than this many output bytes per input byte.
constexpr size_t kMaxDeflateRatio = 1032;
}

bool CompressBuffer(const char *begin, const char *end, std::string &out)
{
    if (end < begin || (begin == nullptr) != (end == nullptr))
        return false;

    const auto length = static_cast<size_t>(end - begin);
    ByteBuffer buffer;
    buffer.Resize(kFirstBufferSize);
    size_t reported = 0;
    int result = CompressMemoryBuffer(begin, length, buffer.Data(), static_cast<size_t>(buffer.Size()), reported);
    if (result == Z_BUF_ERROR && reported > 0 && reported <= INT_MAX)
    {
        buffer.Resize(static_cast<int>(reported));
        result = CompressMemoryBuffer(begin, length, buffer.Data(), reported, reported);
    }
    if (result != Z_OK)
    {
        QX_PRINT("Unable to compress %zu bytes (zlib %d)", length, result);
        return false;
    }
    out.assign(reinterpret_cast<const char *>(buffer.Data()), reported);
    return true;
}

bool DecompressBuffer(const void *data, size_t length, std::string &out)
{
    bool tooLong = false;
    return DecompressBuffer(data, length, out, kMaxInflatedLength, tooLong);
}

bool DecompressBuffer(const void *data, size_t length, std::string &out, size_t maxLength, bool &tooLong)
{
    tooLong = false;
    if (length == 0)
    {
        out.clear();
        return true;
    }
    if (data == nullptr)
        return false;

    const size_t wanted = std::min({maxLength, kMaxInflatedLength, size_t(INT_MAX)});
    const size_t limit = std::min(wanted, length > kMaxInflatedLength / kMaxDeflateRatio
                                              ? kMaxInflatedLength
                                              : length * kMaxDeflateRatio + kFirstBufferSize);
    ByteBuffer buffer;
    size_t capacity = std::min<size_t>(kFirstBufferSize, limit);
    for (;;)
    {
        buffer.Resize(static_cast<int>(capacity));
        size_t reported = 0;
        const int result = InflateMemoryBuffer(data, length, buffer.Data(), capacity, reported);
        if (result == Z_OK)
        {
            out.assign(reinterpret_cast<const char *>(buffer.Data()), reported);
            return true;
        }
        // A buffer error that did not fill the output is a refused length, not a small buffer.
        if (result != Z_BUF_ERROR || reported < capacity || capacity >= limit)
        {
            // Full at the caller's bound: more is there (a bound set by the ratio is a broken stream).
            tooLong = result == Z_BUF_ERROR && reported == capacity && capacity >= wanted;
            if (!tooLong)
                QX_PRINT("Unable to decompress %zu bytes (zlib %d)", length, result);
            return false;
        }
        capacity = std::min(limit, std::max(capacity * 4, length * 4));
    }
}
