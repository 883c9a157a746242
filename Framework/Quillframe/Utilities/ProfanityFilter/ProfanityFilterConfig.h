#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class CProfanityRules;

// The word lists and patterns of the profanity filter. The default constructor
// gives the built-in configuration; a downloaded one replaces the fields (its
// JSON keys are "whitelist", "blacklist", "template", "interspersals", "subs").
class CProfanityFilterConfig
{
public:
    // Longest text the filter inspects; a longer one is masked whole, so that
    // a huge input can neither hold the main thread nor deepen the matcher's
    // recursion, and is not let through unchecked either.
    static constexpr size_t kMaxTextLength = 2048;
    static constexpr size_t kMaxWords = 2000;
    static constexpr size_t kMaxWordLength = 48;
    static constexpr size_t kMaxInterspersals = 8;
    static constexpr size_t kMaxSubLength = 48;

    CProfanityFilterConfig();

    // Checks what a downloaded configuration may hold before it becomes
    // regular expressions: list sizes and word lengths, a template made of the
    // known affixes around one "TERM", interspersals from the known set, and
    // substitutes that are groups of escaped literals (no quantifiers).
    // On failure reason says why.
    bool Validate(std::string &reason) const;

    // Words whose occurrences are never censored.
    std::vector<std::string> whitelist;
    // The terms to censor.
    std::vector<std::string> blacklist;
    // The expression for one term; the first "TERM" stands for the term's pattern
    // (the JSON key is "template").
    std::string termTemplate;
    // Patterns allowed between the letters of a term, tried in order.
    std::vector<std::string> interspersals;
    // Alternatives for the first occurrence of single letters of a term.
    std::map<char, std::string> subs;

    // The known interspersals: nothing, a run of punctuation, one or more spaces.
    static const std::vector<std::string> &KnownInterspersals();

private:
    friend class CProfanityFilter;

    // The expressions built from the fields; rebuilt when the fields change.
    mutable std::shared_ptr<const CProfanityRules> m_rules;
};
