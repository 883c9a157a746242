/*
 * Tests the censoring of text against a blacklist, with a whitelist of words that are left alone.
 * applyWhitelist cuts the text into allowed ranges, applyBlacklist searches those ranges for the
 * terms, and Censor and GetCensored write a mask character over each byte found, so the length
 * stays the same. How a term may be spelled comes from the configuration: termTemplate,
 * interspersals between the letters and substitutes for single letters. Later tests cover
 * configurations that fail Validate, text and gaps over the limits, and a comparison with plain
 * std::regex searches.
 */
#include "Utilities/ProfanityFilter/ProfanityFilter.h"
#include "Utilities/ProfanityFilter/ProfanityFilterConfig.h"
#include "Utilities/ProfanityFilter/ProfanityRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Invented words stand in for the real lists.
CProfanityFilterConfig MakeConfig()
{
    CProfanityFilterConfig config;
    // The template, interspersals and substitutes keep their built-in values. Each whitelisted
    // word holds a term, kazibo holds zib and flanxter holds flanx, so it would be masked without
    // the whitelist.
    config.blacklist = {"zib", "zoop", "gruk", "flanx"};
    config.whitelist = {"kazibo", "flanxter"};
    return config;
}

struct Case
{
    const char *text;
    const char *censored;
};

void ExpectCensored(CProfanityFilterConfig &config, const Case &testCase)
{
    SCOPED_TRACE(testCase.text);
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, testCase.text), testCase.censored);
}
}

TEST(ProfanityFilter, CensorsTermsWithEvasionsAndWhitelist)
{
    // Masks are counted in bytes: gr|_|k takes six stars, since the three characters of |_| stand
    // for one u but are masked one by one.
    const Case cases[] = {
        // Whitelisted words are never searched.
        {"a kazibo here", "a kazibo here"},
        {"kazibo kazibo", "kazibo kazibo"},
        {"flanxter", "flanxter"},
        // A word containing a term is masked whole, digits included; punctuation and spaces are not.
        {"nozibby!", "*******!"},
        {"x zib2 y", "x **** y"},
        {"(zib)", "(***)"},
        {"hello zib.", "hello ***."},
        // Interspersals: punctuation runs and single or repeated spaces.
        {"z.i.b", "*****"},
        {"z i b", "*****"},
        {"z  i   b", "********"},
        {"z-_-i,b", "*******"},
        {"g.r.u.k", "*******"},
        // A digit that is no alternative does not match.
        {"z5b", "z5b"},
        // Substitutes.
        {"z1b z!b z|b", "*** *** ***"},
        {"gr|_|k", "******"},
        {"z()op", "*****"},
        // Only the first o of a term takes an alternative.
        {"z0op", "****"},
        {"zo0p", "zo0p"},
        // Upper case is matched and masked in place.
        {"ZIB and ZoOp", "*** and ****"},
        {"", ""},
        // Multi-byte characters are not word characters.
        {"zib\xC3\xA9", "***\xC3\xA9"},
    };
    CProfanityFilterConfig config = MakeConfig();
    for (const Case &testCase : cases)
        ExpectCensored(config, testCase);
}

TEST(ProfanityFilter, MaskAndContains)
{
    CProfanityFilterConfig config = MakeConfig();
    std::string text = "one zib two";
    CProfanityFilter::Censor(text, &config, '#');
    EXPECT_EQ(text, "one ### two");
    EXPECT_TRUE(CProfanityFilter::ContainsProfanity(&config, "z.i.b"));
    EXPECT_FALSE(CProfanityFilter::ContainsProfanity(&config, "kazibo"));
    EXPECT_FALSE(CProfanityFilter::ContainsProfanity(&config, ""));
}

TEST(ProfanityFilter, WhitelistCutsRangesAroundEveryOccurrence)
{
    CProfanityFilterConfig config = MakeConfig();
    // Ranges are half-open. The two words cover 1 to 7 and 7 to 13, which leaves the x, an empty
    // range between the neighbours that is kept, and the last two characters.
    const CProfanityFilter::tRanges ranges = CProfanityFilter::applyWhitelist("xkazibokazibo y", config);
    const CProfanityFilter::tRanges expected = {{0, 1}, {7, 7}, {13, 15}};
    EXPECT_EQ(ranges, expected);
}

