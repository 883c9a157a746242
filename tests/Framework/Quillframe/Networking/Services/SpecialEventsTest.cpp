/*
 * Feeds JSON arrays of events to a registry and checks what each load reports and what the queries
 * answer. A load digests the array and its entries by type, returns the set of types whose digest
 * changed, and builds records through CreateEvent. Digests cover the raw entries, so an entry that
 * yields no record still counts as a change of its type. Queries then pick records by type, id and
 * time from a list kept in start order. Text builders at the top supply the entries, and a
 * subclass at the end replaces the record factory.
 */
#include "Networking/Services/SpecialEvents.h"

#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace SpecialEventsTestDetail
{
// Wraps comma-separated entries in brackets and parses them. The check is an EXPECT because ASSERT
// needs a function that returns void; on a parse error the test fails, prints the text and still
// goes on with the value.
json_spirit::mValue RegistryList(const std::string &entries)
{
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read("[" + entries + "]", value)) << entries;
    return value;
}

// Builds an entry with the fields a record needs. The extra text is pasted in after the metadata,
// so it has to begin with its own comma, as in ,"icon":7.
std::string RegistryEntry(const std::string &type, const std::string &id, long long start = 1000,
                          long long end = 2000, const std::string &extra = "")
{
    return R"({"type":")" + type + R"(","id":")" + id + R"(","start":)" + std::to_string(start) + R"(,"end":)" +
           std::to_string(end) + R"(,"rewards":[],"metadata":{})" + extra + "}";
}

// Keeps the order of the query result, so a comparison checks the sorting as well as the
// selection.
std::vector<std::string> Ids(const std::vector<CSpecialEvents::SpecialEvent *> &events)
{
    std::vector<std::string> ids;
    for (const CSpecialEvents::SpecialEvent *event : events)
        ids.push_back(event->id);
    return ids;
}

using tTypes = std::set<std::string>;

// Pins down the text that is hashed. The list digest covers the array with its brackets, while the
// digest of a type with a single entry covers that entry without them.
TEST(SpecialEvents, DigestIsTheMd5OfTheCompactArray)
{
    // The digest function used here, with the usual check value.
    EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    CSpecialEvents events;
    // Before the first load there is no digest to compare with, so a first load reports its types
    // as changed.
    EXPECT_EQ(events.GetListDigest(), "");
    const std::string entry = R"({"type":"a","id":"1","start":1,"end":2,"rewards":[],"metadata":{}})";
    events.LoadSpecialEventList(RegistryList(entry));
    // Keys come out in ascending order, without white space.
    const std::string compactEntry = R"({"end":2,"id":"1","metadata":{},"rewards":[],"start":1,"type":"a"})";
    EXPECT_EQ(events.GetListDigest(), Md5Hex("[" + compactEntry + "]"));
    EXPECT_EQ(events.GetTypeDigests().at("a"), Md5Hex(compactEntry));
}

// Loads two arrays in turn and checks the types the second load reports. Comparison is by type:
// swapping entries of different types alters the array but neither type's own text, so nothing is
// reported, whereas swapping a1 and a2 alters the sequence within type a. Key order does not
// matter, since the digest is taken from the sorted form.
TEST(SpecialEvents, ChangeReports)
{
    struct Case
    {
        const char *name;
        std::string first;
        std::string second;
        tTypes reported;
    };
    const std::string a1 = RegistryEntry("a", "a1");
    const std::string a2 = RegistryEntry("a", "a2");
    const std::string b1 = RegistryEntry("b", "b1");
    const std::string a1Reordered =
        R"({"metadata":{},"rewards":[],"end":2000,"start":1000,"id":"a1","type":"a"})";
    // The last two cases use entries that cannot become records, as rewards or metadata is
    // missing. Their change from x to y must still report type b.
    const Case cases[] = {
        {"the same array", a1 + "," + b1, a1 + "," + b1, {}},
        {"keys reordered", a1 + "," + b1, a1Reordered + "," + b1, {}},
        {"entries of different types swapped", a1 + "," + b1, b1 + "," + a1, {}},
        {"entries of one type swapped", a1 + "," + a2 + "," + b1, b1 + "," + a2 + "," + a1, {"a"}},
        {"a type vanished", a1 + "," + b1, a1, {"b"}},
        {"a type appeared", a1, a1 + "," + b1, {"b"}},
        {"an entry without rewards changed", a1 + R"(,{"type":"b","id":"x","start":1,"end":2,"metadata":{}})",
         a1 + R"(,{"type":"b","id":"y","start":1,"end":2,"metadata":{}})", {"b"}},
        {"an entry without metadata changed", a1 + R"(,{"type":"b","id":"x","start":1,"end":2,"rewards":[]})",
         a1 + R"(,{"type":"b","id":"y","start":1,"end":2,"rewards":[]})", {"b"}},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CLogCapture log;
        CSpecialEvents events;
        // The result is ignored here, as it would just name the types of the first array.
        events.LoadSpecialEventList(RegistryList(entry.first));
        EXPECT_EQ(events.LoadSpecialEventList(RegistryList(entry.second)), entry.reported);
    }
}

