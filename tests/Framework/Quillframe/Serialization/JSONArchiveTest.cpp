/*
 * Checks the JSON text that JSONArchive writes and how it reads such text back into records, lists
 * and single values. Writing goes through serialize_to_string and is compared with exact texts.
 * Reading goes mostly through ReadDocument, which loads the text, takes the version, hands it to
 * the archive and then reads the object, turning exceptions into false. Named reads skip what
 * doesn't fit, while unnamed reads go by position and throw on a wrong type. The small record
 * types start with recognisable values, so that an untouched member can be told from one that was
 * read.
 */
#include "Serialization/JSONArchive.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The starting values -1, "unset" and -1.0 appear in none of the documents read here, so finding
// them after a read means that the member was not stored.
struct SPoint
{
    int a = -1;
    std::string b = "unset";
    float f = -1.0f;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("a", a) & oArchiveRef("b", b) & oArchiveRef("f", f);
    }
};

struct SHolder
{
    // Starts with one entry to tell two results apart: a missing list leaves size 1, an empty list
    // in the document gives size 0.
    std::vector<SPoint> points {SPoint {7, "kept", 0.0f}};
    SPoint single;
    float version = 0.0f;

    template <class Archive>
    void serialize(Archive &archive, float archiveVersion)
    {
        // Keeps the version the archive passes in, so that a test can see that SetVersion reached
        // the record.
        version = archiveVersion;
        archive & oArchiveRef("points", points) & oArchiveRef("single", single);
    }
};

// Writes its values without names, which makes the archive produce the array [1,2] instead of an
// object. It only supports writing, because it uses << on a JSONArchive directly.
struct SPlainValues
{
    int x = 1;
    int y = 2;

    void serialize(JSONArchive &archive, float) { archive << x << y; }
};

struct SEmpty
{
    template <class Archive>
    void serialize(Archive &, float)
    {
    }
};

// Holds values at or beyond the limits of narrower types: most doesn't fit a signed int, big
// doesn't fit 32 bits and huge doesn't fit a signed 64-bit integer.
struct SWide
{
    float half = 0.5f;
    unsigned int most = std::numeric_limits<unsigned int>::max();
    int negative = -3;
    long long big = -5000000000LL;
    unsigned long long huge = std::numeric_limits<unsigned long long>::max();
    bool flag = true;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("half", half) & oArchiveRef("most", most) & oArchiveRef("negative", negative) &
            oArchiveRef("big", big) & oArchiveRef("huge", huge) & oArchiveRef("flag", flag);
    }
};

// Uses one name for two members. The writer doesn't merge them, so the text holds "v" twice.
struct STwice
{
    int value = 1;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("v", value) & oArchiveRef("v", value);
    }
};

// Reads a document the way the archive files do: version first, then the object.
template <class T>
bool ReadDocument(const std::string &text, T &object, float *version = nullptr)
{
    JSONArchive archive;
    try
    {
        archive.Load(text);
        float readVersion = 0.0f;
        // An unnamed read takes the first root member whatever its name is and moves on to the
        // next one. That next member is what ReadRecord or ReadList then reads.
        archive >> readVersion;
        // Has to come before the object is read, since the archive passes this version to
        // serialize.
        archive.SetVersion(readVersion);
        if (version != nullptr)
            *version = readVersion;
        // The choice is made at compile time: SPoint has a serialize method and is read as a
        // record, while a vector of SPoint goes to ReadList.
        if constexpr (JSONArchiveRecord<T>)
            archive.ReadRecord(object);
        else
            archive.ReadList(object);
    }
    catch (const std::exception &)
    {
        return false;
    }
    return true;
}
}