TEST(ProfanityFilter, MatchesStayInsideAllowedRanges)
{
    CProfanityFilterConfig config = MakeConfig();
    // "zib" spans the border between the two ranges, "zoop" lies inside the second.
    const std::string text = "azibzoop";
    // The first range is azi and the second bzoop, so zib has no b to end on. The word part before
    // zoop takes in the b and stops at the border, which gives 3 to 8.
    const CProfanityFilter::tRanges matches = CProfanityFilter::applyBlacklist(text, {{0, 3}, {3, 8}}, config);
    ASSERT_FALSE(matches.empty());
    for (const auto &[begin, end] : matches)
    {
        EXPECT_EQ(begin, 3u);
        EXPECT_EQ(end, 8u);
    }
}

TEST(ProfanityFilter, NoConfigurationLeavesTextAlone)
{
    // The default is shared by all callers, so it is cleared here in case something set it before,
    // and again at the end because config is a local that is about to die.
    CProfanityFilter::SetDefaultConfig(nullptr);
    EXPECT_EQ(CProfanityFilter::GetCensored(nullptr, "zib"), "zib");
    EXPECT_FALSE(CProfanityFilter::ContainsProfanity(nullptr, "zib"));

    CProfanityFilterConfig config = MakeConfig();
    CProfanityFilter::SetDefaultConfig(&config);
    EXPECT_EQ(CProfanityFilter::GetCensored(nullptr, "zib"), "***");
    CProfanityFilter::SetDefaultConfig(nullptr);
}

TEST(ProfanityFilter, ChangedConfigurationIsRebuilt)
{
    CProfanityFilterConfig config = MakeConfig();
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "blorf zib"), "blorf ***");
    // The list is a plain public member, so the filter gets no notice of the change and has to
    // detect it by itself at the next call.
    config.blacklist.push_back("blorf");
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "blorf zib"), "***** ***");
    // The copy is taken after the original has been used. Its new whitelist word has to work for
    // the copy and must not reach the original, which the last check asks again.
    CProfanityFilterConfig copy = config;
    copy.whitelist.push_back("blorf");
    EXPECT_EQ(CProfanityFilter::GetCensored(&copy, "blorf zib"), "blorf ***");
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "blorf zib"), "***** ***");
}

TEST(ProfanityFilter, BuiltInConfiguration)
{
    CProfanityFilterConfig config;
    std::string reason;
    EXPECT_TRUE(config.Validate(reason)) << reason;
    EXPECT_EQ(config.termTemplate, "[\\w]*TERM[\\w]*");
    ASSERT_EQ(config.interspersals.size(), 3u);
    EXPECT_EQ(config.interspersals[0], "");
    EXPECT_EQ(config.interspersals[1], "([.,\\/#!$%\\^&\\*;:{}=\\-_`~()]|_)*");
    EXPECT_EQ(config.interspersals[1].size(), 32u);
    EXPECT_EQ(config.interspersals[2], " +");
    EXPECT_EQ(config.subs.at('i'), "([i1!|])");
    EXPECT_EQ(config.subs.at('o'), "(\\(\\)|[0o])");
    EXPECT_EQ(config.subs.at('u'), "(\\|_\\||u)");

    // Every whitelisted word protects some term, and no list repeats a word.
    for (const std::string &word : config.whitelist)
    {
        // The whitelist only protects; a word without a term in it would have no effect.
        bool protects = false;
        for (const std::string &term : config.blacklist)
            protects = protects || word.find(term) != std::string::npos;
        EXPECT_TRUE(protects) << word;
        EXPECT_EQ(std::count(config.whitelist.begin(), config.whitelist.end(), word), 1) << word;
    }
    for (const std::string &term : config.blacklist)
        EXPECT_EQ(std::count(config.blacklist.begin(), config.blacklist.end(), term), 1) << term;

    // Whitelisted words around built-in terms are left alone; a mild term is masked.
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "First class glass, a scrap of the therapist's document"),
              "First class glass, a scrap of the therapist's document");
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "what c.r.a.p"), "what *******");
}

