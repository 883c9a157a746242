/*
 * Covers jsoncpp_archive, which moves records with Serialize and Deserialize methods to and from
 * JSON text, and the stack helpers it uses to walk a parsed tree. Inside a StrictScope a missing
 * or mistyped member makes the whole Deserialize fail. Without one the member is skipped and keeps
 * its value. Several tests read the captured log, because misuse such as a nameless value in a
 * filled object is reported there and not thrown.
 */
#include "Serialization/jsoncpp_archive.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct SSymbol
{
    int layer = -1;
    std::string name = "unset";

    void Deserialize(const jsoncpp_archive &archive)
    {
        // The scope has to be a named local so that it lasts through the reads below. An unnamed
        // temporary would end within its own statement.
        jsoncpp_archive::StrictScope strict(archive);
        archive >> oArchiveRef("layer", layer) >> oArchiveRef("name", name);
    }
    void Serialize(jsoncpp_archive &archive) const
    {
        // Writes name before layer on purpose of no order: jsoncpp sorts object members by name,
        // so the text has layer first either way.
        archive << oArchiveRef("name", name) << oArchiveRef("layer", layer);
    }
};

struct SBracket
{
    unsigned long long id = 0;
    bool open = false;
    std::vector<SSymbol> symbols;
    std::vector<std::string> tags;
    std::array<int, 2> range {0, 0};
    std::array<std::string, 2> sides;
    SSymbol owner;
    unsigned int optional = 77;

    void Deserialize(const jsoncpp_archive &archive)
    {
        jsoncpp_archive::StrictScope strict(archive);
        archive >> oArchiveRef("id", id) >> oArchiveRef("open", open) >> oArchiveRef("symbols", symbols) >>
            oArchiveRef("tags", tags) >> oArchiveRef("range", range) >> oArchiveRef("sides", sides) >>
            oArchiveRef("owner", owner);
        // Only this member may be absent. A failure here is caught and optional keeps its value,
        // 77 in a new record, while a failure in the chain above leaves the function and fails the
        // record.
        try
        {
            archive >> oArchiveRef("optional", optional);
        }
        catch (const std::exception &)
        {
        }
    }
    void Serialize(jsoncpp_archive &archive) const
    {
        archive << oArchiveRef("id", id) << oArchiveRef("open", open) << oArchiveRef("symbols", symbols)
                << oArchiveRef("tags", tags) << oArchiveRef("range", range) << oArchiveRef("sides", sides)
                << oArchiveRef("owner", owner) << oArchiveRef("optional", optional);
    }
};

// Reads without a strict scope: missing members are reported, not fatal.
struct SLenient
{
    int a = 5;
    int b = 6;

    void Deserialize(const jsoncpp_archive &archive) { archive >> oArchiveRef("a", a) >> oArchiveRef("b", b); }
};

class JsoncppArchiveTest : public ::testing::Test
{
protected:
    CLogCapture output;
};
}

TEST_F(JsoncppArchiveTest, Write_MembersOrderedByNameAndReadBack)
{
    SBracket bracket;
    bracket.id = std::numeric_limits<unsigned long long>::max();
    bracket.open = true;
    bracket.symbols = {SSymbol {1, "a"}, SSymbol {2, "b"}};
    bracket.tags = {"x", "y"};
    bracket.range = {-3, 4};
    bracket.sides = {"left", "right"};
    bracket.owner = SSymbol {9, "o"};
    bracket.optional = 4294967295u;

    jsoncpp_archive writer;
    // Written as b, then a, but expected as a, then b, because objects are sorted by name. Arrays
    // keep their order.
    writer << oArchiveRef("b", bracket.tags) << oArchiveRef("a", bracket.owner);
    EXPECT_EQ(writer.ToString(false), R"({"a":{"layer":9,"name":"o"},"b":["x","y"]})");

    jsoncpp_archive full;
    full << oArchiveRef("bracket", bracket);
    const std::string text = full.ToString(false);
    EXPECT_EQ(text, R"({"bracket":{"id":18446744073709551615,"open":true,"optional":4294967295,)"
                    R"("owner":{"layer":9,"name":"o"},"range":[-3,4],"sides":["left","right"],)"
                    R"("symbols":[{"layer":1,"name":"a"},{"layer":2,"name":"b"}],"tags":["x","y"]}})");

    // Deserialize fills a record from the root object, whose only member here is "bracket". This
    // wrapper supplies the extra level.
    struct SWrapper
    {
        SBracket bracket;
        void Deserialize(const jsoncpp_archive &archive)
        {
            jsoncpp_archive::StrictScope strict(archive);
            archive >> oArchiveRef("bracket", bracket);
        }
    } back;
    jsoncpp_archive reader;
    ASSERT_TRUE(reader.Deserialize(back, text));
    // The largest 64-bit value would be rounded if it passed through a double, so equality shows
    // that it was kept as an integer.
    EXPECT_EQ(back.bracket.id, bracket.id);
    EXPECT_TRUE(back.bracket.open);
    ASSERT_EQ(back.bracket.symbols.size(), 2u);
    EXPECT_EQ(back.bracket.symbols[1].name, "b");
    EXPECT_EQ(back.bracket.tags, bracket.tags);
    EXPECT_EQ(back.bracket.range, bracket.range);
    EXPECT_EQ(back.bracket.sides, bracket.sides);
    EXPECT_EQ(back.bracket.owner.layer, 9);
    EXPECT_EQ(back.bracket.optional, 4294967295u);
}

