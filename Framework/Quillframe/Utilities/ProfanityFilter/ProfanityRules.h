#pragma once

#include <array>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

class CProfanityFilterConfig;

// The compiled form of one profanity configuration, built once and reused by
// every call until the configuration's fields change.
//
// Only the term's own pattern (letters, interspersals, substitutes) becomes a
// regular expression; the template's word-character affixes are applied by
// the filter around each match. Left inside the expression, a leading "[\w]*"
// makes every search quadratic in the length of a word.
class CProfanityRules
{
public:
    static constexpr char kTermMarker[] = "TERM";

    struct SExpression
    {
        bool valid = false;
        std::regex core;
    };

    struct STerm
    {
        std::string term;
        // Bytes a match can start with; searching tries the expression only there.
        std::array<bool, 256> startBytes{};
        // One per interspersal, in order.
        std::vector<SExpression> expressions;
    };

    // Builds from a configuration that passed Validate. Terms whose expression
    // does not compile are logged and skipped for that interspersal.
    static std::shared_ptr<const CProfanityRules> Build(const CProfanityFilterConfig &config);
    // Rules that use fallback's word lists and expressions on behalf of config.
    static std::shared_ptr<const CProfanityRules> Substitute(const CProfanityFilterConfig &config,
                                                             const CProfanityRules &fallback);

    // True while config still holds the fields these rules were built for.
    bool IsBuiltFrom(const CProfanityFilterConfig &config) const;

    // The full expression for a term: the template with its first "TERM"
    // replaced by the term's letters (escaped), the interspersal between each
    // two of them and the first occurrence of each substituted letter replaced.
    static std::string BuildExpression(const std::string &term, const std::string &interspersal,
                                       const CProfanityFilterConfig &config);

    const std::vector<std::string> &GetWhitelist() const { return m_compiled->whitelist; }
    const std::vector<STerm> &GetTerms() const { return m_compiled->terms; }
    bool ExtendsBefore() const { return m_compiled->extendsBefore; }
    bool ExtendsAfter() const { return m_compiled->extendsAfter; }

private:
    struct SCompiled
    {
        std::vector<std::string> whitelist;
        std::vector<STerm> terms;
        bool extendsBefore = false;
        bool extendsAfter = false;
    };

    struct SSource
    {
        std::vector<std::string> whitelist;
        std::vector<std::string> blacklist;
        std::string termTemplate;
        std::vector<std::string> interspersals;
        std::map<char, std::string> subs;
    };

    static SSource SourceOf(const CProfanityFilterConfig &config);

    SSource m_source;
    std::shared_ptr<const SCompiled> m_compiled;
};
