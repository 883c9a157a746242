// The local servers' HTTP request reader on arbitrary bytes: the first byte picks the size of the pieces the rest
// arrives in. A request is read whole the same whatever the pieces, within the limits, or refused with one of
// the statuses the server answers; the bytes past its end (the next request on a kept connection) are kept whole.
#include "servers/HTTP/LoopbackRequestReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

SLoopbackHttpLimits FuzzLimits()
{
    SLoopbackHttpLimits limits;
    limits.headerBytes = 512;
    limits.bodyBytes = 1024;
    return limits;
}

// The reader after the pieces it took, and the bytes it was not fed.
CLoopbackRequestReader Read(const uint8_t *data, size_t size, size_t piece, std::string &unfed)
{
    CLoopbackRequestReader reader(FuzzLimits());
    size_t at = 0;
    for (; at < size && reader.GetState() == CLoopbackRequestReader::eState::More; at += piece)
        reader.Feed(reinterpret_cast<const char *>(data + at), std::min(piece, size - at));
    unfed.assign(reinterpret_cast<const char *>(data) + std::min(at, size), size - std::min(at, size));
    return reader;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    std::string wholeUnfed;
    std::string piecesUnfed;
    CLoopbackRequestReader whole = Read(data + 1, size - 1, size, wholeUnfed);
    CLoopbackRequestReader pieces = Read(data + 1, size - 1, piece, piecesUnfed);
    Check(whole.GetState() == pieces.GetState());
    if (whole.GetState() == CLoopbackRequestReader::eState::Refused)
    {
        Check(whole.GetStatus() == pieces.GetStatus());
        const int status = whole.GetStatus();
        Check(status == 400 || status == 411 || status == 413 || status == 431);
        return 0;
    }
    if (whole.GetState() != CLoopbackRequestReader::eState::Done)
        return 0;
    const SLoopbackRequest a = whole.TakeRequest();
    const SLoopbackRequest b = pieces.TakeRequest();
    Check(a.method == b.method && a.target == b.target && a.headerLines == b.headerLines && a.body == b.body);
    Check(!a.method.empty() && !a.target.empty());
    Check(a.body.size() <= FuzzLimits().bodyBytes);
    Check(a.body.size() == std::strtoull(a.GetHeader("Content-Length").c_str(), nullptr, 10));
    Check(a.version == b.version && a.KeepsConnection() == b.KeepsConnection());
    // What came past the request is there whole, however it arrived.
    Check(whole.TakeExtra() + wholeUnfed == pieces.TakeExtra() + piecesUnfed);
    return 0;
}
