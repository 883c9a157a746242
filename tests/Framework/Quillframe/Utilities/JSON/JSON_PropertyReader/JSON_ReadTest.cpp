/*
 * Checks how a reader combines a base JSON source with an optional adjustment source, by name in
 * objects and by position in arrays. Each test parses literal JSON text, hands the reader pointers
 * to the parsed objects or arrays, then compares the target variable and the boolean result with
 * values worked out by hand. A plain Read returns whether an adjustment was applied, whereas
 * TryRead returns whether the value was found. Failures are compared by exact message text, so
 * rewording an exception breaks these tests.
 */
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace js = json_spirit;

namespace
{
// Returns a copy of the parsed object, because the parsed value dies with this function.
// EXPECT_TRUE records a parse failure without stopping, and get_obj then throws on the null value
// a failed read leaves, so bad test text fails loudly instead of yielding an empty object.
js::mObject ObjectOf(const std::string &text)
{
    js::mValue value;
    EXPECT_TRUE(js::read(text, value)) << text;
    return value.get_obj();
}

js::mArray ArrayOf(const std::string &text)
{
    js::mValue value;
    EXPECT_TRUE(js::read(text, value)) << text;
    return value.get_array();
}

// The message of the exception E thrown by the action, or "" when none was.
template <class E>
std::string MessageOf(const std::function<void()> &action, std::string *propertyName = nullptr)
{
    try
    {
        action();
    }
    catch (const E &error)
    {
        // The test has to happen at compile time: E may be std::runtime_error, which has no
        // propertyName, and an ordinary if would not compile for it. For the property exceptions
        // the name is copied out before the message is returned.
        if constexpr (std::is_base_of_v<JSON_PropertyException, E>)
        {
            if (propertyName != nullptr)
                *propertyName = error.propertyName;
        }
        return error.what();
    }
    return "";
}

}

// Reset clears the four source pointers but leaves the options alone: allowMissing stays true and
// propertyScale stays 3 after it. Code that reuses a reader therefore has to put back the options
// itself.
TEST(JSON_ReadTest, Construction_DefaultsAndResetKeepsOptions)
{
    JSON_PropertyReader reader;
    EXPECT_EQ(reader.properties, nullptr);
    EXPECT_FALSE(reader.allowMissing);
    EXPECT_EQ(reader.propertyScale, 1.0f);
    EXPECT_EQ(reader.adjustmentScale, 1.0f);

    const js::mObject object;
    const js::mArray array;
    reader.properties = reader.adjustments = &object;
    reader.propertyArray = reader.adjustmentArray = &array;
    reader.allowMissing = true;
    reader.propertyScale = 3.0f;
    reader.Reset();
    EXPECT_EQ(reader.properties, nullptr);
    EXPECT_EQ(reader.adjustments, nullptr);
    EXPECT_EQ(reader.propertyArray, nullptr);
    EXPECT_EQ(reader.adjustmentArray, nullptr);
    EXPECT_TRUE(reader.allowMissing);
    EXPECT_EQ(reader.propertyScale, 3.0f);
}