TEST(ProfanityFilter, ExpressionForTermAndInterspersal)
{
    const CProfanityFilterConfig config = MakeConfig();
    const std::string punctuation = config.interspersals[1];
    // The z has no substitute, the i becomes its group, and the separator goes between letters but
    // not before the first or after the last, where the template's word part stands.
    EXPECT_EQ(CProfanityRules::BuildExpression("zib", punctuation, config),
              "[\\w]*z" + punctuation + "([i1!|])" + punctuation + "b[\\w]*");
    EXPECT_EQ(CProfanityRules::BuildExpression("zoop", "", config), "[\\w]*z(\\(\\)|[0o])op[\\w]*");
    // Special characters of a term are escaped as single units.
    EXPECT_EQ(CProfanityRules::BuildExpression("a.b", " +", config), "[\\w]*a +\\. +b[\\w]*");
}

TEST(ProfanityFilter, TermsWithSpecialCharactersMatchLiterally)
{
    CProfanityFilterConfig config = MakeConfig();
    // Two of the terms would match more if read as expressions: q.x would take qax, and a\d would
    // take a5.
    config.blacklist = {"q.x", "c++", "a\\d"};
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "q.x qax"), "*** qax");
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "c++ cc"), "*** cc");
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "a\\d a5"), "*** a5");
}

TEST(ProfanityFilterConfig, ValidationOfDownloadedConfigurations)
{
    struct ValidationCase
    {
        const char *name;
        void (*change)(CProfanityFilterConfig &);
        bool valid;
    };
    // (a|a)* and (\w+)+ can split the same text in exponentially many ways, which makes a
    // backtracking matcher run almost without end. Some limits look at the substitutes together:
    // [a4@] passes alone, while [a@] and [s$] as a pair are refused.
    const ValidationCase cases[] = {
        {"built-in", [](CProfanityFilterConfig &) {}, true},
        {"own substitute", [](CProfanityFilterConfig &c) { c.subs['e'] = "(3|[e])"; }, true},
        {"bracket substitute", [](CProfanityFilterConfig &c) { c.subs['a'] = "[a4@]"; }, true},
        {"bare template", [](CProfanityFilterConfig &c) { c.termTemplate = "TERM"; }, true},
        {"fewer interspersals", [](CProfanityFilterConfig &c) { c.interspersals = {" +"}; }, true},
        {"catastrophic interspersal", [](CProfanityFilterConfig &c) { c.interspersals.push_back("(a|a)*"); }, false},
        {"catastrophic template", [](CProfanityFilterConfig &c) { c.termTemplate = "(\\w+)+TERM"; }, false},
        {"template without TERM", [](CProfanityFilterConfig &c) { c.termTemplate = "[\\w]*"; }, false},
        {"quantified substitute", [](CProfanityFilterConfig &c) { c.subs['i'] = "(i+)"; }, false},
        {"wildcard substitute", [](CProfanityFilterConfig &c) { c.subs['i'] = "(.*)"; }, false},
        {"range substitute", [](CProfanityFilterConfig &c) { c.subs['i'] = "[a-z]"; }, false},
        {"empty alternative", [](CProfanityFilterConfig &c) { c.subs['i'] = "(i|)"; }, false},
        {"unbalanced substitute", [](CProfanityFilterConfig &c) { c.subs['i'] = "(i"; }, false},
        {"substitute with a space", [](CProfanityFilterConfig &c) { c.subs['i'] = "(i| )"; }, false},
        {"upper-case letter", [](CProfanityFilterConfig &c) { c.subs['I'] = "(i)"; }, false},
        {"many punctuation substitutes",
         [](CProfanityFilterConfig &c) { c.subs['a'] = "[a@]"; c.subs['s'] = "[s$]"; }, false},
        {"long term", [](CProfanityFilterConfig &c) { c.blacklist.push_back(std::string(49, 'x')); }, false},
        {"long whitelist word", [](CProfanityFilterConfig &c) { c.whitelist.push_back(std::string(49, 'x')); }, false},
        {"too many terms",
         [](CProfanityFilterConfig &c) { c.blacklist.assign(CProfanityFilterConfig::kMaxWords + 1, "zib"); }, false},
    };
    for (const ValidationCase &testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        CProfanityFilterConfig config;
        testCase.change(config);
        std::string reason;
        EXPECT_EQ(config.Validate(reason), testCase.valid);
        EXPECT_EQ(reason.empty(), testCase.valid);
    }
}

