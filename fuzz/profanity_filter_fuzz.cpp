// Downloaded configurations and player text: the filter must keep lengths and
// finish, whatever the configuration holds.
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Splits the input at NUL bytes: template, interspersal, substitute for 'o',
// blacklisted terms up to an empty piece, then the text.
std::string NextPiece(const std::string &input, size_t &at)
{
    const size_t end = input.find('\0', at);
    std::string piece = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? input.size() : end + 1;
    return piece;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    CProfanityFilterConfig config;
    config.termTemplate = NextPiece(input, at);
    config.interspersals.push_back(NextPiece(input, at));
    config.subs['o'] = NextPiece(input, at);
    config.blacklist.clear();
    for (std::string term = NextPiece(input, at); !term.empty() && at < input.size(); term = NextPiece(input, at))
        config.blacklist.push_back(term);
    const std::string text = input.substr(at);

    const std::string censored = CProfanityFilter::GetCensored(&config, text);
    if (censored.size() != text.size())
        std::abort();
    return 0;
}