TEST(JSONArchiveWriteTest, Documents_GoldenTexts)
{
    // One archive writes all the documents in turn. Since each text is compared in full, nothing
    // of an earlier document may remain in it.
    JSONArchive archive;
    std::string out;

    ASSERT_TRUE(archive.serialize_to_string(SPoint {1, "x", 0.5f}, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":{"a":1,"b":"x","f":0.5}})");

    const std::vector<SPoint> two {SPoint {1, "x", 1.0f}, SPoint {2, "y", 2.0f}};
    ASSERT_TRUE(archive.serialize_to_string(two, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":[{"a":1,"b":"x","f":1.0},{"a":2,"b":"y","f":2.0}]})");

    ASSERT_TRUE(archive.serialize_to_string(std::vector<SPoint> {}, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":[]})");

    ASSERT_TRUE(archive.serialize_to_string(SPlainValues {}, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":[1,2]})");

    ASSERT_TRUE(archive.serialize_to_string(SEmpty {}, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":{}})");

    ASSERT_TRUE(archive.serialize_to_string(STwice {}, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":{"v":1,"v":1}})");

    // With version -1.0 the record itself becomes the root, without a version member or an
    // enclosing object.
    ASSERT_TRUE(archive.serialize_to_string(SPoint {1, "x", 0.5f}, -1.0f, out));
    EXPECT_EQ(out, R"({"a":1,"b":"x","f":0.5})");

    ASSERT_TRUE(archive.serialize_to_string(SWide {}, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":{"half":0.5,"most":4294967295,"negative":-3,"big":-5000000000,)"
                   R"("huge":18446744073709551615,"flag":true}})");
}

TEST(JSONArchiveWriteTest, NestedRecordsAndLists_KeepMemberOrder)
{
    SHolder holder;
    holder.points = {SPoint {3, "p", 0.25f}};
    holder.single = SPoint {4, "s", 1.5f};
    JSONArchive archive;
    std::string out;
    ASSERT_TRUE(archive.serialize_to_string(holder, 1.0f, out));
    EXPECT_EQ(out, R"({"version":1.0,"":{"points":[{"a":3,"b":"p","f":0.25}],"single":{"a":4,"b":"s","f":1.5}}})");

    SHolder back;
    float version = 0.0f;
    ASSERT_TRUE(ReadDocument(out, back, &version));
    EXPECT_EQ(version, 1.0f);
    EXPECT_EQ(back.version, 1.0f);
    ASSERT_EQ(back.points.size(), 1u);
    EXPECT_EQ(back.points[0].b, "p");
    EXPECT_EQ(back.single.a, 4);
    EXPECT_EQ(back.single.f, 1.5f);
}

TEST(JSONArchiveWriteTest, WrittenWideValues_ReadBackExactly)
{
    JSONArchive archive;
    std::string out;
    ASSERT_TRUE(archive.serialize_to_string(SWide {}, 1.0f, out));
    // Each member differs from the default in SWide, so the checks below can't pass on values that
    // were never read.
    SWide back {0.0f, 0, 0, 0, 0, false};
    ASSERT_TRUE(ReadDocument(out, back));
    EXPECT_EQ(back.half, 0.5f);
    EXPECT_EQ(back.most, std::numeric_limits<unsigned int>::max());
    EXPECT_EQ(back.negative, -3);
    EXPECT_EQ(back.big, -5000000000LL);
    EXPECT_EQ(back.huge, std::numeric_limits<unsigned long long>::max());
    EXPECT_TRUE(back.flag);
}

TEST(JSONArchiveReadTest, Records_ReadByNameWithMismatchesSkipped)
{
    struct Case
    {
        const char *label;
        const char *text;
        int a;
        std::string b;
        float f;
    };
    // Most of these are mismatches that cost only the member concerned. The real number 2.5 is
    // refused for an int, but the integer 3 is accepted for a float and becomes 3.0. An array
    // given for a plain int yields its first element, so [4,5] gives 4.
    const Case cases[] = {
        {"lookup by name, not position", R"({"version":1.0,"":{"b":"two","a":1}})", 1, "two", -1.0f},
        {"null leaves the target", R"({"version":1.0,"":{"a":null,"b":null}})", -1, "unset", -1.0f},
        {"int from a real is a mismatch", R"({"version":1.0,"":{"a":2.5,"f":3}})", -1, "unset", 3.0f},
        {"first of two equal names", R"({"version":1.0,"":{"a":5,"a":6}})", 5, "unset", -1.0f},
        {"root names are not compared", R"({"x":2.0,"whatever":{"a":9}})", 9, "unset", -1.0f},
        {"string for an int is skipped", R"({"version":1.0,"":{"a":"1","b":"ok"}})", -1, "ok", -1.0f},
        {"plain int of an array member", R"({"version":1.0,"":{"a":[4,5]}})", 4, "unset", -1.0f},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        SPoint point;
        // The read as a whole succeeds even when single members are skipped.
        EXPECT_TRUE(ReadDocument(c.text, point));
        EXPECT_EQ(point.a, c.a);
        EXPECT_EQ(point.b, c.b);
        EXPECT_EQ(point.f, c.f);
    }
}

TEST(JSONArchiveReadTest, FoundMark_SetOnlyWhenStored)
{
    JSONArchive archive;
    archive.Load(R"({"n":null,"i":3,"s":"x"})");
    int value = 8;
    // All four references share one variable. It still holds 8 after three reads without a usable
    // value, so none of them wrote to it; the good one comes last and stores 3.
    const oArchiveRef<int> missing("missing", value);
    const oArchiveRef<int> null("n", value);
    const oArchiveRef<int> present("i", value);
    const oArchiveRef<int> mistyped("s", value);
    archive >> missing >> null >> mistyped;
    EXPECT_FALSE(missing.found);
    EXPECT_FALSE(null.found);
    EXPECT_FALSE(mistyped.found);
    EXPECT_EQ(value, 8);
    archive >> present;
    EXPECT_TRUE(present.found);
    EXPECT_EQ(value, 3);
}

TEST(JSONArchiveReadTest, Lists_NullElementsEmptyAndMissing)
{
    SHolder holder;
    // A null element keeps its place in the list as a default record. The three elements give a =
    // 1, -1 and 3.
    ASSERT_TRUE(ReadDocument(R"({"version":1.0,"":{"points":[{"a":1},null,{"a":3}]}})", holder));
    ASSERT_EQ(holder.points.size(), 3u);
    EXPECT_EQ(holder.points[0].a, 1);
    EXPECT_EQ(holder.points[1].a, -1);
    EXPECT_EQ(holder.points[1].b, "unset");
    EXPECT_EQ(holder.points[2].a, 3);

    SHolder empty;
    ASSERT_TRUE(ReadDocument(R"({"version":1.0,"":{"points":[]}})", empty));
    EXPECT_TRUE(empty.points.empty());

    SHolder missing;
    // The document has no points member, so the entry from the constructor stays.
    ASSERT_TRUE(ReadDocument(R"({"version":1.0,"":{"single":{"a":2}}})", missing));
    ASSERT_EQ(missing.points.size(), 1u);
    EXPECT_EQ(missing.points[0].b, "kept");
    EXPECT_EQ(missing.single.a, 2);

    std::vector<SPoint> root;
    ASSERT_TRUE(ReadDocument(R"({"version":1.0,"":[{"b":"r"},{"b":"s"}]})", root));
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root[1].b, "s");
}

TEST(JSONArchiveReadTest, PlainValueWhereRecordExpected_IsMismatchNotMisread)
{
    SHolder holder;
    // The a = 99 beside the plain value is a trap: if the archive failed to enter "single" and
    // read on from the enclosing object, single.a would become 99.
    ASSERT_TRUE(ReadDocument(R"({"version":1.0,"":{"single":5,"a":99,"points":7}})", holder));
    EXPECT_EQ(holder.single.a, -1) << "the record must not be read from the enclosing object";
    ASSERT_EQ(holder.points.size(), 1u);

    std::vector<SPoint> list;
    // A plain value inside a list of records fails the whole read, whereas a plain value in a
    // named record member, as above, is only skipped.
    EXPECT_FALSE(ReadDocument(R"({"version":1.0,"":[{"a":1},5]})", list));
}

TEST(JSONArchiveReadTest, Load_RefusesNonObjectsAndBrokenDocuments)
{
    // Valid JSON is not enough, since the root must be an object; the array and the bare string
    // are refused for that. Text after a complete object is refused as well.
    const char *refused[] = {
        "",
        "not json",
        "[1, 2]",
        "\"text\"",
        R"({"version":1.0,"":{"a":1)",
        R"({"version":1.0,"":{"a":1}} trailing)",
    };
    for (const char *text : refused)
    {
        SCOPED_TRACE(text);
        JSONArchive archive;
        EXPECT_THROW(archive.Load(text), std::runtime_error);
        // A failed Load leaves the archive empty.
        EXPECT_EQ(archive.CurrentSize(), 0u);
        SPoint point;
        EXPECT_FALSE(ReadDocument(text, point));
        EXPECT_EQ(point.a, -1);
    }
}

TEST(JSONArchiveReadTest, UnnamedReads_AdvanceAndThrowOnMismatch)
{
    JSONArchive archive;
    archive.Load(R"({"a":1,"b":"two","c":3})");
    int first = 0;
    std::string second;
    int third = 0;
    archive >> first >> second >> third;
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, "two");
    EXPECT_EQ(third, 3);
    // All three members have been consumed by now. A further unnamed read leaves its target alone
    // and doesn't throw.
    int past = 42;
    archive >> past;
    EXPECT_EQ(past, 42);

    // Loading again starts at the first member of the new document. A string for an int throws
    // here, where a named read would just skip it.
    archive.Load(R"({"a":"x"})");
    int mismatch = 0;
    EXPECT_THROW(archive >> mismatch, std::runtime_error);
}
