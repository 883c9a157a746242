/*
 * Turns the two sides' state hashes into text lines and back, and finds where two results part.
 * FormatStepHashes writes the step number, then both sides' part hashes in array order;
 * ParseStepHashes accepts that same layout, and FirstDifference walks it in the same order to name
 * the earliest mismatch.
 */
#include "Support/Match/MatchStateHash.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

const char *HashPartName(eHashPart part)
{
    switch (part)
    {
    case eHashPart::Profile: return "profile";
    case eHashPart::Rounds: return "rounds";
    case eHashPart::Zorbs: return "zorbs";
    case eHashPart::Towers: return "towers";
    case eHashPart::Aircraft: return "aircraft";
    case eHashPart::Tasks: return "tasks";
    case eHashPart::Senders: return "senders";
    case eHashPart::Count: break;
    }
    return "?";
}

// Folds the parts in order, so swapping two different values changes the total as a rule: the
// multiply carries low bits up and the shift brings high bits down.
std::uint64_t SSideHash::Total() const
{
    std::uint64_t total = 0;
    for (std::uint32_t part : parts)
    {
        total ^= part;
        total *= 0x9e3779b97f4a7c15ull;
        total ^= total >> 29;
    }
    return total;
}

std::string FormatStepHashes(std::uint64_t step, const std::array<SSideHash, 2> &sides)
{
    std::string line = std::to_string(step);
    // A space, eight digits and the terminator take 10 of the 16 bytes.
    char word[16];
    for (const SSideHash &side : sides)
    {
        for (std::uint32_t part : side.parts)
        {
            std::snprintf(word, sizeof(word), " %08" PRIx32, part);
            line += word;
        }
    }
    return line;
}

bool ParseStepHashes(const std::string &line, std::uint64_t &step, std::array<SSideHash, 2> &sides)
{
    std::istringstream in(line);
    if (!(in >> step))
        return false;
    for (SSideHash &side : sides)
    {
        for (std::uint32_t &part : side.parts)
        {
            std::string word;
            // Checked before std::stoul, which would throw on a word without digits and accept
            // signs or a 0x prefix.
            if (!(in >> word) || word.size() != 8 || word.find_first_not_of("0123456789abcdef") != std::string::npos)
                return false;
            part = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
        }
    }
    std::string rest;
    return !(in >> rest);
}

std::string FirstDifference(const std::array<SSideHash, 2> &expected, const std::array<SSideHash, 2> &actual)
{
    for (std::size_t side = 0; side < 2; ++side)
    {
        for (std::size_t part = 0; part < kHashPartCount; ++part)
        {
            if (expected[side].parts[part] != actual[side].parts[part])
                return "side " + std::to_string(side) + " part " + HashPartName(static_cast<eHashPart>(part));
        }
    }
    // An empty result means that both sides agree in every part.
    return {};
}
