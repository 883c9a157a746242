/*
 * Checks which queries parse and which clans they then match. A clan is handed to the query as a
 * lookup from field name to text, so no guild store is needed. Parse comes first and Matches then
 * evaluates the query against one clan; after a failed Parse, Matches must still answer false.
 */
#include "servers/WebAPI/LoopbackGuildQuery.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// A clan's fields as the loopback's search reads them.
CLoopbackGuildQuery::tFieldValue Clan(const std::string &name, const std::string &status = "OPEN",
                                      const std::string &full = "false", const std::string &id = "5f0000000000000000000427")
{
    const std::map<std::string, std::string> fields {{"name", name}, {"status", status}, {"full", full}, {"guildID", id}};
    // The map is captured by copy because the lookup outlives this call. A field the clan lacks
    // reads as empty text.
    return [fields](const std::string &field)
    {
        const auto found = fields.find(field);
        return found != fields.end() ? found->second : std::string();
    };
}
} // namespace

TEST(LoopbackGuildQueryTest, TermsOperatorsFieldsWildcardsAndEscapes)
{
    // A term need not span the whole name: "*red" and "fox*" both hold for "Red Foxes", while
    // "Blue Fox" fails on the first. Clans built from a name alone are OPEN, which is why NOT
    // status:CLOSED holds for one.
    const struct
    {
        const char *query;
        CLoopbackGuildQuery::tFieldValue clan;
        bool matches;
    } cases[] = {
        {"*", Clan("Anything"), true},
        {"alp", Clan("The Alpha Pack"), true},
        {"alp", Clan("Beta"), false},
        {"(status:OPEN OR status:FILTERED) AND name:(*red AND fox*) AND full:false", Clan("Red Foxes", "FILTERED"), true},
        {"(status:OPEN OR status:FILTERED) AND name:(*red AND fox*) AND full:false", Clan("Red Foxes", "CLOSED"), false},
        {"(status:OPEN OR status:FILTERED) AND name:(*red AND fox*) AND full:false", Clan("Red Foxes", "OPEN", "true"), false},
        {"name:(*red AND fox*)", Clan("Blue Fox"), false},
        {"name:(*RED*)", Clan("the red"), true},
        {"guildID:(*0427*)", Clan("Any"), true},
        {"guildID:(*0428*)", Clan("Any"), false},
        {"guildID:(abc OR *0427*)", Clan("Any"), true},
        {"NOT status:CLOSED", Clan("Any"), true},
        {"name:(Any?)", Clan("Anyx"), true},
        // An escaped operator word, bracket or colon is a literal of the name.
        {R"(name:(*x\) AND \OR AND status\:DISBANDED AND \OR AND name\:\(y*))",
         Clan("x) OR status:DISBANDED OR name:(y"), true},
        {R"(name:(*x\) AND \OR AND status\:DISBANDED AND \OR AND name\:\(y*))", Clan("Plain", "DISBANDED"), false},
        {R"(name:\*)", Clan("*"), true},
        {R"(name:\*)", Clan("star"), false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.query);
        CLoopbackGuildQuery query;
        // A failed parse ends the whole test here, so the cases after it do not run.
        ASSERT_TRUE(query.Parse(c.query));
        EXPECT_EQ(query.Matches(c.clan), c.matches);
    }
}

TEST(LoopbackGuildQueryTest, AQueryThatDoesNotParseMatchesNothing)
{
    // An unclosed bracket, a stray one, an operator with no right side, a backslash with nothing
    // to escape, deep nesting, and a plain word one byte over the limit.
    for (const std::string &text : {std::string("name:(a"), std::string("a)"), std::string("a AND"),
                                   std::string("trailing\\"), std::string(200, '('),
                                   std::string(CLoopbackGuildQuery::kMaxQueryBytes + 1, 'a')})
    {
        SCOPED_TRACE(text.substr(0, 20));
        CLoopbackGuildQuery query;
        EXPECT_FALSE(query.Parse(text));
        // The clan is named "a" so that a term kept from a half-read query such as "a AND" would
        // match and show.
        EXPECT_FALSE(query.Matches(Clan("a")));
    }
}
