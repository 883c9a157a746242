/*
 * Pins the behaviour of the JSON value type itself, without reading or writing any text. The tests
 * go from the type code each constructor picks, through the accessors and their error messages, to
 * the ordering of objects and the meaning of copies and equality. A value remembers whether an
 * integer was given as unsigned, and that distinction shows up in is_uint64 and in comparisons.
 */
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace js = json_spirit;

namespace
{
// Returns a fixed text when nothing is thrown, so an accessor that wrongly succeeds shows up as a
// readable mismatch. Exceptions not derived from std::runtime_error pass through and fail the
// test.
std::string TypeErrorOf(const std::function<void()> &access)
{
    try
    {
        access();
    }
    catch (const std::runtime_error &error)
    {
        return error.what();
    }
    return "no exception";
}
}

TEST(JsonSpiritValueTest, Constructors_PickTheTypeCodes)
{
    struct Case
    {
        js::mValue value;
        js::Value_type type;
        bool unsignedCase;
    };
    // A string literal has to become a string: as a pointer it would also convert to bool. The
    // unsigned case follows the argument's type and not its size, so 4294967295u is marked
    // unsigned although it fits a signed 64-bit integer.
    const Case cases[] = {
        {js::mValue(), js::null_type, false},
        {js::mValue("text"), js::str_type, false},
        {js::mValue(std::string("text")), js::str_type, false},
        {js::mValue(true), js::bool_type, false},
        {js::mValue(-3), js::int_type, false},
        {js::mValue(std::int64_t {-5000000000}), js::int_type, false},
        {js::mValue(4294967295u), js::int_type, true},
        {js::mValue(std::numeric_limits<std::uint64_t>::max()), js::int_type, true},
        {js::mValue(0.5), js::real_type, false},
        {js::mValue(js::mObject {}), js::obj_type, false},
        {js::mValue(js::mArray {}), js::array_type, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(js::value_type_to_string(c.type));
        EXPECT_EQ(c.value.type(), c.type);
        EXPECT_EQ(c.value.is_uint64(), c.unsignedCase);
        EXPECT_EQ(c.value.is_null(), c.type == js::null_type);
    }
}

TEST(JsonSpiritValueTest, IntegerAccessors_ConvertBetweenSignedAndUnsigned)
{
    const js::mValue big(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(big.get_uint64(), std::numeric_limits<std::uint64_t>::max());
    // The accessors reinterpret without a range check: all 64 bits set read as signed give -1.
    // Likewise, get_int below keeps the low 32 bits, turning -5000000000 into -705032704. Callers
    // that care about range have to check it themselves.
    EXPECT_EQ(big.get_int64(), -1);
    EXPECT_EQ(big.get_real(), 18446744073709551615.0);

    const js::mValue negative(std::int64_t {-5000000000});
    EXPECT_EQ(negative.get_int64(), -5000000000);
    EXPECT_EQ(negative.get_int(), static_cast<int>(-5000000000));
    EXPECT_EQ(negative.get_real(), -5000000000.0);

    EXPECT_EQ(js::mValue(7).get_value<int>(), 7);
    EXPECT_EQ(js::mValue(7).get_value<double>(), 7.0);
    EXPECT_EQ(js::mValue(2.5).get_value<double>(), 2.5);
}

// Conversion works one way: an integer can be read as a real, but a real read as an integer throws
// even for a lossless value's type. The message names the wanted type first and the stored one
// second.
TEST(JsonSpiritValueTest, WrongAccessor_ThrowsNamingWantedAndActualType)
{
    const js::mValue text("x");
    const js::mValue real(2.5);
    const js::mValue null;
    EXPECT_EQ(TypeErrorOf([&] { text.get_int(); }), "get_value< integer > called on string Value");
    EXPECT_EQ(TypeErrorOf([&] { real.get_int64(); }), "get_value< integer > called on real Value");
    EXPECT_EQ(TypeErrorOf([&] { text.get_real(); }), "get_value< real > called on string Value");
    EXPECT_EQ(TypeErrorOf([&] { null.get_obj(); }), "get_value< Object > called on null Value");
    EXPECT_EQ(TypeErrorOf([&] { real.get_array(); }), "get_value< Array > called on real Value");
    EXPECT_EQ(TypeErrorOf([&] { real.get_bool(); }), "get_value< boolean > called on real Value");
    EXPECT_EQ(TypeErrorOf([&] { js::mValue(true).get_str(); }), "get_value< string > called on boolean Value");
}

TEST(JsonSpiritValueTest, Objects_VectorKeepsOrderAndRepeatsMapSortsAndReplaces)
{
    js::Object ordered;
    js::Config::add(ordered, "b", 1);
    js::Config::add(ordered, "a", 2);
    js::Config::add(ordered, "b", 3);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].name_, "b");
    EXPECT_EQ(ordered[1].name_, "a");
    EXPECT_EQ(ordered[2].value_.get_int(), 3);

    js::mObject sorted;
    js::mConfig::add(sorted, "b", 1);
    js::mConfig::add(sorted, "a", 2);
    js::mConfig::add(sorted, "b", 3);
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted.begin()->first, "a");
    EXPECT_EQ(sorted.at("b").get_int(), 3);
}

