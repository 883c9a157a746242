/*
 * Loads lists of special events from JSON text and checks the typed records, look-ups and side
 * effects that follow. EventsValue and Entry build the input, LoadSpecialEventList turns it into
 * records and returns the types that changed, and Only fetches the single record of a type. Later
 * tests cover reloading, bad entries, address filtering, time windows, token awards and the
 * spotlight cache. The allowed hosts, the analytics sink and the spotlight cache are reached
 * without an events object, so the tests that set them must clear them or see them emptied.
 */
#include "Game/Definitions/Data/VornSpecialEvents.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace SpecialEventsTableTestDetail
{
// The "events" value of a list of entries, each "type", "id", start and end around time 100, and metadata.
json_spirit::mValue EventsValue(const std::string &entries)
{
    // The entries come joined by commas and without brackets, so an empty string gives an empty
    // array. Text that does not parse is reported as a failure, but a value is still returned.
    json_spirit::mValue value;
    EXPECT_TRUE(json_spirit::read("[" + entries + "]", value)) << entries;
    return value;
}

std::string Entry(const std::string &type, const std::string &id, const std::string &metadata, int start = 50,
                  int end = 150)
{
    // The type and id are pasted in without escaping, and metadata must already be JSON text. The
    // default window of 50 to 150 makes an entry active at time 100.
    return R"({"type": ")" + type + R"(", "id": ")" + id + R"(", "start": )" + std::to_string(start) +
           R"(, "end": )" + std::to_string(end) + R"(, "rewards": [], "metadata": )" + metadata + "}";
}

template <typename tRecord>
const tRecord *Only(CVornSpecialEvents &events, const std::string &type)
{
    const std::vector<CSpecialEvents::SpecialEvent *> found = events.GetEventsOfType(type);
    EXPECT_EQ(found.size(), 1u) << type;
    // The result is null both when nothing was found and when the record has another class, so one
    // null check in the caller covers both. The pointer is to be used only while the events object
    // lives and its list is not replaced.
    return found.empty() ? nullptr : dynamic_cast<const tRecord *>(found.front());
}

TEST(SpecialEventsTable, EachKindReadsItsMetadata)
{
    // The record classes have different fields, so each row brings its own check function instead
    // of a table of expected values.
    struct Case
    {
        const char *name;
        std::string type;
        std::string metadata;
        std::function<void(CVornSpecialEvents &)> check;
    };
    using Room = CVornSpecialEvents::LimitedTimeRoomEvent;
    const Case cases[] = {
        {"a multiplier without keys", "zwqy_multiplierEnergy", "{}",
         [](CVornSpecialEvents &events) {
             // With empty metadata the record still loads with neutral values: a factor of 1, no
             // product restriction, no popup, and the duration shown.
             const auto *event = Only<CVornSpecialEvents::MultiplierEvent>(events, "zwqy_multiplierEnergy");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->multiplier, 1);
             EXPECT_TRUE(event->specificProductIDs.empty());
             EXPECT_FALSE(event->showPopup);
             EXPECT_TRUE(event->ShowEventDuration);
         }},
        {"five team members keep three, the rules end with the team", Room::kType,
         R"({"raziriTeam": {"E": true, "D": true, "C": true, "B": true, "A": true}, "additionalRules": {}})",
         [](CVornSpecialEvents &events) {
             // The input names the team from E down to A, yet the three kept are the first in
             // sorted order, A, B and C. The empty additionalRules object is enough for the
             // "RaziriTeam" rule to be added.
             const auto *event = Only<Room>(events, Room::kType);
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->raziriTeam, (std::set<std::string> {"A", "B", "C"}));
             EXPECT_EQ(event->additionalRules, (std::vector<std::string> {"RaziriTeam"}));
         }},
        {"a team without rules adds no rule", Room::kType, R"({"raziriTeam": {"A": true}})",
         [](CVornSpecialEvents &events) {
             // The team alone does not bring in its rule: the additionalRules key has to be
             // present, even if it is empty.
             const auto *event = Only<Room>(events, Room::kType);
             ASSERT_NE(event, nullptr);
             EXPECT_TRUE(event->additionalRules.empty());
         }},
        {"forced powers in category order, padded", Room::kType,
         R"({"forcedPower_Track": "A", "forcedPower_Tower": "NONE", "forcedPower_Zorb": "B"})",
         [](CVornSpecialEvents &events) {
             // The order follows the category and not the input. Tower is "NONE" and takes no
             // slot, Track gives "A", Zorb gives "B", and "BLANK" fills the list up to three.
             const auto *event = Only<Room>(events, Room::kType);
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->forcedPowers, (std::vector<std::string> {"A", "B", "BLANK"}));
         }},
        {"rules sorted, prefixes removed", Room::kType,
         R"({"additionalRules": {"002_X": true, "001_Y": true, "003_Z": false, "01_W": true}})",
         [](CVornSpecialEvents &events) {
             // Rules are sorted by their full key before the first four characters are cut:
             // "001_Y" gives "Y" and "002_X" gives "X". "01_W" sorts after them and has only four
             // characters, so an empty rule remains. "003_Z" is false and is left out.
             const auto *event = Only<Room>(events, Room::kType);
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->additionalRules, (std::vector<std::string> {"Y", "X", ""}));
         }},
        {"AUTO becomes the room", Room::kType, R"({"EventActionInfo": "AUTO", "roomID": "R1"})",
         [](CVornSpecialEvents &events) {
             const auto *event = Only<Room>(events, Room::kType);
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->EventActionInfo, "R1");
         }},
        {"auto in lower case stays", Room::kType, R"({"EventActionInfo": "auto", "roomID": "R1"})",
         [](CVornSpecialEvents &events) {
             // The match on "AUTO" is case-sensitive, so any other spelling would be kept as
             // literal action info.
             const auto *event = Only<Room>(events, Room::kType);
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->EventActionInfo, "auto");
         }},
        {"a store sale names its item", "zwqy_storeItemIAPSale", R"({"EventActionInfo": "shop", "storeID": "X"})",
         [](CVornSpecialEvents &events) {
             // The action info is joined with a colon and the store id: "shop" and "X" give
             // "shop:X".
             const auto *event = Only<CVornSpecialEvents::StoreItemIAPSaleEvent>(events, "zwqy_storeItemIAPSale");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->EventActionInfo, "shop:X");
         }},
        {"a limited item without action info starts with the colon", "zwqy_limitedStoreItem", R"({"storeID": "X"})",
         [](CVornSpecialEvents &events) {
             // The colon is added even when there is nothing in front of it, so code that splits
             // this text must accept an empty first part.
             const auto *event =
                 Only<CVornSpecialEvents::LimitedTimeStoreItemEvent>(events, "zwqy_limitedStoreItem");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->EventActionInfo, ":X");
         }},
        {"a purchase sale's AUTO becomes its focus", "zwqy_IAPSale",
         R"({"EventActionInfo": "AUTO", "focusID": "P", "productIDs": {"P": true, "Q": false}})",
         [](CVornSpecialEvents &events) {
             // Here "AUTO" is replaced by focusID, where the room event uses roomID. Only products
             // marked true enter the set, so "Q" is dropped.
             const auto *event = Only<CVornSpecialEvents::IAPSaleEvent>(events, "zwqy_IAPSale");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->EventActionInfo, "P");
             EXPECT_EQ(event->productIDs, (std::set<std::string> {"P"}));
         }},
        {"challenge values in range stay", "zwqy_razirichallenge",
         R"({"reward": 50000, "profInitialLives": 100000000, "difficulty": "Expert"})",
         [](CVornSpecialEvents &events) {
             // A reward of 50000 is still accepted, while the next row shows 50001 refused.
             // playerInitialLives is not given and takes 150, and "Expert" maps to difficulty 1.
             const auto *event = Only<CVornSpecialEvents::QXRaziriChallenge>(events, "zwqy_razirichallenge");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->reward, 50000);
             EXPECT_EQ(event->profInitialLives, 100000000);
             EXPECT_EQ(event->playerInitialLives, 150);
             EXPECT_EQ(event->difficulty, 1);
         }},
        {"challenge values out of range take their defaults", "zwqy_razirichallenge",
         R"({"reward": 50001, "playerInitialLives": 0, "profInitialLives": -5})",
         [](CVornSpecialEvents &events) {
             // Values out of range are replaced by the default and not clamped to the nearest
             // limit: 50001 becomes 1000, not 50000. Zero lives count as out of range too. The
             // missing difficulty gives 2.
             const auto *event = Only<CVornSpecialEvents::QXRaziriChallenge>(events, "zwqy_razirichallenge");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->reward, 1000);
             EXPECT_EQ(event->playerInitialLives, 150);
             EXPECT_EQ(event->profInitialLives, 1000);
             EXPECT_EQ(event->difficulty, 2);
         }},
        {"a negative reward takes its default", "zwqy_razirichallenge", R"({"reward": -5})",
         [](CVornSpecialEvents &events) {
             const auto *event = Only<CVornSpecialEvents::QXRaziriChallenge>(events, "zwqy_razirichallenge");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->reward, 1000);
         }},
        {"a ladder season keeps its banding as text", "zwqy_ladderSeason",
         R"({"SeasonName": "S", "Banding": [{"top": 1}]})",
         [](CVornSpecialEvents &events) {
             // The array is written back as compact JSON, so the space after the colon in the
             // input is gone. Comparing it with the raw input text would fail.
             const auto *event = Only<CVornSpecialEvents::LadderSeasonEvent>(events, "zwqy_ladderSeason");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->Banding, R"([{"top":1}])");
         }},
        {"an outage text with another conversion keeps the default", "zwqy_leaderboardOutage",
         R"({"buttonDisplayString": "Back %d in %s", "screenDisplayString": "Soon: %s"})",
         [](CVornSpecialEvents &events) {
             // These texts are format strings for one "%s". The extra "%d" makes the button text
             // fall back to its default, while the screen text, checked separately, is kept.
             const auto *event = Only<CVornSpecialEvents::LeaderboardOutageEvent>(events, "zwqy_leaderboardOutage");
             ASSERT_NE(event, nullptr);
             EXPECT_EQ(event->buttonDisplayString, "Resumes in %s");
             EXPECT_EQ(event->screenDisplayString, "Soon: %s");
         }},
        {"gift medallions and unknown types stay plain records", "zwqy_giftMedallions", R"({"noOfMedallions": 5})",
         [](CVornSpecialEvents &events) {
             // The record is a plain SpecialEvent and not a VornSpecialEvent, so its values have
             // to be read from the raw metadata.
             const std::vector<CSpecialEvents::SpecialEvent *> found = events.GetEventsOfType("zwqy_giftMedallions");
             ASSERT_EQ(found.size(), 1u);
             EXPECT_EQ(dynamic_cast<CVornSpecialEvents::VornSpecialEvent *>(found[0]), nullptr);
             EXPECT_EQ(found[0]->metadata.at("noOfMedallions").get_int(), 5);
         }},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A new object for each row means the list is always a first load, so its one type must be
        // reported as changed.
        CVornSpecialEvents events;
        CLogCapture log;
        const std::set<std::string> changed =
            events.LoadSpecialEventList(EventsValue(Entry(entry.type, "e1", entry.metadata)));
        EXPECT_EQ(changed, (std::set<std::string> {entry.type}));
        entry.check(events);
    }
}