TEST(JSON_ReadTest, Numbers_CombineByTable)
{
    // One row of the table. The preset is what the target holds before the call, and adjusted is
    // the result expected from Read, which stays false when the base alone supplied the value.
    struct Case
    {
        const char *label;
        const char *base;
        const char *adjust;
        float propertyScale;
        float adjustmentScale;
        float preset;
        float expected;
        bool adjusted;
    };
    // The result is base * propertyScale + adjustment * adjustmentScale, with the preset standing
    // in unscaled for a missing base. Second row: 2 * 1 + 1 * 0.5 = 2.5. Third row: 10 + 1.5 * 2 =
    // 13. The last row guards integers read into a float: 3 * 2 gives 6, while scaling twice would
    // give 12.
    const Case cases[] = {
        {"scaled real base", R"({"v": 2.5})", "{}", 2.0f, 1.0f, 0.0f, 5.0f, false},
        {"integer base with scaled adjustment", R"({"v": 2})", R"({"v": 1})", 1.0f, 0.5f, 0.0f, 2.5f, true},
        {"adjustment only over preset", "{}", R"({"v": 1.5})", 1.0f, 2.0f, 10.0f, 13.0f, true},
        {"integer base is not scaled twice", R"({"v": 3})", "{}", 2.0f, 1.0f, 0.0f, 6.0f, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        // The reader stores plain pointers, so the parsed objects need to be named locals that
        // live as long as it reads from them. Passing the address of a temporary would not work.
        const js::mObject base = ObjectOf(c.base);
        const js::mObject adjust = ObjectOf(c.adjust);
        JSON_PropertyReader reader;
        reader.properties = &base;
        reader.adjustments = &adjust;
        reader.propertyScale = c.propertyScale;
        reader.adjustmentScale = c.adjustmentScale;
        float value = c.preset;
        EXPECT_EQ(reader.Read("v", value), c.adjusted);
        EXPECT_FLOAT_EQ(value, c.expected);
    }
}

TEST(JSON_ReadTest, IntTextBoolArray_CombineWithPresetAndBase)
{
    const js::mObject base = ObjectOf(R"({"t": "base", "b": true, "a": [1, 2], "names": ["x"], "u": 7})");
    const js::mObject adjust = ObjectOf(R"({"i": 5, "t": "+adj", "b": false, "a": [3], "names": ["y", "z"], "u": -2})");
    JSON_PropertyReader reader;
    reader.properties = &base;
    reader.adjustments = &adjust;

    // The base has no "i", so the adjustment is added to what the target already holds: 10 + 5 =
    // 15.
    int preset = 10;
    EXPECT_TRUE(reader.Read("i", preset));
    EXPECT_EQ(preset, 15);

    // Here the base does exist, so it replaces the preset text before the adjustment is appended,
    // and nothing of "ignored" survives.
    std::string text = "ignored";
    EXPECT_TRUE(reader.Read("t", text));
    EXPECT_EQ(text, "base+adj");

    // A false adjustment does not clear a true base, yet Read still returns true because an
    // adjustment was present. Merging whole objects behaves differently: there the adjusting flag
    // replaces the old one.
    bool flag = false;
    EXPECT_TRUE(reader.Read("b", flag));
    EXPECT_TRUE(flag);

    js::mArray array;
    reader.Read("a", array);
    EXPECT_EQ(js::write(js::mValue(array)), "[1,2,3]");

    std::vector<std::string> names;
    reader.Read("names", names);
    EXPECT_EQ(names, (std::vector<std::string> {"x", "y", "z"}));

    // The adjustment is read as signed although the target is unsigned: 7 + (-2) = 5. Reading -2
    // as unsigned first would raise a type error.
    std::uint64_t unsignedValue = 0;
    EXPECT_TRUE(reader.Read("u", unsignedValue)) << "a negative adjustment lowers an unsigned value";
    EXPECT_EQ(unsignedValue, 5u);
}

// Each member is combined by the type it has in the base. Numbers add up (1 + 2 = 3, and 1.5 plus
// the integer 1 = 2.5), strings and arrays are appended, nested objects merge recursively and
// booleans are replaced. A null in the base stays null even though the adjustment offers 4, and
// members found just in the adjustment are copied, nulls included. The sum for "big" is
// 2147483648, which shows that merging is not held to 32 bits.
TEST(JSON_ReadTest, Objects_MergeMemberByMember)
{
    const js::mObject base = ObjectOf(R"({"o": {"a": {"x": 1, "y": "p"}, "flag": true, "list": [1], "n": null,
                                               "r": 1.5, "big": 2147483647}})");
    const js::mObject adjust = ObjectOf(R"({"o": {"a": {"x": 2, "y": "q", "z": null}, "flag": false, "list": [2],
                                                 "n": 4, "r": 1, "big": 1, "new": "added"}})");
    JSON_PropertyReader reader;
    reader.properties = &base;
    reader.adjustments = &adjust;
    js::mObject merged;
    reader.Read("o", merged);
    EXPECT_EQ(js::write(js::mValue(merged), js::remove_trailing_zeros),
              R"({"a":{"x":3,"y":"pq","z":null},"big":2147483648,"flag":false,"list":[1,2],"n":null,"new":"added","r":2.5})");
}

// The target's type decides which accessor is used on the adjustment, so an integer member refuses
// both a string and a real; 0.5 is not truncated to 0. The error is the JSON library's own message
// and carries no property name.
TEST(JSON_ReadTest, Merge_MistypedAdjustmentRaisesLibraryError)
{
    js::mObject target = ObjectOf(R"({"x": 1})");
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { JSON_PropertyReader::MergeObject(target, ObjectOf(R"({"x": "s"})")); }),
              "get_value< integer > called on string Value");
    EXPECT_EQ(MessageOf<std::runtime_error>([&] { JSON_PropertyReader::MergeObject(target, ObjectOf(R"({"x": 0.5})")); }),
              "get_value< integer > called on real Value");
}

