#include "Utilities/ProfanityFilter/ProfanityRules.h"

#include "Platform/Shared/DebugStream.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"

#include <cstring>

namespace
{
// Characters escaped in a term. The backslash is included so that a
// downloaded term can never smuggle a class such as "\w" into the expression.
const char kEscapedCharacters[] = "-/^$*+?.()|[]{}\\";

// "([...]|_)*" is the configured punctuation run, but the underscore is already
// in the bracket, so each underscore matches two ways and a failed match on a
// run of them backtracks exponentially. This form matches the same text.
const char kUnambiguousPunctuation[] = "[.,\\/#!$%\\^&\\*;:{}=\\-_`~()]*";

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The term's characters, escaped; a multi-byte UTF-8 character stays one unit
// so that an interspersal never lands inside it.
std::vector<std::string> EscapedUnits(const std::string &term)
{
    std::vector<std::string> units;
    for (const char c : term)
    {
        if (!units.empty() && IsContinuationByte(c))
        {
            units.back() += c;
            continue;
        }
        std::string unit;
        if (c != '\0' && std::strchr(kEscapedCharacters, c) != nullptr)
            unit += '\\';
        unit += c;
        units.push_back(unit);
    }
    return units;
}

// The substitutes go in per letter of the term, never by searching the pattern: a substitute or the
// interspersal may itself hold a letter that has a substitute of its own.
std::string CorePattern(const std::string &term, const std::string &interspersal,
                        const std::map<char, std::string> &subs)
{
    std::string pattern;
    std::string substituted;
    const std::vector<std::string> units = EscapedUnits(term);
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (i > 0)
            pattern += interspersal;
        const std::string &unit = units[i];
        const auto sub = unit.size() == 1 ? subs.find(unit[0]) : subs.end();
        if (sub != subs.end() && substituted.find(unit[0]) == std::string::npos)
        {
            pattern += sub->second;
            substituted += unit[0];
        }
        else
        {
            pattern += unit;
        }
    }
    return pattern;
}

// The bytes that can begin a substitute of the validated forms "(alt|alt)" and
// "[...]"; every byte for anything else.
std::array<bool, 256> SubstituteStartBytes(const std::string &substitute)
{
    std::array<bool, 256> bytes{};
    const auto mark = [&bytes](char c) { bytes[static_cast<unsigned char>(c)] = true; };
    const auto markBracket = [&](size_t i) {
        for (++i; i < substitute.size() && substitute[i] != ']'; ++i)
        {
            if (substitute[i] == '\\' && i + 1 < substitute.size())
                ++i;
            mark(substitute[i]);
        }
    };
    if (substitute.size() >= 2 && substitute.front() == '[')
    {
        markBracket(0);
        return bytes;
    }
    if (substitute.size() < 2 || substitute.front() != '(')
    {
        bytes.fill(true);
        return bytes;
    }
    bool atAlternativeStart = true;
    for (size_t i = 1; i + 1 < substitute.size(); ++i)
    {
        const char c = substitute[i];
        if (atAlternativeStart)
        {
            if (c == '[')
                markBracket(i);
            else if (c == '\\' && i + 2 < substitute.size())
                mark(substitute[i + 1]);
            else
                mark(c);
            atAlternativeStart = false;
        }
        if (c == '\\')
            ++i;
        else if (c == '[')
            while (i + 1 < substitute.size() && substitute[i] != ']')
                ++i;
        else if (c == '|')
            atAlternativeStart = true;
    }
    return bytes;
}

std::array<bool, 256> TermStartBytes(const std::string &term, const std::map<char, std::string> &subs)
{
    const auto sub = subs.find(term[0]);
    if (sub != subs.end())
        return SubstituteStartBytes(sub->second);
    std::array<bool, 256> bytes{};
    bytes[static_cast<unsigned char>(term[0])] = true;
    return bytes;
}

std::string CompiledInterspersal(const std::string &interspersal)
{
    return interspersal == CProfanityFilterConfig::KnownInterspersals()[1] ? kUnambiguousPunctuation : interspersal;
}
}

CProfanityRules::SSource CProfanityRules::SourceOf(const CProfanityFilterConfig &config)
{
    return {config.whitelist, config.blacklist, config.termTemplate, config.interspersals, config.subs};
}

std::string CProfanityRules::BuildExpression(const std::string &term, const std::string &interspersal,
                                             const CProfanityFilterConfig &config)
{
    std::string expression = config.termTemplate;
    const size_t at = expression.find(kTermMarker);
    if (at != std::string::npos)
        expression.replace(at, std::strlen(kTermMarker), CorePattern(term, interspersal, config.subs));
    return expression;
}

std::shared_ptr<const CProfanityRules> CProfanityRules::Build(const CProfanityFilterConfig &config)
{
    auto compiled = std::make_shared<SCompiled>();
    compiled->whitelist = config.whitelist;

    // Validation accepted only known affixes, so the template is affix TERM affix.
    const size_t at = config.termTemplate.find(kTermMarker);
    compiled->extendsBefore = at > 0;
    compiled->extendsAfter = at + std::strlen(kTermMarker) < config.termTemplate.size();

    for (const std::string &term : config.blacklist)
    {
        if (term.empty())
            continue;
        STerm compiledTerm;
        compiledTerm.term = term;
        compiledTerm.startBytes = TermStartBytes(term, config.subs);
        for (const std::string &interspersal : config.interspersals)
        {
            SExpression expression;
            try
            {
                expression.core = std::regex(CorePattern(term, CompiledInterspersal(interspersal), config.subs),
                                             std::regex::ECMAScript);
                expression.valid = true;
            }
            catch (const std::exception &error)
            {
                QX_PRINT("Regex fail for term '%s':\n%s", term.c_str(), error.what());
            }
            compiledTerm.expressions.push_back(std::move(expression));
        }
        compiled->terms.push_back(std::move(compiledTerm));
    }

    auto rules = std::shared_ptr<CProfanityRules>(new CProfanityRules());
    rules->m_source = SourceOf(config);
    rules->m_compiled = std::move(compiled);
    return rules;
}

std::shared_ptr<const CProfanityRules> CProfanityRules::Substitute(const CProfanityFilterConfig &config,
                                                                  const CProfanityRules &fallback)
{
    auto rules = std::shared_ptr<CProfanityRules>(new CProfanityRules());
    rules->m_source = SourceOf(config);
    rules->m_compiled = fallback.m_compiled;
    return rules;
}

bool CProfanityRules::IsBuiltFrom(const CProfanityFilterConfig &config) const
{
    return m_source.termTemplate == config.termTemplate && m_source.subs == config.subs &&
           m_source.interspersals == config.interspersals && m_source.blacklist == config.blacklist &&
           m_source.whitelist == config.whitelist;
}