TEST(SpecialEventsTable, AnUnchangedListChangesNothingAndKeepsItsRecords)
{
    CVornSpecialEvents events;
    const json_spirit::mValue list = EventsValue(Entry("zwqy_welcome", "w", "{}") + "," +
                                                 Entry("zwqy_multiplierMedallions", "m", R"({"multiplier": 2})"));
    EXPECT_EQ(events.LoadSpecialEventList(list),
              (std::set<std::string> {"zwqy_welcome", "zwqy_multiplierMedallions"}));
    const CSpecialEvents::SpecialEvent *welcome = events.FindEventByID("w");
    ASSERT_NE(welcome, nullptr);
    // Loading an equal list reports no change and keeps the same record objects, so pointers held
    // by callers stay usable. The comparison below is of addresses, not of contents.
    EXPECT_TRUE(events.LoadSpecialEventList(list).empty());
    EXPECT_EQ(events.FindEventByID("w"), welcome);

    // Only the type whose entries changed is reported, also one that went away.
    const json_spirit::mValue changed = EventsValue(Entry("zwqy_welcome", "w", "{}") + "," +
                                                    Entry("zwqy_info", "i", "{}"));
    EXPECT_EQ(events.LoadSpecialEventList(changed),
              (std::set<std::string> {"zwqy_multiplierMedallions", "zwqy_info"}));
}