TEST(ProfanityFilter, InvalidConfigurationFallsBackToBuiltIn)
{
    CProfanityFilterConfig hostile = MakeConfig();
    // One bad part rejects the whole configuration, which is why zib passes unmasked below
    // although this blacklist holds it.
    hostile.interspersals.push_back("(a|a)*");
    // The built-in lists apply, not the hostile configuration's.
    EXPECT_EQ(CProfanityFilter::GetCensored(&hostile, "class zib c.r.a.p"), "class zib *******");
}

TEST(ProfanityFilter, HostileInputsFinish)
{
    CProfanityFilterConfig invented = MakeConfig();
    CProfanityFilterConfig builtIn;
    const size_t limit = CProfanityFilterConfig::kMaxTextLength;
    // Long runs of word characters, separators or spaces offer the most ways to divide the text
    // between word part, gap and letter.
    const std::string inputs[] = {
        std::string(limit, 'a'),
        std::string(limit, '_'),
        std::string(limit, '!'),
        std::string(limit, ' '),
        "z" + std::string(limit - 2, '!') + "b",
        "z" + std::string(limit - 2, '_') + "x",
        std::string(limit / 2, '(') + std::string(limit / 2, ')'),
        [] {
            // A ! can be a gap or the i of zib, so each z starts an attempt with several ways to
            // go on, and the b never comes.
            std::string text;
            while (text.size() + 4 <= CProfanityFilterConfig::kMaxTextLength)
                text += "z!!!";
            return text;
        }(),
    };
    for (const std::string &input : inputs)
    {
        SCOPED_TRACE(input.substr(0, 8));
        // What gets masked is not the point here: the calls must return, without endless
        // backtracking or a stack overflow, and keep the length.
        EXPECT_EQ(CProfanityFilter::GetCensored(&invented, input).size(), input.size());
        EXPECT_EQ(CProfanityFilter::GetCensored(&builtIn, input).size(), input.size());
    }
}

// The longest term spread over the longest gaps is the deepest the matcher goes.
TEST(ProfanityFilter, LongestTermAcrossLongestGaps)
{
    CProfanityFilterConfig config = MakeConfig();
    config.blacklist = {std::string(CProfanityFilterConfig::kMaxWordLength, 'k')};
    std::string spread;
    // Puts 12 dots, the longest gap that still joins letters, between neighbours; for n letters
    // that makes n + 12 * (n - 1) characters.
    for (size_t i = 0; i < CProfanityFilterConfig::kMaxWordLength; ++i)
        spread += i == 0 ? "k" : std::string(12, '.') + "k";
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, spread), std::string(spread.size(), '*'));
    spread.pop_back();
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, spread), spread);
}

TEST(ProfanityFilter, TextBeyondTheLimitIsMaskedWhole)
{
    CProfanityFilterConfig config = MakeConfig();
    const std::string atLimit(CProfanityFilterConfig::kMaxTextLength, 'x');
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, atLimit), atLimit);
    const std::string huge(1 << 20, 'x');
    // Longer text is masked whatever it contains and counts as profane, so the cost of a search
    // stays bounded and no term is let through unseen.
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, huge), std::string(huge.size(), '*'));
    EXPECT_TRUE(CProfanityFilter::ContainsProfanity(&config, huge));
}

TEST(ProfanityFilter, LongGapsEndAMatch)
{
    CProfanityFilterConfig config = MakeConfig();
    // 1 + 12 + 2 = 15 characters are masked; one more dot breaks the term and leaves the text
    // unchanged.
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, "z" + std::string(12, '.') + "ib"), std::string(15, '*'));
    const std::string apart = "z" + std::string(13, '.') + "ib";
    EXPECT_EQ(CProfanityFilter::GetCensored(&config, apart), apart);
}