// Map objects keep std::string's order, which written texts depend on: bytes
// compared unsigned, a prefix first, names longer than the inline compare too.
TEST(JsonSpiritValueTest, MapObjects_OrderNamesAsStdStringDoes)
{
    const std::string longName(40, 'n');
    // The names with an embedded zero byte need an explicit length, or the literal would end at
    // that byte. The long ones differ from longName at the 21st or 40th character or in length, so
    // comparing just a leading part would not order them.
    const std::vector<std::string> names = {
        "",
        "a",
        "A",
        "ab",
        "abc",
        "b",
        "Type",
        "Tower",
        "Camo",
        "Cost",
        "\x7f",
        "\x80",
        "\xff",
        "\xc3\xa9t\xc3\xa9",
        std::string("a\0b", 3),
        std::string("a\0", 2),
        "0123456789abcdef",
        "0123456789abcdeg",
        "0123456789abcdef0",
        longName,
        longName + "a",
        longName + "\xff",
        longName.substr(0, 39) + "m",
        longName.substr(0, 20) + "\x80" + longName.substr(21),
    };
    // All 24 * 24 ordered pairs are tried, including each name against itself, where a strict
    // order has to answer false.
    for (const std::string &left : names)
        for (const std::string &right : names)
            EXPECT_EQ(js::Name_less()(left, right), left < right) << '"' << left << "\" < \"" << right << '"';

    js::mObject object;
    // Each value is the name's position in the list, so inserting a name before "Tower" changes
    // the 7 expected below.
    for (size_t i = 0; i < names.size(); ++i)
        object[names[i]] = js::mValue(static_cast<int>(i));
    std::vector<std::string> objectOrder;
    for (const auto &[name, value] : object)
        objectOrder.push_back(name);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(objectOrder, sorted);

    // Looked up by a view or a literal as by a string.
    ASSERT_NE(object.find(std::string_view("Tower")), object.end());
    EXPECT_EQ(object.find(std::string_view("Tower"))->second.get_int(), 7);
    EXPECT_EQ(object.count("Camo"), 1u);
    EXPECT_EQ(object.find(std::string_view("Towe")), object.end());
}

// Changing the nested member through the copy leaves 1 in the original, so no level is shared.
// Equality looks at the type before the number: 1, 1u and 1.0 are all different values.
TEST(JsonSpiritValueTest, Copies_AreDeepAndCompareByTypeAndContent)
{
    js::mObject inner {{"x", js::mValue(1)}};
    js::mValue original(js::mArray {js::mValue(inner), js::mValue("s")});
    js::mValue copy = original;
    EXPECT_EQ(copy, original);

    copy.get_array()[0].get_obj()["x"] = js::mValue(2);
    EXPECT_EQ(original.get_array()[0].get_obj().at("x").get_int(), 1);
    EXPECT_FALSE(copy == original);

    EXPECT_FALSE(js::mValue(1) == js::mValue(1u));
    EXPECT_FALSE(js::mValue(1) == js::mValue(1.0));
    EXPECT_EQ(js::mValue(), js::mValue(js::Null()));
}
