#include "Utilities/ProfanityFilter/ProfanityFilter.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"
#include "Utilities/ProfanityFilter/ProfanityRules.h"
#include "Utilities/ProfanityFilter/ProfanityText.h"
#include "Utilities/Strings/StringHelper.h"

#include <exception>

namespace
{
CProfanityFilterConfig *s_defaultConfig = nullptr;

// Longest run of spaces and punctuation that a match may span. Substitutes such
// as "!" for i also match inside a punctuation run, so the work of one match
// attempt grows with a power of the run's length; real evasions use a few
// characters between letters.
constexpr size_t kMaxGapLength = 12;

bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsGapByte(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x80 && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A text beyond the inspected length is masked whole rather than let through unchecked.
CProfanityFilter::tRanges TooLong(const std::string &text)
{
    QX_PRINT("Text of %zu bytes is longer than the filter inspects; masking all of it.", text.size());
    return {{0, text.size()}};
}

// Splits the ranges at runs of more than kMaxGapLength gap bytes. A match may end in the first
// kMaxGapLength bytes of such a run or start in its last kMaxGapLength (substitutes such as "()" are gap
// bytes), so each side keeps that much of the run; no piece holds a longer run than that.
CProfanityFilter::tRanges SplitAtLongGaps(const std::string &text, const CProfanityFilter::tRanges &ranges)
{
    CProfanityFilter::tRanges pieces;
    for (const auto &[begin, end] : ranges)
    {
        size_t pieceBegin = begin;
        size_t i = begin;
        while (i < end)
        {
            if (!IsGapByte(text[i]))
            {
                ++i;
                continue;
            }
            size_t runEnd = i;
            while (runEnd < end && IsGapByte(text[runEnd]))
                ++runEnd;
            if (runEnd - i > kMaxGapLength)
            {
                pieces.emplace_back(pieceBegin, i + kMaxGapLength);
                pieceBegin = runEnd - kMaxGapLength;
            }
            i = runEnd;
        }
        pieces.emplace_back(pieceBegin, end);
    }
    return pieces;
}

// The leftmost match of core at or after position, found by trying the
// expression only where the term can start: the same match a plain search
// finds, without running the matcher at every byte.
bool SearchFrom(const std::string &text, size_t position, size_t end, const CProfanityRules::STerm &term,
                const std::regex &core, size_t &matchBegin, size_t &matchEnd)
{
    std::smatch match;
    for (size_t start = position; start < end; ++start)
    {
        if (!term.startBytes[static_cast<unsigned char>(text[start])])
            continue;
        if (std::regex_search(text.begin() + start, text.begin() + end, match, core,
                              std::regex_constants::match_continuous))
        {
            matchBegin = start;
            matchEnd = start + static_cast<size_t>(match.length(0));
            return true;
        }
    }
    return false;
}

// Appends every match of "affix core affix" inside [begin, end), left to right,
// as the regular-expression engine would find them with the affixes written
// out: the leading word run is taken greedily, so the core match used is the
// last one that the word run before it can reach.
void FindAll(const std::string &text, size_t begin, size_t end, const CProfanityRules::STerm &term,
             const std::regex &core, const CProfanityRules &rules, CProfanityFilter::tRanges &result)
{
    const auto base = text.begin();
    size_t position = begin;
    size_t first = 0;
    size_t coreEnd = 0;
    while (position < end && SearchFrom(text, position, end, term, core, first, coreEnd))
    {
        size_t matchBegin = first;
        if (rules.ExtendsBefore())
        {
            while (matchBegin > position && IsWordByte(text[matchBegin - 1]))
                --matchBegin;
            size_t wordEnd = matchBegin;
            while (wordEnd < end && IsWordByte(text[wordEnd]))
                ++wordEnd;
            for (size_t candidate = wordEnd; candidate > first; --candidate)
            {
                std::smatch later;
                if (candidate < end && term.startBytes[static_cast<unsigned char>(text[candidate])] &&
                    std::regex_search(base + candidate, base + end, later, core,
                                      std::regex_constants::match_continuous))
                {
                    coreEnd = candidate + static_cast<size_t>(later.length(0));
                    break;
                }
            }
        }
        size_t matchEnd = coreEnd;
        if (rules.ExtendsAfter())
        {
            while (matchEnd < end && IsWordByte(text[matchEnd]))
                ++matchEnd;
        }
        result.emplace_back(matchBegin, matchEnd);
        // An empty match cannot happen with a validated configuration; step on regardless.
        position = matchEnd > position ? matchEnd : position + 1;
    }
}
}

void CProfanityFilter::SetDefaultConfig(CProfanityFilterConfig *config)
{
    s_defaultConfig = config;
}

CProfanityFilterConfig *CProfanityFilter::GetDefaultConfig()
{
    return s_defaultConfig;
}

std::shared_ptr<const CProfanityRules> CProfanityFilter::RulesFor(const CProfanityFilterConfig &config)
{
    if (config.m_rules && config.m_rules->IsBuiltFrom(config))
        return config.m_rules;

    std::string reason;
    if (config.Validate(reason))
    {
        config.m_rules = CProfanityRules::Build(config);
    }
    else
    {
        QX_PRINT("Profanity configuration rejected (%s); using the built-in one.", reason.c_str());
        static const std::shared_ptr<const CProfanityRules> builtIn = CProfanityRules::Build(CProfanityFilterConfig());
        config.m_rules = CProfanityRules::Substitute(config, *builtIn);
    }
    return config.m_rules;
}

std::string CProfanityFilter::GetCensored(CProfanityFilterConfig *config, const std::string &text)
{
    if (config == nullptr)
        config = s_defaultConfig;
    if (config == nullptr)
        return text;
    try
    {
        std::string censored = text;
        Censor(censored, config, '*');
        return censored;
    }
    catch (const std::exception &error)
    {
        const std::string message =
            StringHelper::Format("Failed to Censor text '%s', reason: '%s'.", text.c_str(), error.what());
        QXAssert(false, message.c_str());
        return text;
    }
}

void CProfanityFilter::Censor(std::string &text, CProfanityFilterConfig *config, char mask)
{
    for (const auto &[begin, end] : findMatches(config, text))
        for (size_t i = begin; i < end; ++i)
            text[i] = mask;
}

bool CProfanityFilter::ContainsProfanity(CProfanityFilterConfig *config, const std::string &text)
{
    const auto matches = [config](const std::string &checked)
    {
        for (const auto &[begin, end] : findMatches(config, checked))
            if (end > begin)
                return true;
        return false;
    };
    if (matches(text))
        return true;
    // Lookalike letters and invisible characters read as the word they spell.
    const std::string folded = ProfanityText::Fold(text);
    return folded != text && matches(folded);
}

CProfanityFilter::tRanges CProfanityFilter::findMatches(CProfanityFilterConfig *config, const std::string &text)
{
    if (config == nullptr)
        config = s_defaultConfig;
    if (config == nullptr)
        return {};
    if (text.size() > CProfanityFilterConfig::kMaxTextLength)
        return TooLong(text);

    std::string lower = text;
    for (char &c : lower)
        c = LowerAscii(c);
    return applyBlacklist(lower, applyWhitelist(lower, *config), *config);
}

CProfanityFilter::tRanges CProfanityFilter::applyWhitelist(const std::string &text,
                                                           const CProfanityFilterConfig &config)
{
    tRanges ranges = {{0, text.size()}};
    for (const std::string &word : RulesFor(config)->GetWhitelist())
    {
        if (word.empty())
            continue;
        tRanges pieces;
        for (const auto &[begin, end] : ranges)
        {
            size_t pieceBegin = begin;
            size_t found = text.find(word, pieceBegin);
            while (found != std::string::npos && found + word.size() <= end)
            {
                pieces.emplace_back(pieceBegin, found);
                pieceBegin = found + word.size();
                found = text.find(word, pieceBegin);
            }
            pieces.emplace_back(pieceBegin, end);
        }
        ranges = std::move(pieces);
    }
    return ranges;
}

CProfanityFilter::tRanges CProfanityFilter::applyBlacklist(const std::string &text, const tRanges &allowed,
                                                           const CProfanityFilterConfig &config)
{
    if (text.size() > CProfanityFilterConfig::kMaxTextLength)
        return TooLong(text);

    const std::shared_ptr<const CProfanityRules> rules = RulesFor(config);
    const tRanges ranges = SplitAtLongGaps(text, allowed);
    tRanges result;
    for (const CProfanityRules::STerm &term : rules->GetTerms())
    {
        for (const CProfanityRules::SExpression &expression : term.expressions)
        {
            if (!expression.valid)
                continue;
            try
            {
                for (const auto &[begin, end] : ranges)
                    FindAll(text, begin, end, term, expression.core, *rules, result);
            }
            catch (const std::exception &error)
            {
                QX_PRINT("Regex fail for term '%s':\n%s", term.term.c_str(), error.what());
            }
        }
    }
    return result;
}