TEST(SpecialEventsTable, BadEntriesAreLoggedAndSkippedAndTheRestLoads)
{
    CVornSpecialEvents events;
    CLogCapture log;
    // This entry is complete except for its id. The other bad ones are a text where rankRequired
    // needs another type, and a bare 7 that is not an object.
    const std::string missingId = R"({"type": "zwqy_info", "start": 1, "end": 2, "rewards": [], "metadata": {}})";
    const json_spirit::mValue list =
        EventsValue(missingId + "," + Entry("zwqy_info", "typed", R"({"rankRequired": "high"})") + "," +
                    Entry("zwqy_info", "ok", R"({"imagePath": "../x", "imageFileName": "pic.png",
                        "texturesToLoad": ["a", "/etc/b"]})") + ", 7");
    events.LoadSpecialEventList(list);
    EXPECT_EQ(events.GetEventCount(), 1u);
    // Three entries are unusable, but only two of these log lines are expected. The third good
    // entry must load although bad ones stand on both sides of it.
    EXPECT_EQ(log.Count("Special event not read"), 2u);
    EXPECT_EQ(log.Count("\"imagePath\" is not a plain name"), 1u);
    const auto *info = dynamic_cast<const CVornSpecialEvents::InfoEvent *>(events.FindEventByID("ok"));
    ASSERT_NE(info, nullptr);
    // A bad path inside a good entry costs only that value: "../x" becomes empty and "/etc/b"
    // leaves the texture list, while the file name and "a" are kept.
    EXPECT_EQ(info->imagePath, "");
    EXPECT_EQ(info->imageFileName, "pic.png");
    EXPECT_EQ(info->texturesToLoad, (std::vector<std::string> {"a"}));

    // A value that is not an array empties the list; the same list sent again loads again.
    EXPECT_EQ(events.LoadSpecialEventList(json_spirit::mValue(3)), (std::set<std::string> {"zwqy_info"}));
    EXPECT_EQ(events.GetEventCount(), 0u);
    // The emptied list must not be compared with the one loaded before it. If the earlier list
    // were still remembered, this call would find no change and leave the count at 0.
    events.LoadSpecialEventList(list);
    EXPECT_EQ(events.GetEventCount(), 1u);
}

