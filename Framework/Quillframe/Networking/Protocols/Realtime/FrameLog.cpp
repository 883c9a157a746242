#include "Networking/Protocols/Realtime/FrameLog.h"

#include "Utilities/Strings/StringHelper.h"

namespace
{
#ifdef NDEBUG
std::string Withheld(size_t count)
{
    return StringHelper::Format("<%zu bytes>", count);
}
#endif
}

namespace FrameLog
{
std::string Hex(const uint8_t *bytes, size_t count, const char *separator)
{
#ifdef NDEBUG
    (void)bytes;
    (void)separator;
    return Withheld(count);
#else
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i)
    {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
        text += separator;
    }
    return text;
#endif
}

std::string Chars(const uint8_t *bytes, size_t count, const char *separator)
{
#ifdef NDEBUG
    (void)bytes;
    (void)separator;
    return Withheld(count);
#else
    std::string text;
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i)
    {
        text += (bytes[i] >= 32 && bytes[i] <= 126) ? static_cast<char>(bytes[i]) : '.';
        text += separator;
    }
    return text;
#endif
}
}