TEST_F(JsoncppArchiveTest, Deserialize_FailsForBrokenRecords)
{
    struct Case
    {
        const char *label;
        const char *text;
    };
    const Case cases[] = {
        {"required member absent", R"({"layer": 1})"},
        {"string where an int is expected", R"({"layer": "one", "name": "n"})"},
        {"object where a text is expected", R"({"layer": 1, "name": {}})"},
        {"not an object", R"([1, 2])"},
        {"does not parse", R"({"layer": 1, "name": )"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        SSymbol symbol;
        jsoncpp_archive archive;
        EXPECT_FALSE(archive.Deserialize(symbol, c.text));
    }
    // Checked once after the loop. Of the five texts only the last is malformed JSON; the others
    // parse and fail later, on their content.
    EXPECT_TRUE(output.Contains("json_cpp parse failure: "));
}

TEST_F(JsoncppArchiveTest, Deserialize_RecordStoredAsPlainValueFails)
{
    struct SOwner
    {
        SSymbol owner;
        void Deserialize(const jsoncpp_archive &archive)
        {
            jsoncpp_archive::StrictScope strict(archive);
            archive >> oArchiveRef("owner", owner);
        }
    } holder;
    jsoncpp_archive archive;
    // The outer object has its own layer and name. If the archive didn't enter "owner" and read
    // from the enclosing object, the name would come out as "outer".
    EXPECT_FALSE(archive.Deserialize(holder, R"({"owner": 5, "layer": 1, "name": "outer"})"));
    EXPECT_EQ(holder.owner.name, "unset");
}

TEST_F(JsoncppArchiveTest, DepthZero_MissingMemberReportedAndSkipped)
{
    SLenient lenient;
    jsoncpp_archive archive;
    // Without a strict scope the missing a is logged and keeps 5, and the read goes on to b.
    EXPECT_TRUE(archive.Deserialize(lenient, R"({"b": 2})"));
    EXPECT_EQ(lenient.a, 5);
    EXPECT_EQ(lenient.b, 2);
    EXPECT_TRUE(output.Contains("a not found!"));
}

TEST_F(JsoncppArchiveTest, Commit_EmptyKeyKeepsExistingMembers)
{
    jsoncpp_archive archive;
    int a = 1;
    archive << oArchiveRef("a", a);
    // The object already has a member, so a value without a name has no place in it. It is refused
    // with a message and the member stays.
    archive << 5;
    EXPECT_EQ(archive.ToString(false), R"({"a":1})");
    EXPECT_TRUE(output.Contains("Can't commit a value without a name into an object that has members"));

    jsoncpp_archive list;
    // This object is still empty, so the first nameless value can turn it into an array, and the
    // second is appended.
    list.Begin(Json::objectValue);
    list << 1 << std::string("two");
    EXPECT_EQ(list.ToString(false), R"([1,"two"])");
}

TEST_F(JsoncppArchiveTest, Write_SameNameTwiceKeepsLastAndEmptyObjectIsCompact)
{
    jsoncpp_archive archive;
    int first = 1;
    int second = 2;
    // A jsoncpp object holds one value per name, so the second write replaces the first.
    archive << oArchiveRef("v", first) << oArchiveRef("v", second);
    EXPECT_EQ(archive.ToString(false), R"({"v":2})");

    jsoncpp_archive empty;
    empty.Begin(Json::objectValue);
    EXPECT_EQ(empty.ToString(false), "{}");
    // The styled form ends with a line feed, which the compact form from ToString doesn't have.
    EXPECT_EQ(empty.ToString(true), "{}\n");

    jsoncpp_archive plain;
    plain.Begin(Json::objectValue);
    plain.Begin(Json::arrayValue);
    plain.Commit();
    int value = 3;
    // Opens a plain integer, which can't take a named member. The write that follows is only
    // reported in the log.
    plain.Begin(Json::intValue);
    plain << oArchiveRef("x", value);
    EXPECT_TRUE(output.Contains("Can't commit object to non value/array type!"));
}

TEST_F(JsoncppArchiveTest, TrieWalker_EntersContainersAndAdvancesParent)
{
    Json::Value root(Json::arrayValue);
    root.append(Json::Value(Json::objectValue));
    root.append(7);
    std::stack<jsoncpp_archive::trie_ptr> stack;
    // The entry is built from the address of root, so root is declared first and outlives the
    // stack.
    stack.push(jsoncpp_archive::trie_ptr(&root));
    {
        // The walker pushes the current child, the empty object, for as long as it lives. Its
        // destructor removes that entry and moves the parent on to the next child, the 7, which is
        // why the block matters.
        jsoncpp_archive::trie_walker walker(stack);
        EXPECT_EQ(stack.size(), 2u);
    }
    EXPECT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack.top().CurrentChild()->asInt(), 7);
    {
        jsoncpp_archive::trie_walker walker(stack);
        EXPECT_EQ(stack.size(), 1u) << "a plain value is not entered";
    }
    // Called twice to show that Next keeps returning null once the end is reached.
    EXPECT_EQ(stack.top().Next(), nullptr);
    EXPECT_EQ(stack.top().Next(), nullptr);

    std::stack<jsoncpp_archive::trie_ptr> empty;
    // An empty stack is reported in the log, and the walker can still be destroyed normally.
    jsoncpp_archive::trie_walker nothing(empty);
    EXPECT_TRUE(output.Contains("stack is empty"));

    const Json::Value number(3);
    jsoncpp_archive::trie_ptr plain(&number);
    // A plain number has no children, yet the result is a pointer to a JSON null value rather than
    // a null pointer, so callers can dereference it.
    EXPECT_TRUE(plain.CurrentChild()->isNull());
    EXPECT_TRUE(output.Contains("Couldn't retrive child of node as node is not an array or object"));
}