// The filter applies the template's word affixes outside the expression; the
// ranges must be those that the whole expression finds.
TEST(ProfanityFilter, MatchesEqualThoseOfTheWholeExpression)
{
    CProfanityFilterConfig config = MakeConfig();
    config.blacklist = {"zib", "oz", "bu"};
    std::vector<std::regex> wholeExpressions;
    // The order, term first and then interspersal, matters, since the ranges are compared as a
    // list with repeats kept.
    for (const std::string &term : config.blacklist)
        for (const std::string &interspersal : config.interspersals)
            wholeExpressions.emplace_back(CProfanityRules::BuildExpression(term, interspersal, config));

    const std::string alphabet = "zibuoa!._ ()|1";
    // A fixed seed gives the same texts in each run; unsigned arithmetic wraps at 32 bits, which
    // is well defined.
    uint32_t seed = 12345;
    for (int round = 0; round < 20000; ++round)
    {
        std::string text;
        seed = seed * 1664525u + 1013904223u;
        // Gives 0 to 12 characters. No gap can then exceed 12, the limit that the filter has and
        // the plain expressions lack, so a longer text could make the two differ.
        const size_t length = (seed >> 24) % 13;
        for (size_t i = 0; i < length; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        SCOPED_TRACE(text);

        // Two allowed ranges split at a varying point.
        const size_t cut = length == 0 ? 0 : (seed >> 8) % (length + 1);
        const CProfanityFilter::tRanges allowed = {{0, cut}, {cut, length}};

        CProfanityFilter::tRanges expected;
        // A match position counts from the start of its range, so begin is added: with begin 5, a
        // hit at 2 becomes 7.
        for (const std::regex &whole : wholeExpressions)
            for (const auto &[begin, end] : allowed)
                for (auto it = std::sregex_iterator(text.begin() + begin, text.begin() + end, whole);
                     it != std::sregex_iterator(); ++it)
                    expected.emplace_back(begin + it->position(0), begin + it->position(0) + it->length(0));
        EXPECT_EQ(CProfanityFilter::applyBlacklist(text, allowed, config), expected);
    }
}

// A substitute made of punctuation may touch a long run of separators on either side.
TEST(ProfanityFilter, LongGapsKeepSubstitutesAtTheirEdges)
{
    CProfanityFilterConfig config = MakeConfig();
    // With () for o and |_| for u, obrak can begin and kabu can end in punctuation.
    config.blacklist.push_back("obrak");
    config.blacklist.push_back("kabu");
    // 13 is one more than the longest gap. In the first case the run of separators is 13 + 2
    // characters long, and its last two must still be read as the o of obrak.
    const std::string dots(13, '.');
    const std::string spaces(40, ' ');
    const struct
    {
        std::string text;
        std::string censored;
    } cases[] = {
        {dots + "()brak", dots + "******"},
        {"x" + spaces + "()brak", "x" + spaces + "******"},
        {"kab|_|" + dots, "******" + dots},
        {"kab|_|" + dots + "()brak", "******" + dots + "******"},
        // Still no match across the run.
        {"z" + dots + "()op", "z" + dots + "()op"},
    };
    for (const auto &testCase : cases)
    {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(CProfanityFilter::GetCensored(&config, testCase.text), testCase.censored);
    }
}

// A downloaded configuration may give a letter a substitute that holds another substituted letter.
TEST(ProfanityFilter, SubstituteHoldingAnotherSubstitutedLetter)
{
    CProfanityFilterConfig config = MakeConfig();
    config.blacklist = {"gril", "lig"};
    // The group for i now holds an l. Replacing letters one after the other in the finished
    // expression would put l's substitute into that group and leave the term's own l plain, so
    // gri7 would not match.
    config.subs['i'] = "([i1!]|l)";
    config.subs['l'] = "[l7]";
    std::string reason;
    // Has to stop the test, as a refused configuration would be replaced by the built-in one and
    // the cases would say nothing about these terms.
    ASSERT_TRUE(config.Validate(reason)) << reason;
    // In grl7 the l stands for i and the 7 for l; in 71g the 7 stands for l and the 1 for i.
    const Case cases[] = {
        {"gril", "****"},
        {"gri7", "****"},
        {"grl7", "****"},
        {"gr!l", "****"},
        {"7ig", "***"},
        {"71g", "***"},
        // Only the first l of a term takes its substitute.
        {"gri7 l!g 7lg", "**** *** ***"},
    };
    for (const Case &testCase : cases)
        ExpectCensored(config, testCase);
}
