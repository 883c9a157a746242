#include "Utilities/Strings/StringHelper.h"

#include <cstdarg>
#include <cstdio>

namespace StringHelper
{
std::string Format(const char *format, ...)
{
    static const std::string emptyFormat = "Empty format string passed to StringHelper::Format()";
    static const std::string encodingError = "Encoding error when calling StringHelper::Format()";
    if (format == nullptr || format[0] == '\0')
        return emptyFormat;

    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
    {
        va_end(args);
        return encodingError;
    }
    std::string result(static_cast<size_t>(length), '\0');
    const int written = std::vsnprintf(result.data(), static_cast<size_t>(length) + 1, format, args);
    va_end(args);
    return written < 0 ? encodingError : result;
}
}