// A load with an unchanged array leaves the records in place, so a pointer obtained earlier still
// points to the same object. Rebuilding equal records would break that without changing the
// reported set.
TEST(SpecialEvents, TheSameArrayKeepsTheVeryObjects)
{
    CSpecialEvents events;
    const json_spirit::mValue list = RegistryList(RegistryEntry("a", "a1") + "," + RegistryEntry("b", "b1"));
    EXPECT_EQ(events.LoadSpecialEventList(list), (tTypes {"a", "b"}));
    const CSpecialEvents::SpecialEvent *before = events.FindEventByID("a1");
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(events.LoadSpecialEventList(list).empty());
    EXPECT_EQ(events.FindEventByID("a1"), before);
}

TEST(SpecialEvents, AVanishedTypeIsReportedOnce)
{
    CSpecialEvents events;
    events.LoadSpecialEventList(RegistryList(RegistryEntry("a", "a1") + "," + RegistryEntry("b", "b1")));
    const json_spirit::mValue onlyA = RegistryList(RegistryEntry("a", "a1"));
    // The missing type is reported at this load, where its digest goes from a value to an empty
    // one.
    EXPECT_EQ(events.LoadSpecialEventList(onlyA), (tTypes {"b"}));
    EXPECT_TRUE(events.LoadSpecialEventList(onlyA).empty());
    // Another change elsewhere does not report the vanished type again.
    EXPECT_EQ(events.LoadSpecialEventList(RegistryList(RegistryEntry("a", "a2"))), (tTypes {"a"}));
    // The type stays in the map with an empty digest instead of being erased. That is how later
    // loads know its loss was already reported, and how its return shows up as a change.
    EXPECT_EQ(events.GetTypeDigests().at("b"), "");
    // It comes back as a change.
    EXPECT_EQ(events.LoadSpecialEventList(RegistryList(RegistryEntry("a", "a2") + "," + RegistryEntry("b", "b1"))),
              (tTypes {"b"}));
}

