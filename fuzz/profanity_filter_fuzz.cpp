// Downloaded configurations and player text: the filter must keep lengths and
// finish, whatever the configuration holds. The name readers take any bytes: a name as
// kept has no space at either end nor two in a row, and keeping it again changes nothing.
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"
#include "Utilities/ProfanityFilter/ProfanityText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const char *const kTemplates[] = {"[\\w]*TERM[\\w]*", "TERM", "\\w*TERM", "TERM[\\w]*"};

// Splits the input at NUL bytes: the substitute for 'o', blacklisted terms up
// to an empty piece, then the text.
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
    if (size < 2)
        return 0;
    // Two bytes pick a known template and a set of the known interspersals, so
    // most inputs reach the expressions instead of the validation.
    CProfanityFilterConfig config;
    config.termTemplate = kTemplates[data[0] % 4];
    const std::vector<std::string> known = CProfanityFilterConfig::KnownInterspersals();
    config.interspersals.clear();
    for (size_t i = 0; i < known.size(); ++i)
        if (data[1] & (1u << i))
            config.interspersals.push_back(known[i]);

    const std::string input(reinterpret_cast<const char *>(data + 2), size - 2);
    size_t at = 0;
    config.subs['o'] = NextPiece(input, at);
    config.blacklist.clear();
    for (std::string term = NextPiece(input, at); !term.empty() && at < input.size(); term = NextPiece(input, at))
        config.blacklist.push_back(term);
    const std::string text = input.substr(at);

    const std::string censored = CProfanityFilter::GetCensored(&config, text);
    if (censored.size() != text.size())
        std::abort();

    const std::string spaced = ProfanityText::NormaliseSpaces(text);
    if (spaced.size() > text.size() || spaced.find("  ") != std::string::npos ||
        (!spaced.empty() && (spaced.front() == ' ' || spaced.back() == ' ')) ||
        ProfanityText::NormaliseSpaces(spaced) != spaced)
        std::abort();
    (void)ProfanityText::HasLookalikeLetters(text);
    return 0;
}