TEST(SpecialEventsTable, AddressesAreKeptOnlyOnAllowedHosts)
{
    // The host list is static and applies while entries are being loaded, so it has to be set
    // before LoadSpecialEventList. The call at the end empties it for later tests.
    CVornSpecialEvents::SetAllowedURLHosts({"cdn.example.test"});
    struct Case
    {
        const char *url;
        bool kept;
    };
    // Only https on the exact host with no port is kept. In the fourth address the part before "@"
    // is user information, so the real host is evil.test. A host without a path is accepted.
    const Case cases[] = {
        {"https://cdn.example.test/a.png", true},   {"http://cdn.example.test/a.png", false},
        {"https://evil.test/a.png", false},         {"https://cdn.example.test@evil.test/a", false},
        {"https://cdn.example.test:8443/a", false}, {"https://cdn.example.test", true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.url);
        CVornSpecialEvents events;
        CLogCapture log;
        events.LoadSpecialEventList(EventsValue(
            Entry("zwqy_welcome", "w", std::string(R"({"imageURL": ")") + entry.url + R"(", "targeturl": ")" +
                                           entry.url + R"("})")));
        const auto *welcome = Only<CVornSpecialEvents::WelcomeEvent>(events, "zwqy_welcome");
        ASSERT_NE(welcome, nullptr);
        // A refused address leaves the field empty but does not discard the record, and both
        // address fields follow the same rule.
        EXPECT_EQ(welcome->imageURL.empty(), !entry.kept);
        EXPECT_EQ(welcome->targeturl.empty(), !entry.kept);
        EXPECT_EQ(log.Text().find(entry.url), std::string::npos) << "a refused address is not logged";
    }
    CVornSpecialEvents::SetAllowedURLHosts({});
}

TEST(SpecialEventsTable, LookUpsByTimeFollowTheStartOrder)
{
    CVornSpecialEvents events;
    // The entries are listed out of start order on purpose. At time 100 both "late" (80 to 200)
    // and "early" (60 to 120) are active, and "early" is returned because it starts first.
    events.LoadSpecialEventList(EventsValue(Entry("zwqy_info", "late", "{}", 80, 200) + "," +
                                            Entry("zwqy_info", "early", "{}", 60, 120) + "," +
                                            Entry("zwqy_info", "past", "{}", 10, 20) + "," +
                                            Entry("zwqy_info", "next", "{}", 300, 400)));
    ASSERT_NE(events.FindActiveEvent("zwqy_info", 100), nullptr);
    EXPECT_EQ(events.FindActiveEvent("zwqy_info", 100)->id, "early");
    EXPECT_EQ(events.GetActiveEvents("zwqy_info", 100).size(), 2u);
    EXPECT_TRUE(events.IsEventActive("zwqy_info", 120));
    // Time 250 lies in the gap between the end of "late" at 200 and the start of "next" at 300.
    EXPECT_FALSE(events.IsEventActive("zwqy_info", 250));
    EXPECT_EQ(events.FindUpcomingEvent("zwqy_info", 100)->id, "next");
    // At 130 both "past" and "early" are over, and "early" wins because its end at 120 is the more
    // recent. "late" is still running and does not count.
    EXPECT_EQ(events.FindLastEndedEvent("zwqy_info", 130)->id, "early");
    EXPECT_EQ(events.GetStartedEvents("zwqy_info", 80).size(), 2u);
    EXPECT_EQ(events.FindActiveEventByID("late", 100)->id, "late");
    // One step after its end at 200 the event is no longer active, although its record is still in
    // the list.
    EXPECT_EQ(events.FindActiveEventByID("late", 201), nullptr);
    EXPECT_EQ(events.FindEventByID("none"), nullptr);
}

TEST(SpecialEventsTable, OpenTokensTakeTheLargestFactorOfTheRoom)
{
    CVornSpecialEvents events;
    // Factors are not multiplied together. For R1 the candidates are 2 and 3, so 10 tokens become
    // 30. The factor 9 belongs to R2 only, and a room marked false does not count.
    events.LoadSpecialEventList(EventsValue(
        Entry("zwqy_multiplierOpenTokens", "t2", R"({"multiplier": 2, "rooms": {"R1": true}})") + "," +
        Entry("zwqy_multiplierOpenTokens", "t3", R"({"multiplier": 3, "rooms": {"R1": true, "R2": false}})") + "," +
        Entry("zwqy_multiplierOpenTokens", "t9", R"({"multiplier": 9, "rooms": {"R2": true}})")));
    std::vector<std::string> sent;
    // The sink keeps a reference to the local list, so it must be removed before that list goes
    // out of scope. The last line of the test does this.
    QFAnalytics::Instance()->SetEventSink([&sent](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        sent.push_back(event.GetName());
    });
    CBankData bank(false);
    // No web API here: the changes stay pending.
    bank.SetModule(nullptr);
    // AwardOpenTokens is static and is given no event list, so it depends on the loaded events
    // object still being alive.
    CVornSpecialEvents::AwardOpenTokens(10, "R1", "ingame", &bank, 100);
    EXPECT_EQ(bank.GetCurrency("QX_OPEN", "Tokens"), 30);
    // Without a room none of the factors apply, and exactly 10 is added: 30 becomes 40.
    CVornSpecialEvents::AwardOpenTokens(10, "", "lbreward", &bank, 100);
    EXPECT_EQ(bank.GetCurrency("QX_OPEN", "Tokens"), 40);
    // Outside the events' window the factor is 1; nothing for a result that is not positive.
    CVornSpecialEvents::AwardOpenTokens(10, "R1", "ingame", &bank, 500);
    CVornSpecialEvents::AwardOpenTokens(0, "R1", "ingame", &bank, 100);
    EXPECT_EQ(bank.GetCurrency("QX_OPEN", "Tokens"), 50);
    // Four awards were requested, but the one of 0 sends no event, so three names are recorded.
    EXPECT_EQ(sent, (std::vector<std::string> {"CurrencyAdd", "CurrencyAdd", "CurrencyAdd"}));
    QFAnalytics::Instance()->SetEventSink(nullptr);
}
} // namespace SpecialEventsTableTestDetail