// A missing property raises, or returns false when allowMissing is set, and in both cases the
// target keeps its 4. TryRead tolerates absence even while allowMissing is false, and returns true
// for "other" although no adjustment exists. A reader without sources counts as one where nothing
// is found.
TEST(JSON_ReadTest, Missing_ExceptionTextOrUntouchedTarget)
{
    const js::mObject base = ObjectOf(R"({"other": 1})");
    JSON_PropertyReader reader;
    reader.properties = &base;
    int value = 4;
    std::string name;
    EXPECT_EQ(MessageOf<JSON_PropertyException>([&] { reader.Read("speed", value); }, &name),
              "Error reading property \"speed\" No property or adjustment could be found by this name");
    EXPECT_EQ(name, "speed");
    EXPECT_EQ(value, 4);

    reader.allowMissing = true;
    EXPECT_FALSE(reader.Read("speed", value));
    EXPECT_EQ(value, 4);

    reader.allowMissing = false;
    EXPECT_FALSE(reader.TryRead("speed", value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(reader.TryRead("other", value));
    EXPECT_EQ(value, 1);

    JSON_PropertyReader empty;
    EXPECT_FALSE(empty.TryRead("anything", value)) << "null sources are not errors";
}

// TryRead forgives absence, not a wrong type, so the string under "s" still raises for an int
// target. The option has to hold its earlier value after the exception leaves, or later reads on
// the same reader would follow a different rule.
TEST(JSON_ReadTest, TryRead_RestoresAllowMissingAfterTypeError)
{
    const js::mObject base = ObjectOf(R"({"s": "text"})");
    JSON_PropertyReader reader;
    reader.properties = &base;
    reader.allowMissing = true;
    int value = 0;
    EXPECT_THROW(reader.TryRead("s", value), JSON_IncompatibleTypeException);
    EXPECT_TRUE(reader.allowMissing);
}

// Type errors and range errors of the base value share one exception type, and the target keeps
// its previous value. 5000000000 exceeds the 32-bit limit of 2147483647, -1 cannot become
// unsigned, and 18446744073709551615 is exactly the largest 64-bit unsigned value and is accepted.
TEST(JSON_ReadTest, TypeAndRangeErrors_AreIncompatibleType)
{
    const js::mObject base =
        ObjectOf(R"({"s": "text", "big": 5000000000, "neg": -1, "huge": 18446744073709551615, "max": 2147483647})");
    const js::mObject adjust = ObjectOf(R"({"max": 1})");
    JSON_PropertyReader reader;
    reader.properties = &base;

    int intValue = 3;
    const std::string typeError = MessageOf<JSON_IncompatibleTypeException>([&] { reader.Read("s", intValue); });
    EXPECT_EQ(typeError,
              "Error reading property \"s\" Type mismatch: attempted to read property using incompatible type - ");
    EXPECT_EQ(intValue, 3);

    EXPECT_EQ(MessageOf<JSON_IncompatibleTypeException>([&] { reader.Read("big", intValue); }),
              "Error reading property \"big\" Type mismatch: attempted to read property using incompatible type - "
              "value out of range for a signed 32-bit integer");
    EXPECT_EQ(intValue, 3);

    std::uint64_t unsignedValue = 0;
    EXPECT_THROW(reader.Read("neg", unsignedValue), JSON_IncompatibleTypeException);
    reader.Read("huge", unsignedValue);
    EXPECT_EQ(unsignedValue, std::numeric_limits<std::uint64_t>::max());

    // Adjustments are attached this late so that the reads above see the base alone. Now
    // 2147483647 is stored first, and adding 1 no longer fits; the message speaks of the adjusted
    // value instead of a type mismatch.
    reader.adjustments = &adjust;
    EXPECT_EQ(MessageOf<JSON_PropertyException>([&] { reader.Read("max", intValue); }),
              "Error reading property \"max\" adjusted value out of range for a signed 32-bit integer");
    EXPECT_EQ(intValue, std::numeric_limits<int>::max()) << "the base value stays when the sum does not fit";
}

// Elements are paired by index. Index 1 gives 2.5 * 2 + 1 = 6, while index 2 read as an integer
// gives 7 + 1 = 8, so propertyScale does not touch integer targets. The adjustment array ends
// after three elements, so indexes 3 and 4 return false yet still deliver the base value.
TEST(JSON_ReadTest, ByPosition_CombinesArraysAndReportsIndex)
{
    const js::mArray base = ArrayOf(R"(["a", 2.5, 7, [1], true])");
    const js::mArray adjust = ArrayOf(R"(["b", 1, 1])");
    JSON_PropertyReader reader;
    reader.propertyArray = &base;
    reader.adjustmentArray = &adjust;
    reader.propertyScale = 2.0f;

    std::string text;
    EXPECT_TRUE(reader.Read(0, text));
    EXPECT_EQ(text, "ab");
    double real = 0.0;
    EXPECT_TRUE(reader.Read(1, real));
    EXPECT_DOUBLE_EQ(real, 6.0);
    std::uint32_t number = 0;
    EXPECT_TRUE(reader.Read(2, number));
    EXPECT_EQ(number, 8u);
    js::mArray inner;
    EXPECT_FALSE(reader.Read(3, inner));
    EXPECT_EQ(inner.size(), 1u);
    bool flag = false;
    EXPECT_FALSE(reader.Read(4, flag));
    EXPECT_TRUE(flag);

    // The exception carries the index as text in place of a name. A negative index raises like one
    // past the end, and the failed TryRead leaves "ab" from the first read in the target.
    std::string name;
    EXPECT_EQ(MessageOf<JSON_PropertyException>([&] { reader.Read(5, text); }, &name),
              "Error reading property \"5\" No property or adjustment could be found at this index");
    EXPECT_EQ(name, "5");
    EXPECT_THROW(reader.Read(-1, text), JSON_PropertyException);
    EXPECT_FALSE(reader.TryRead(5, text));
    EXPECT_EQ(text, "ab");
}

TEST(JSON_ReadTest, GetValueFromArray_LogsLibraryErrorThenRaises)
{
    // The capture has to exist before the failing call, since it is what collects the logged line.
    CLogCapture output;
    const js::mArray array = ArrayOf(R"(["text"])");
    double value = 0.0;
    // A non-empty start value proves that the exception really delivered an empty name. The static
    // call receives an array and an index but no name to report, so the library's detail is found
    // in the log and not in the message.
    std::string name = "unset";
    EXPECT_EQ(MessageOf<JSON_IncompatibleTypeException>(
                  [&] { JSON_PropertyReader::GetValueFromArray(&array, value, 0); }, &name),
              "Error reading property \"\" Type mismatch: attempted to read property using incompatible type - ");
    EXPECT_EQ(name, "");
    ASSERT_EQ(output.Size(), 1u);
    EXPECT_NE(output.Lines()[0].find("get_value< real > called on string Value"), std::string::npos);

    // A null array and an index past the end both count as not found and return false without
    // raising.
    EXPECT_FALSE(JSON_PropertyReader::GetValueFromArray<double>(nullptr, value, 0));
    EXPECT_FALSE(JSON_PropertyReader::GetValueFromArray(&array, value, 1));
}

TEST(JSON_ReadTest, AppendArray_CopiesInOrder)
{
    js::mArray target = ArrayOf("[1]");
    JSON_PropertyReader::AppendArray(target, ArrayOf(R"([2, "x"])"));
    EXPECT_EQ(js::write(js::mValue(target)), R"([1,2,"x"])");
}

// In a flag table the position of a name selects its bit: position 0 gives 1, position 1 gives 2
// and position 2 gives 4. A list ORs its names together, so "list" yields 1 | 2 = 3, and the
// unknown "Nope" adds nothing. A value that is neither a string nor a list, such as 3, is a type
// error.
TEST(JSON_ReadTest, Flags_SingleNameListAndAdjustments)
{
    const std::string types[] = {"TestTower", "RodaReraru", "ZadiDaviv"};
    CFlagStringConvertor convertor;
    convertor.AddTable(0, types, 3, CFlagStringConvertor::kFlagTable);

    const js::mObject base = ObjectOf(R"({"one": "ZadiDaviv", "list": ["TestTower", "Nope", "RodaReraru"],
                                          "bad": 3})");
    JSON_PropertyReader reader;
    reader.properties = &base;

    std::uint64_t flags = 0xF0;
    reader.ReadFlags("one", flags, &convertor, 0);
    EXPECT_EQ(flags, 4u) << "without adjustments the bits are replaced";
    reader.ReadFlags("list", flags, &convertor, 0);
    EXPECT_EQ(flags, 3u);
    EXPECT_THROW(reader.ReadFlags("bad", flags, &convertor, 0), JSON_IncompatibleTypeException);
    EXPECT_THROW(reader.ReadFlags("missing", flags, &convertor, 0), JSON_PropertyException);

    const js::mObject adjust = ObjectOf(R"({"list": ["ZadiDaviv"]})");
    reader.adjustments = &adjust;
    // The old bits survive once adjustments are set: 0x100 | 3 from the base | 4 from the
    // adjustment = 0x107.
    flags = 0x100;
    reader.ReadFlags("list", flags, &convertor, 0);
    EXPECT_EQ(flags, 0x107u) << "with adjustments the bits are added";

    std::uint32_t narrow = 0x8;
    EXPECT_FALSE(reader.TryReadFlags("missing", narrow, &convertor, 0));
    EXPECT_EQ(narrow, 0x8u);
    // Setting an adjustments object is enough to keep the old bits, even though it has no "one"
    // member: 0x8 | 4 = 0xC.
    EXPECT_TRUE(reader.TryReadFlags("one", narrow, &convertor, 0));
    EXPECT_EQ(narrow, 0xCu);

    reader.allowMissing = true;
    flags = 9;
    EXPECT_FALSE(reader.ReadFlags("missing", flags, &convertor, 0));
    EXPECT_EQ(flags, 9u);
}

// An index table yields the position itself, so "MultiFire" reads as 1. Lookup is case-sensitive,
// and unknown names are logged with the property and table they came from while reading goes on.
// TryReadFlags returns true for a misspelt name because the property itself exists.
TEST(JSON_ReadTest, Flags_UnknownNamesAreLogged)
{
    const std::string types[] = {"Projectile", "MultiFire"};
    CFlagStringConvertor convertor;
    convertor.AddTable(2, types, 2, CFlagStringConvertor::kIndexTable);
    const js::mObject base = ObjectOf(R"({"Type": "Projectil", "Types": ["MultiFire", "multifire", "Lava"],
                                          "Known": "MultiFire"})");
    JSON_PropertyReader reader;
    reader.properties = &base;
    CLogCapture log;

    std::uint64_t value = 5;
    EXPECT_TRUE(reader.TryReadFlags("Type", value, &convertor, 2));
    EXPECT_EQ(value, 0u) << "an unknown index name reads as position 0";
    reader.ReadFlags("Types", value, &convertor, 2);
    EXPECT_EQ(value, 1u);
    reader.ReadFlags("Known", value, &convertor, 2);

    EXPECT_EQ(log.Count("Unknown name \"Projectil\" for \"Type\" (table 2)"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Unknown name \"multifire\" for \"Types\" (table 2)"), 1u);
    EXPECT_EQ(log.Count("Unknown name \"Lava\""), 1u);
    // Three lines in all: one for "Projectil" and two for the list. The total also shows that the
    // valid names logged nothing.
    EXPECT_EQ(log.Size(), 3u) << log.Text();
}

