/*
 * Pins the exact text the JSON writer produces and the values the reader builds from text. Both
 * work on two families of values: Value, whose objects are vectors that keep order and repeated
 * names, and mValue, whose objects are maps sorted by name. Several tests send a value through the
 * writer and back through the reader, so a change to number or escape formatting on one side has
 * to be matched on the other. The later tests compare parsed maps with maps built through
 * mConfig::add in reading order.
 */
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace js = json_spirit;

TEST(JsonSpiritWriterTest, Numbers_GoldenTexts)
{
    // Each value is written twice: trimmed is the text with remove_trailing_zeros, exact the text
    // without options.
    struct Case
    {
        js::Value value;
        const char *trimmed;
        const char *exact;
    };
    // Trimmed reals carry up to 16 significant digits and exact ones up to 17, which is why 0.1
    // becomes 0.10000000000000001 in the second column. Whole reals keep ".0", even before an
    // exponent, so that they read back as reals and not integers. NaN and infinity have no JSON
    // form and become null. The integer rows sit on the limits of the signed and unsigned 64-bit
    // ranges.
    const Case cases[] = {
        {js::Value(1.0), "1.0", "1.0"},
        {js::Value(0.5), "0.5", "0.5"},
        {js::Value(-2.25), "-2.25", "-2.25"},
        {js::Value(0.1), "0.1", "0.10000000000000001"},
        {js::Value(static_cast<double>(0.1f)), "0.1000000014901161", "0.10000000149011612"},
        {js::Value(1e20), "1.0e+20", "1.0e+20"},
        {js::Value(1.5e-7), "1.5e-07", "1.4999999999999999e-07"},
        {js::Value(123456789.0), "123456789.0", "123456789.0"},
        {js::Value(0.0), "0.0", "0.0"},
        {js::Value(std::nan("")), "null", "null"},
        {js::Value(std::numeric_limits<double>::infinity()), "null", "null"},
        {js::Value(4294967295u), "4294967295", "4294967295"},
        {js::Value(-1), "-1", "-1"},
        {js::Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", "-9223372036854775808"},
        {js::Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", "18446744073709551615"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.trimmed);
        EXPECT_EQ(js::write(c.value, js::remove_trailing_zeros), c.trimmed);
        EXPECT_EQ(js::write(c.value), c.exact);
    }
}

// Both "b" members survive, in the order they were added. Quotes, backslashes and control
// characters are escaped, 0x7F included, while the two UTF-8 bytes and the slash pass through
// unchanged. A default-constructed value is written as null.
TEST(JsonSpiritWriterTest, VectorObject_KeepsMemberOrderCompact)
{
    js::Object root;
    js::Config::add(root, "version", 1.0);
    js::Config::add(root, "b", "x\"y\\z\n\x01\x7F\xC3\xA9/");
    js::Config::add(root, "a", js::Array {js::Value(true), js::Value(), js::Value(js::Object {})});
    js::Config::add(root, "b", false);
    EXPECT_EQ(js::write(js::Value(root), js::remove_trailing_zeros),
              "{\"version\":1.0,\"b\":\"x\\\"y\\\\z\\n\\u0001\\u007F\xC3\xA9/\",\"a\":[true,null,{}],\"b\":false}");
}

// Members come out as a, m, z whatever order they were given in. The formatted text indents by
// four spaces and puts a space on both sides of the colon, but an empty object stays {}. The last
// check combines two options with |, which brings the array back onto one line with a space after
// the comma.
TEST(JsonSpiritWriterTest, MapObject_WritesMembersSortedAndPrettyForm)
{
    js::mObject root {{"z", js::mValue(1)}, {"a", js::mValue(js::mArray {js::mValue(1), js::mValue(2)})},
                      {"m", js::mValue(js::mObject {})}};
    EXPECT_EQ(js::write(js::mValue(root)), "{\"a\":[1,2],\"m\":{},\"z\":1}");
    EXPECT_EQ(js::write_formatted(js::mValue(root)),
              "{\n    \"a\" : [\n        1,\n        2\n    ],\n    \"m\" : {},\n    \"z\" : 1\n}");
    EXPECT_EQ(js::write(js::mValue(root), js::pretty_print | js::single_line_arrays),
              "{\n    \"a\" : [1, 2],\n    \"m\" : {},\n    \"z\" : 1\n}");
}

// Integers take the narrowest case that holds them: signed up to 9223372036854775807, unsigned
// from there up to 18446744073709551615, and real beyond that. The first real above the limit
// loses digits, as its written form shows. A fraction or an exponent makes a number real even when
// its value is whole, so 2.5e2 comes back as 250.0.
TEST(JsonSpiritReaderTest, Numbers_KeepSignedUnsignedAndRealCases)
{
    struct Case
    {
        const char *text;
        js::Value_type type;
        bool unsignedCase;
        const char *written;
    };
    const Case cases[] = {
        {"0", js::int_type, false, "0"},
        {"-1", js::int_type, false, "-1"},
        {"2147483648", js::int_type, false, "2147483648"},
        {"9223372036854775807", js::int_type, false, "9223372036854775807"},
        {"-9223372036854775808", js::int_type, false, "-9223372036854775808"},
        {"9223372036854775808", js::int_type, true, "9223372036854775808"},
        {"18446744073709551615", js::int_type, true, "18446744073709551615"},
        {"18446744073709551616", js::real_type, false, "1.844674407370955e+19"},
        {"1.0", js::real_type, false, "1.0"},
        {"2.5e2", js::real_type, false, "250.0"},
        {"-0.125", js::real_type, false, "-0.125"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        js::mValue value;
        ASSERT_TRUE(js::read(std::string(c.text), value));
        EXPECT_EQ(value.type(), c.type);
        EXPECT_EQ(value.is_uint64(), c.unsignedCase);
        EXPECT_EQ(js::write(value, js::remove_trailing_zeros), c.written);
    }
}

// One text with a repeated "b" is read into both families. The vector form returns both members in
// place, the map form sorts and keeps the later value, 2. Whitespace around the document is
// accepted.
TEST(JsonSpiritReaderTest, Objects_VectorKeepsOrderAndRepeatsMapKeepsLast)
{
    const std::string text = R"( {"b": 1, "a": {"x": [1, "two", null, true]}, "b": 2} )";
    js::Value ordered;
    ASSERT_TRUE(js::read(text, ordered));
    EXPECT_EQ(js::write(ordered), R"({"b":1,"a":{"x":[1,"two",null,true]},"b":2})");

    js::mValue sorted;
    ASSERT_TRUE(js::read(text, sorted));
    EXPECT_EQ(js::write(sorted), R"({"a":{"x":[1,"two",null,true]},"b":2})");
}

TEST(JsonSpiritReaderTest, Strings_DecodeEscapesAndKeepRawBytes)
{
    js::mValue value;
    ASSERT_TRUE(js::read(std::string("[\"a\\u00e9\\n\\\"\\/\", \"\xC3\xA9\", \"\xFF\"]"), value));
    const js::mArray &array = value.get_array();
    EXPECT_EQ(array[0].get_str(), "a\xC3\xA9\n\"/");
    EXPECT_EQ(array[1].get_str(), "\xC3\xA9");
    EXPECT_EQ(array[2].get_str(), "\xFF");

    // An escape between two runs of 5000 characters checks that long pieces on either side of it
    // are joined without loss.
    const std::string longText(5000, 'q');
    ASSERT_TRUE(js::read("[\"" + longText + "\\t" + longText + "\"]", value));
    EXPECT_EQ(value.get_array()[0].get_str(), longText + "\t" + longText);
}

// Equality also compares types, so 1.0 has to return as a real and the largest 64-bit number as
// unsigned. Trimming costs nothing here because 1.0 and 0.25 have short exact decimal forms; a
// real needing 17 digits would not survive it. The empty member name is legal and has to be kept.
TEST(JsonSpiritReaderTest, WrittenText_ReadsBackEqual)
{
    js::Object root;
    js::Config::add(root, "version", 1.0);
    js::Config::add(root, "", js::Object {js::Pair("n", js::Value(std::numeric_limits<std::uint64_t>::max())),
                                          js::Pair("s", js::Value("tab\there\x01")), js::Pair("r", js::Value(0.25))});
    const js::Value original(root);
    js::Value back;
    ASSERT_TRUE(js::read(js::write(original, js::remove_trailing_zeros), back));
    EXPECT_EQ(back, original);
    ASSERT_TRUE(js::read(js::write_formatted(original), back));
    EXPECT_EQ(back, original);
}

TEST(JsonSpiritReaderTest, BrokenTexts_FailAndLeaveNull)
{
    // Beside unfinished and malformed structure, the list holds forms that looser parsers accept:
    // comments, single quotes, trailing commas, leading zeros and NaN. The last three rows are
    // well-formed but exceed the largest double, about 1.8e308, and are refused instead of
    // becoming infinity.
    const char *broken[] = {
        "",
        "   ",
        "{\"a\": 1",
        "{\"a\": [1, 2",
        "{\"a\": 1,}",
        "[1 2]",
        "{} extra",
        "{\"a\": tru}",
        "// comment\n{}",
        "{'a': 1}",
        "[1, 2,]",
        "01",
        "NaN",
        "1e400",
        "-8e8009",
        "{\"a\": [0.5, 2e308]}",
    };
    for (const char *text : broken)
    {
        SCOPED_TRACE(text);
        // The value starts out holding an object, so finding null afterwards proves that a failed
        // read discards the old content as well as anything parsed before the error.
        js::mValue value(js::mObject {{"kept", js::mValue(1)}});
        EXPECT_FALSE(js::read(std::string(text), value));
        EXPECT_TRUE(value.is_null());
    }
}

// The stray x is the seventh character of the third line. Lines and columns count from 1 while the
// offset counts from 0: two characters in the first line, ten in the second and six before x put
// it at offset 18.
TEST(JsonSpiritReaderTest, ReadOrThrow_ReportsLineColumnAndOffset)
{
    js::mValue value;
    try
    {
        js::read_or_throw(std::string("{\n  \"a\": 1,\n  \"b\" x\n}"), value);
        FAIL() << "no exception";
    }
    catch (const js::Error_position &error)
    {
        EXPECT_EQ(error.line_, 3u);
        EXPECT_EQ(error.column_, 7u);
        EXPECT_EQ(error.offset_, 18u);
        EXPECT_FALSE(error.reason_.empty());
    }
}

// Both texts are well-formed, so the second is refused for its depth alone; recursing 100000
// levels could exhaust the stack. The limit lies somewhere between the two depths and is not
// pinned here.
TEST(JsonSpiritReaderTest, Nesting_DeepDocumentIsRefusedNotOverflowing)
{
    js::mValue value;
    EXPECT_TRUE(js::read(std::string(200, '[') + std::string(200, ']'), value));
    EXPECT_FALSE(js::read(std::string(100000, '[') + std::string(100000, ']'), value));
}

// Map objects are filled member by member as they are read: whatever the
// order of the names (prefixes, bytes above 0x7f, the empty name, repeats,
// objects nested in objects and arrays), the map is the one the members
// give when added in reading order, the last of a name winning.
TEST(JsonSpiritReaderTest, MapObjects_MatchMembersAddedInReadingOrder)
{
    struct SMember
    {
        std::string name;
        int number;
    };
    const std::vector<std::vector<SMember>> cases = {
        {},
        {{"only", 1}},
        {{"Type", 1}, {"Tower", 2}, {"X", 3}, {"Y", 4}, {"Cost", 5}, {"Flags", 6}, {"Camo", 7}},
        {{"e", 1}, {"d", 2}, {"c", 3}, {"b", 4}, {"a", 5}},
        {{"a", 1}, {"b", 2}, {"c", 3}, {"c", 4}, {"d", 5}, {"b", 6}, {"e", 7}},
        {{"ab", 1}, {"a", 2}, {"abc", 3}, {"", 4}, {"b", 5}},
        {{"\xc3\xa9t\xc3\xa9", 1}, {"z", 2}, {"\x7f", 3}, {"\xe2\x82\xac", 4}, {"\xc3\xa9t\xc3\xa9", 5}, {"\x7f", 6}},
        {{"k", 1}, {"j", 2}, {"k", 3}, {"a", 4}, {"j", 5}, {"k", 6}},
        {{"same", 1}, {"same", 2}, {"same", 3}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::string members;
        js::mObject expected;
        for (const SMember &member : cases[i])
        {
            if (!members.empty())
                members += ',';
            // Each value is itself an object of the same members in reverse, one level down.
            members += "\"" + member.name + "\":" + std::to_string(member.number);
            js::mConfig::add(expected, member.name, js::mValue(member.number));
        }
        std::string reversed;
        js::mObject inner;
        // Walking backwards also changes which repeat wins: for the row of three "same" members
        // the outer map keeps 3, but this inner one keeps 1.
        for (auto member = cases[i].rbegin(); member != cases[i].rend(); ++member)
        {
            if (!reversed.empty())
                reversed += ',';
            reversed += "\"" + member->name + "\":[{" + members + "}," + std::to_string(member->number) + "]";
            js::mConfig::add(inner, member->name,
                             js::mValue(js::mArray {js::mValue(expected), js::mValue(member->number)}));
        }
        // For the row with the single name "only" the text is
        // {"only":1,"nested":{"only":[{"only":1},1]}}. The empty row needs the conditional comma,
        // without which its text would start with a stray one. No row may use the name "nested",
        // since it would be replaced.
        const std::string text = "{" + members + (members.empty() ? "" : ",") + "\"nested\":{" + reversed + "}}";
        js::mObject whole = expected;
        js::mConfig::add(whole, "nested", js::mValue(inner));

        js::mValue value;
        ASSERT_TRUE(js::read(text, value)) << text;
        EXPECT_EQ(value, js::mValue(whole)) << text;
    }
}

// A large map object, names descending and repeated, reads as the members
// added in order give it.
TEST(JsonSpiritReaderTest, MapObjects_LargeObjectMatchesMembersAddedInOrder)
{
    // The repeated names run from member0 to member190, so this count has to stay at 190 or more.
    // With fewer members some of those names would be new, and the size check at the end would
    // fail.
    constexpr int kMembers = 200;
    std::string text = "{";
    js::mObject expected;
    for (int i = 0; i < kMembers + 20; ++i)
    {
        // The last twenty repeat names from the start, the middle and the end.
        const int n = i < kMembers ? kMembers - i : (i - kMembers) * 10;
        const std::string name = "member" + std::to_string(n);
        text += (i == 0 ? "\"" : ",\"") + name + "\":" + std::to_string(i);
        js::mConfig::add(expected, name, js::mValue(i));
    }
    text += "}";
    js::mValue value;
    ASSERT_TRUE(js::read(text, value));
    EXPECT_EQ(value, js::mValue(expected));
    EXPECT_EQ(value.get_obj().size(), static_cast<size_t>(kMembers + 1)); // member0 is new
}

// Names with escapes, whole escapes among them, keep their decoded text in map
// objects, small and large, when the values after them hold escapes too.
TEST(JsonSpiritReaderTest, MapObjects_EscapedNamesKeepTheirText)
{
    // Without padding the object has a handful of members, with it more than twenty, so the same
    // escaped names are tried in a small and in a large map.
    for (int padding : {0, 20})
    {
        SCOPED_TRACE(padding);
        std::string text = "{";
        js::mObject expected;
        for (int i = 0; i < padding; ++i)
        {
            text += "\"pad" + std::to_string(i) + "\":" + std::to_string(i) + ",";
            expected["pad" + std::to_string(i)] = js::mValue(i);
        }
        text += R"("\u00e9":"a\nb","x\ty":1,"\"":["\u0041",{"\\":"\t"}],"plain":"\u0042","\u00e9":"last"})";
        expected["\xc3\xa9"] = js::mValue("last");
        expected["x\ty"] = js::mValue(1);
        expected["\""] = js::mValue(js::mArray {js::mValue("A"), js::mValue(js::mObject {{"\\", js::mValue("\t")}})});
        expected["plain"] = js::mValue("B");

        js::mValue value;
        ASSERT_TRUE(js::read(text, value)) << text;
        EXPECT_EQ(value, js::mValue(expected)) << text;
    }
}
