/*
 * Small text helpers for HTTP values: entity tags and URL query strings. ParseQueryString cuts the
 * query into items and passes each key and value through PercentDecode, and LookupQueryValue reads
 * the resulting map.
 */
#include "Utilities/Encoding/HttpText.h"

namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

std::string StripWeakETag(const std::string &tag)
{
    // compare clips the range to the string's length, so tags shorter than two characters simply
    // do not match.
    if (tag.compare(0, 2, "W/") == 0)
        return tag.substr(2);
    return tag;
}

std::map<std::string, std::string> ParseQueryString(const std::string &url)
{
    std::map<std::string, std::string> values;
    const size_t question = url.find('?');
    if (question == std::string::npos)
        return values;

    size_t start = question + 1;
    for (;;)
    {
        const size_t amp = url.find('&', start);
        const size_t stop = amp == std::string::npos ? url.size() : amp;
        const size_t equals = url.find('=', start);
        // The search for "=" may run past this item, hence the check against stop. In
        // "?a=1&b&c=x%26y", the item "b" finds the "=" of "c" and is dropped, leaving a = "1" and
        // c = "x&y".
        if (equals != std::string::npos && equals < stop && equals > start)
            values[PercentDecode(url.substr(start, equals - start))] = PercentDecode(url.substr(equals + 1, stop - equals - 1));
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return values;
}

bool LookupQueryValue(const std::map<std::string, std::string> &values, const std::string &key, std::string &out)
{
    const auto found = values.find(key);
    if (found == values.end())
        return false;
    out = found->second;
    return true;
}

std::string PercentDecode(const std::string &text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Both digits must lie inside the text, so a trailing "%4" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
        {
            decoded.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            // Decoded bytes are not scanned again: "%2541" becomes "%41", not "A".
            i += 2;
        }
        else
        {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}