namespace SpecialEventsTableTestDetail
{
TEST(SpecialEventsTable, SpotlightOverridesAndTheirCache)
{
    {
        // The inner block ends the life of this object before the last check, which expects the
        // cache to be empty once the owner of its records is gone.
        CVornSpecialEvents events;
        events.LoadSpecialEventList(EventsValue(
            Entry("zwqy_battleCardSpotlight", "none", R"({"cardID": "C1", "Type": "DefaultUnlock", "Count": 9})",
                  10, 20) +
            "," + Entry("zwqy_battleCardSpotlight", "some", R"({"cardID": "C2", "Count": 0, "SpotlightCount": 2})",
                        30, 200) +
            "," + Entry("zwqy_battleCardSpotlight", "later", R"({"cardID": "C3"})", 500, 600)));
        SWinUnlockRequirements requirements;
        requirements.gameType = 1;
        requirements.count = 7;
        requirements.spotlightCount = 5;
        const auto *none = dynamic_cast<const IBattleCardSpotlight *>(events.FindEventByID("none"));
        ASSERT_NE(none, nullptr);
        // The type "DefaultUnlock" turns the override off as a whole: Count is 9 in the entry, yet
        // all three preset values stay.
        none->ApplyUnlockOverride(requirements);
        EXPECT_EQ(requirements.gameType, 1);
        EXPECT_EQ(requirements.count, 7);
        EXPECT_EQ(requirements.spotlightCount, 5);
        const auto *some = dynamic_cast<const IBattleCardSpotlight *>(events.FindEventByID("some"));
        ASSERT_NE(some, nullptr);
        EXPECT_EQ(some->GetCardID(), "C2");
        // A Count of 0 means no override, so 7 stays, while SpotlightCount replaces 5 with 2. The
        // entry has no Type, which sets gameType to 3 and leaves typeName empty.
        some->ApplyUnlockOverride(requirements);
        EXPECT_EQ(requirements.count, 7);
        EXPECT_EQ(requirements.spotlightCount, 2);
        EXPECT_EQ(requirements.gameType, 3);
        EXPECT_EQ(requirements.typeName, "");

        // The ended one stays; the one not started yet is not there.
        CVornSpecialEvents::RefreshSpotlightCache(100);
        // At 100 "none" has ended, "some" is running and "later" has not started, which leaves
        // two. C1 comes first, as its event starts at 10 and the other at 30.
        ASSERT_EQ(CVornSpecialEvents::GetSpotlightCache().size(), 2u);
        EXPECT_EQ(CVornSpecialEvents::GetSpotlightCache()[0]->cardID, "C1");
        // A new list drops the pointers at once.
        events.LoadSpecialEventList(EventsValue(""));
        EXPECT_TRUE(CVornSpecialEvents::GetSpotlightCache().empty());
        events.LoadSpecialEventList(EventsValue(Entry("zwqy_battleCardSpotlight", "x", R"({"cardID": "C9"})")));
        // The cache holds pointers to records, so it is filled again from the new list. The entry
        // uses the default window of 50 to 150 and is therefore included at 100.
        CVornSpecialEvents::RefreshSpotlightCache(100);
        EXPECT_EQ(CVornSpecialEvents::GetSpotlightCache().size(), 1u);
    }
    EXPECT_TRUE(CVornSpecialEvents::GetSpotlightCache().empty());
}
} // namespace SpecialEventsTableTestDetail