// The exact comparison is intended: doing the products in float could change the last bit, which a
// tolerant comparison would hide. Reads by name and by index must give the identical float.
TEST(JSON_ReadTest, Reals_ScaledInDoubleAndNarrowedOnce)
{
    const js::mObject base = ObjectOf(R"({"v": 0.1})");
    const js::mObject adjust = ObjectOf(R"({"v": 0.7})");
    const js::mArray baseArray = ArrayOf("[0.1]");
    const js::mArray adjustArray = ArrayOf("[0.7]");
    JSON_PropertyReader reader;
    reader.properties = &base;
    reader.adjustments = &adjust;
    reader.propertyArray = &baseArray;
    reader.adjustmentArray = &adjustArray;
    reader.propertyScale = 3.0f;
    reader.adjustmentScale = 0.3f;

    const float scaledBase = static_cast<float>(0.1 * 3.0);
    // The scale is widened from 0.3f instead of being written as 0.3, since the two differ as
    // doubles. The scaled base is narrowed to float before the sum, and the sum is narrowed again
    // at the end.
    const float expected = static_cast<float>(0.7 * static_cast<double>(0.3f) + static_cast<double>(scaledBase));
    float byName = 0.0f;
    float byIndex = 0.0f;
    EXPECT_TRUE(reader.Read("v", byName));
    EXPECT_TRUE(reader.Read(0, byIndex));
    EXPECT_EQ(byName, expected);
    EXPECT_EQ(byIndex, expected);
}
