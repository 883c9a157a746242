/*
 * Wraps zlib's one-call compress and uncompress, turning its in-out length into a separate
 * capacity and reported length. The caller can use the reported length after Z_BUF_ERROR to decide
 * whether to retry with a larger buffer.
 */
#include "Utilities/Encoding/MemoryBufferCompression.h"

#include <zlib.h>

#include <cstdint>

namespace
{
bool FitsZlib(size_t length)
{
    // zlib's uLong is 32 bits wide on some platforms, where the casts below would cut off a longer
    // length.
    return length <= UINT32_MAX;
}
}

int CompressMemoryBuffer(const void *data, size_t length, unsigned char *out, size_t capacity, size_t &reported)
{
    // The zero matters to CompressBuffer and DecompressBuffer: together with Z_BUF_ERROR it marks
    // a refused length, for which a larger buffer would not help.
    reported = 0;
    if (!FitsZlib(length) || !FitsZlib(capacity))
        return Z_BUF_ERROR;

    uLongf written = static_cast<uLongf>(capacity);
    const int result = compress2(out, &written, static_cast<const Bytef *>(data), static_cast<uLong>(length),
                                 Z_DEFAULT_COMPRESSION);
    if (result == Z_OK)
        reported = written;
    else if (result == Z_BUF_ERROR)
        reported = compressBound(static_cast<uLong>(length));
    return result;
}

int InflateMemoryBuffer(const void *data, size_t length, unsigned char *out, size_t capacity, size_t &reported)
{
    reported = 0;
    if (!FitsZlib(length) || !FitsZlib(capacity))
        return Z_BUF_ERROR;

    // Holds the room in out on entry and the number of bytes produced on return.
    uLongf written = static_cast<uLongf>(capacity);
    const int result = uncompress(out, &written, static_cast<const Bytef *>(data), static_cast<uLong>(length));
    if (result == Z_OK || result == Z_BUF_ERROR)
        reported = written;
    return result;
}
