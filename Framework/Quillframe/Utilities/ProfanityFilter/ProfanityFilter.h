#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CProfanityFilterConfig;
class CProfanityRules;

// Masks blacklisted words in player text (names, chat, clan texts). Matching
// runs on a lower-cased copy, tolerates letters separated by punctuation or
// spaces and common letter substitutes, and never touches the letters of a
// whitelisted word. Main thread only.
class CProfanityFilter
{
public:
    // Byte ranges [first, second) into one text.
    using tRanges = std::vector<std::pair<size_t, size_t>>;

    // Null config means the default configuration; with neither the text is returned unchanged.
    static std::string GetCensored(CProfanityFilterConfig *config, const std::string &text);
    static void Censor(std::string &text, CProfanityFilterConfig *config, char mask);
    // Also true when the text folded as ProfanityText::Fold reads it holds a blacklisted word.
    static bool ContainsProfanity(CProfanityFilterConfig *config, const std::string &text);

    static tRanges findMatches(CProfanityFilterConfig *config, const std::string &text);
    // The pieces of text not covered by whitelisted words.
    static tRanges applyWhitelist(const std::string &text, const CProfanityFilterConfig &config);
    // The matches of every blacklisted term inside the allowed ranges.
    static tRanges applyBlacklist(const std::string &text, const tRanges &allowed,
                                  const CProfanityFilterConfig &config);

    // The process-wide default; the caller keeps ownership.
    static void SetDefaultConfig(CProfanityFilterConfig *config);
    static CProfanityFilterConfig *GetDefaultConfig();

private:
    // The compiled rules for config: built on first use, again after its
    // fields change, and the built-in ones when it fails validation.
    static std::shared_ptr<const CProfanityRules> RulesFor(const CProfanityFilterConfig &config);
};