// Each case puts one entry in front of a good one. A field that is missing, of the wrong type or
// out of range rejects the whole entry, even an optional field such as icon. Numbers are not
// converted: the text "1" and the real 2.5 are refused, and so is 4294967296, which is one more
// than 32 bits can hold.
TEST(SpecialEvents, EntriesAreReadStrictly)
{
    struct Case
    {
        const char *name;
        std::string entry;
        bool read;
    };
    const Case cases[] = {
        {"complete", RegistryEntry("a", "e"), true},
        {"no rewards", R"({"type":"a","id":"e","start":1,"end":2,"metadata":{}})", false},
        {"no metadata", R"({"type":"a","id":"e","start":1,"end":2,"rewards":[]})", false},
        {"no id", R"({"type":"a","start":1,"end":2,"rewards":[],"metadata":{}})", false},
        {"text start", R"({"type":"a","id":"e","start":"1","end":2,"rewards":[],"metadata":{}})", false},
        {"real end", R"({"type":"a","id":"e","start":1,"end":2.5,"rewards":[],"metadata":{}})", false},
        {"negative start", RegistryEntry("a", "e", -1, 2), false},
        {"numeric icon", RegistryEntry("a", "e", 1, 2, R"(,"icon":7)"), false},
        {"priority beyond 32 bits", RegistryEntry("a", "e", 1, 2, R"(,"priority":4294967296)"), false},
        {"optional texts", RegistryEntry("a", "e", 1, 2, R"(,"frequency":"daily","rewardType":"gold")"), true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        CLogCapture log;
        CSpecialEvents events;
        // The bad entry never stops the next one.
        EXPECT_EQ(events.LoadSpecialEventList(RegistryList(entry.entry + "," + RegistryEntry("b", "next"))),
                  (tTypes {"a", "b"}));
        EXPECT_EQ(events.FindEventByID("e") != nullptr, entry.read);
        EXPECT_NE(events.FindEventByID("next"), nullptr);
        // A rejected entry leaves exactly one line in the log, and an accepted one leaves none.
        EXPECT_EQ(log.Count("Special event not read"), entry.read ? 0u : 1u);
    }
}

// A targeturl beside the metadata is ignored without rejecting the entry, so the first event
// exists but has no address.
TEST(SpecialEvents, TargetUrlCountsOnlyInsideMetadata)
{
    CSpecialEvents events;
    events.LoadSpecialEventList(RegistryList(
        R"({"type":"a","id":"top","start":1,"end":2,"rewards":[],"metadata":{},"targeturl":"https://x.test/"},)"
        R"({"type":"a","id":"inside","start":1,"end":2,"rewards":[],"metadata":{"targeturl":"https://y.test/"}})"));
    ASSERT_NE(events.FindEventByID("top"), nullptr);
    EXPECT_EQ(events.FindEventByID("top")->targeturl, "");
    ASSERT_NE(events.FindEventByID("inside"), nullptr);
    EXPECT_EQ(events.FindEventByID("inside")->targeturl, "https://y.test/");
}

// Steps over both edges of a window from 1000 to 2000. It is active from 1000 to 2000 inclusive,
// upcoming before 1000 and ended from 2001.
TEST(SpecialEvents, WindowsIncludeBothEnds)
{
    CSpecialEvents events;
    events.LoadSpecialEventList(RegistryList(RegistryEntry("a", "e", 1000, 2000)));
    struct Case
    {
        std::int64_t time;
        bool active;
        bool upcoming;
        bool lastEnded;
        bool started;
    };
    // Started is stricter than active: at exactly 1000 the event is active but not yet started,
    // and from 1001 on it counts as started, even after its end.
    const Case cases[] = {
        {999, false, true, false, false},   {1000, true, false, false, false}, {1001, true, false, false, true},
        {2000, true, false, false, true},   {2001, false, false, true, true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.time);
        EXPECT_EQ(events.IsEventActive("a", entry.time), entry.active);
        EXPECT_EQ(events.FindActiveEvent("a", entry.time) != nullptr, entry.active);
        EXPECT_EQ(events.FindActiveEventByID("e", entry.time) != nullptr, entry.active);
        EXPECT_EQ(events.GetActiveEvents("a", entry.time).size(), entry.active ? 1u : 0u);
        EXPECT_EQ(events.FindUpcomingEvent("a", entry.time) != nullptr, entry.upcoming);
        EXPECT_EQ(events.FindLastEndedEvent("a", entry.time) != nullptr, entry.lastEnded);
        EXPECT_EQ(events.GetStartedEvents("a", entry.time).size(), entry.started ? 1u : 0u);
        // The registry holds no event of type b, so the answer is false at each of these times.
        EXPECT_FALSE(events.IsEventActive("b", entry.time));
    }
}

// The entries are given out of order on purpose: type a is loaded as 300, 100, 200 and comes back
// as 100, 200, 300.
TEST(SpecialEvents, QueriesFollowTheStartOrder)
{
    CSpecialEvents events;
    events.LoadSpecialEventList(RegistryList(
        RegistryEntry("a", "late", 300, 400, R"(,"icon":"https://x.test/late.png")") + "," +
        RegistryEntry("a", "early", 100, 200, R"(,"icon":"https://x.test/early.png")") + "," +
        RegistryEntry("b", "plain", 150, 160) + "," + RegistryEntry("a", "middle", 200, 350)));
    EXPECT_EQ(Ids(events.GetEventsOfType("a")), (std::vector<std::string> {"early", "middle", "late"}));
    EXPECT_EQ(events.FindLastEndedEvent("a", 500)->id, "late");
    // Both middle at 200 and late at 300 are still ahead of 150; the nearer one is returned.
    EXPECT_EQ(events.FindUpcomingEvent("a", 150)->id, "middle");
    // Windows of one type may overlap: 320 lies in 200 to 350 and in 300 to 400, so both events
    // are returned.
    EXPECT_EQ(Ids(events.GetActiveEvents("a", 320)), (std::vector<std::string> {"middle", "late"}));
    // Icons: running or upcoming, dropped after their end.
    EXPECT_EQ(Ids(events.GetEventsWithIcon(0)), (std::vector<std::string> {"early", "late"}));
    // The end is inclusive here too, so early is still listed at 200 and gone at 201. The events
    // without an icon are not listed at all.
    EXPECT_EQ(Ids(events.GetEventsWithIcon(200)), (std::vector<std::string> {"early", "late"}));
    EXPECT_EQ(Ids(events.GetEventsWithIcon(201)), (std::vector<std::string> {"late"}));
    EXPECT_TRUE(events.GetEventsWithIcon(401).empty());
}

// Queries on a registry that was never loaded answer false, null or an empty list.
TEST(SpecialEvents, EmptyRegistryAnswersNothing)
{
    CSpecialEvents events;
    EXPECT_FALSE(events.IsEventActive("a", 1));
    EXPECT_EQ(events.FindUpcomingEvent("a", 1), nullptr);
    EXPECT_EQ(events.FindLastEndedEvent("a", 1), nullptr);
    EXPECT_EQ(events.FindEventByID("a"), nullptr);
    EXPECT_TRUE(events.GetEventsWithIcon(0).empty());
    EXPECT_TRUE(events.GetStartedEvents("a", 5).empty());
}

// The factory hook: a subclass builds its own record or drops an entry; the digest counts either way.
class CHookedSpecialEvents : public CSpecialEvents
{
public:
    // Inherits the base constructors, so it is built from the same JSON object and adds one field
    // of its own.
    struct SCounted : public SpecialEvent
    {
        using SpecialEvent::SpecialEvent;
        int extra = 0;
    };

    // Called during a load with the type and the JSON of an entry. The returned record passes to
    // the registry's ownership, and null means that no record is kept for the entry.
    std::unique_ptr<SpecialEvent> CreateEvent(const std::string &type, const json_spirit::mObject &entry) override
    {
        // Noted before the type is looked at, so dropped entries are recorded as well.
        seen.push_back(type);
        if (type == "dropped")
            return nullptr;
        if (type == "counted")
        {
            auto record = std::make_unique<SCounted>(entry);
            record->extra = 7;
            return record;
        }
        return CSpecialEvents::CreateEvent(type, entry);
    }

    std::vector<std::string> seen;
};

TEST(SpecialEvents, CreateEventBuildsOrDropsRecords)
{
    CHookedSpecialEvents events;
    // Constructing the subclass is enough to make it the object Instance returns; the test makes
    // no separate registration call.
    EXPECT_EQ(CSpecialEvents::Instance(), &events);
    EXPECT_EQ(events.LoadSpecialEventList(RegistryList(RegistryEntry("counted", "c") + "," +
                                                       RegistryEntry("dropped", "d") + "," +
                                                       RegistryEntry("plain", "p"))),
              (tTypes {"counted", "dropped", "plain"}));
    // The hook runs once for each of the three entries, in array order.
    EXPECT_EQ(events.seen, (std::vector<std::string> {"counted", "dropped", "plain"}));
    // The cast gives null unless the registry kept the very object the hook made, so this also
    // shows that the record was not copied into a plain base object.
    const auto *counted = dynamic_cast<const CHookedSpecialEvents::SCounted *>(events.FindEventByID("c"));
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->extra, 7);
    EXPECT_EQ(events.FindEventByID("d"), nullptr);
    // Three entries were loaded but the dropped one has no record, which leaves two.
    EXPECT_EQ(events.GetEventCount(), 2u);
    // A change to the dropped entry still counts for its type.
    EXPECT_EQ(events.LoadSpecialEventList(RegistryList(RegistryEntry("counted", "c") + "," +
                                                       RegistryEntry("dropped", "d2") + "," +
                                                       RegistryEntry("plain", "p"))),
              (tTypes {"dropped"}));
}
} // namespace SpecialEventsTestDetail
