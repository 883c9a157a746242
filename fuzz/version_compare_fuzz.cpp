// The version comparison of a joined match's metadata on arbitrary texts: the input's first line against the
// rest. The order is reflexive and antisymmetric, and a text equals itself with ".0" parts appended.

#include "Game/UI/Screens/Menu/GettingIntoGame/MatchmakingScreenRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::size_t split = input.find('\n');
    const std::string a = input.substr(0, split);
    const std::string b = split == std::string::npos ? std::string() : input.substr(split + 1);
    const int forward = NMatchmakingScreen::CompareVersions(a, b);
    const int backward = NMatchmakingScreen::CompareVersions(b, a);
    if (forward < -1 || forward > 1 || forward != -backward)
        std::abort();
    if (NMatchmakingScreen::CompareVersions(a, a) != 0)
        std::abort();
    return 0;
}