TEST_F(JsoncppArchiveTest, Serialize_WritesARecordCompactWithALineFeedOrStyled)
{
    const SSymbol symbol {3, "s"};
    std::string compact;
    ASSERT_TRUE(jsoncpp_archive().Serialize(symbol, compact, false));
    // Serialize ends the compact text with a line feed, unlike ToString(false). The styled text
    // indents by three spaces.
    EXPECT_EQ(compact, "{\"layer\":3,\"name\":\"s\"}\n");
    std::string styled;
    ASSERT_TRUE(jsoncpp_archive().Serialize(symbol, styled, true));
    EXPECT_EQ(styled, "{\n   \"layer\" : 3,\n   \"name\" : \"s\"\n}\n");
}

TEST_F(JsoncppArchiveTest, Read_APairTakesOnlyAnArrayOfExactlyTwo)
{
    struct SPair
    {
        std::array<std::string, 2> sides {"a", "b"};
        // No strict scope is opened, so a member that doesn't fit is skipped and Deserialize still
        // returns true. The tests can then look at what was left in sides.
        void Deserialize(const jsoncpp_archive &archive) { archive >> oArchiveRef("sides", sides); }
    };
    struct Case
    {
        const char *text;
        std::array<std::string, 2> sides;
    };
    const Case cases[] = {
        {R"({"sides":["x","y"]})", {"x", "y"}},
        {R"({"sides":["x"]})", {"a", "b"}},
        {R"({"sides":["x","y","z"]})", {"a", "b"}},
        {R"({"sides":"xy"})", {"a", "b"}},
        {R"({"sides":["x",{}]})", {"a", "b"}}, // a failed element leaves both
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        SPair pair;
        EXPECT_TRUE(jsoncpp_archive().Deserialize(pair, c.text));
        EXPECT_EQ(pair.sides, c.sides);
    }
}

TEST_F(JsoncppArchiveTest, ReadAndWrite_LongsKeepTheirSixtyFourBits)
{
    struct SLongs
    {
        long low = 0;
        unsigned long high = 0;
        void Deserialize(const jsoncpp_archive &archive)
        {
            archive >> oArchiveRef("low", low) >> oArchiveRef("high", high);
        }
        void Serialize(jsoncpp_archive &archive) const
        {
            archive << oArchiveRef("low", low) << oArchiveRef("high", high);
        }
    };
    // The smallest value is written as a subtraction because 9223372036854775808 doesn't fit a
    // long before the minus sign is applied. Both numbers need a 64-bit long.
    const SLongs longs {-9223372036854775807L - 1, 18446744073709551615UL};
    std::string text;
    ASSERT_TRUE(jsoncpp_archive().Serialize(longs, text, false));
    EXPECT_EQ(text, "{\"high\":18446744073709551615,\"low\":-9223372036854775808}\n");
    SLongs back;
    ASSERT_TRUE(jsoncpp_archive().Deserialize(back, text));
    EXPECT_EQ(back.low, longs.low);
    EXPECT_EQ(back.high, longs.high);
}
