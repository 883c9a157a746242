/*
 * Drives C_AdHandler through tables of cases and short sequences, checking when it prompts, how it
 * reads its settings and how it turns special events into popup data. Most tests build the handler
 * without a bundle and pass in the profile and the time, so no clock is involved. The event tests
 * parse JSON, let a CVornSpecialEvents registry make the event, and give that event to the static
 * builders. One test joins the pieces with a loaded event list, a bundle and an observer of popup
 * requests. The allowed URL hosts are set on the registry class itself, so tests that set them
 * also empty them.
 */
#include "Game/App/AdHandler.h"

#include "Events/Observer.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/EventInfoPopup.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "servers/GameDocuments.h"
#include "Support/GameBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AdHandlerTestDetail
{
// Used both as the pack for sale and as the key of the profile's owned and seen records; the cases
// mean something only while these agree.
constexpr const char *kPack = "ClubStarterPackMobile";
// In seconds, while kNow further down is the same moment in milliseconds.
constexpr std::int64_t kFirstSeen = 1800000000;
// Seven days in seconds, the time the pack stays on offer after it was first seen.
constexpr std::int64_t kWindow = 604800;
} // namespace AdHandlerTestDetail
using namespace AdHandlerTestDetail;

// Two separate occasions are covered. The first prompt needs a battle score of at least 40 and no
// initial sighting. The second needs a recorded first sighting and a remaining time of at most
// 86400 but more than 120 seconds, with the last-day prompt not yet shown. A pack that is not for
// sale, a clock that is not synced or a pack already owned rules out the first prompt whatever the
// score.
TEST(AdHandler, TheStarterPackIsPromptedOnceAtTheScoreAndOnceOnItsLastDay)
{
    struct SCase
    {
        const char *what;
        const char *forSale;
        bool synced;
        bool owned;
        std::uint64_t score;
        bool seenInitial;
        bool seenLastDay;
        // Zero is the value for a pack whose offer time was never recorded; a pack already seen
        // then gets no last-day prompt.
        std::int64_t firstSeen;
        // Seconds left of the window, from which the loop works out the current time.
        std::int64_t remaining;
        bool prompted;
    };
    const SCase cases[] = {
        {"nothing for sale", "", true, false, 40, false, false, 0, 0, false},
        {"time not synced", kPack, false, false, 40, false, false, 0, 0, false},
        {"owned", kPack, true, true, 40, false, false, 0, 0, false},
        {"score 39", kPack, true, false, 39, false, false, 0, 0, false},
        {"score 40", kPack, true, false, 40, false, false, 0, 0, true},
        {"seen, never timed", kPack, true, false, 40, true, false, 0, 0, false},
        {"a day and a second left", kPack, true, false, 40, true, false, kFirstSeen, 86401, false},
        {"a day left", kPack, true, false, 40, true, false, kFirstSeen, 86400, true},
        {"121 seconds left", kPack, true, false, 40, true, false, kFirstSeen, 121, true},
        {"two minutes left", kPack, true, false, 40, true, false, kFirstSeen, 120, false},
        {"last day already shown", kPack, true, false, 40, true, true, kFirstSeen, 3600, false},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        C_AdHandler ads(nullptr);
        ads.SetStarterPackForSale(c.forSale);
        CPlayerProfileV1 profile;
        profile.AddBattleScore(c.score, "test");
        profile.SetPremium(kPack, c.owned);
        profile.SetOfferSeenInitial(kPack, c.seenInitial);
        profile.SetOfferSeen24HRemain(kPack, c.seenLastDay);
        profile.SetTimeLimitItemFirstSeen(kPack, static_cast<std::uint64_t>(c.firstSeen));
        // Turns the time left into a clock reading. For "a day left" this is 1800000000 + 604800 -
        // 86400 = 1800518400, the first second at which the last-day prompt is due; one second
        // earlier leaves 86401 and gives no prompt.
        const std::int64_t now = c.firstSeen + kWindow - c.remaining;
        EXPECT_EQ(ads.CheckStarterPackPrompt(&profile, c.synced, now), c.prompted);
        if (c.prompted)
        {
            // The check is not a mere question: answering true also writes to the profile. In the
            // "score 40" row the initial mark goes from false to true here, while in the last-day
            // rows it was set beforehand.
            EXPECT_TRUE(profile.HasSeenOfferInitial(kPack));
            // A second check at the same moment offers nothing again.
            EXPECT_FALSE(ads.CheckStarterPackPrompt(&profile, c.synced, now));
        }
    }
    // A null profile is answered with false instead of being read.
    EXPECT_FALSE(C_AdHandler(nullptr).CheckStarterPackPrompt(nullptr, true, 0));
}

namespace AdHandlerTestDetail
{
// In milliseconds, as the offerwall state and the event times expect.
constexpr std::int64_t kNow = 1800000000000;
constexpr std::int64_t kMinute = 60000;
} // namespace AdHandlerTestDetail

// Each row that is not due breaks one condition while the others hold, so a failure points at a
// single rule. The score bound is inclusive (20 passes, 19 does not), whereas the count and the
// interval are strict: three prompts shown is already too many, and 60 minutes is still too soon.
// The first prompt is due with zero minutes passed, because the interval counts only once
// something has been shown.
TEST(AdHandler, TheOfferwallPromptIsDueByTheMenuTheProviderTheScoreTheCountAndTheInterval)
{
    // A score of 20, at most three prompts, and more than 60 minutes between them.
    const C_AdHandler::SOfferwallPromptRules rules {20, 3, 60};
    struct SCase
    {
        const char *what;
        bool menuOpen;
        bool providerReady;
        std::uint64_t score;
        std::int32_t shown;
        std::int64_t minutesSinceLast;
        bool due;
    };
    const SCase cases[] = {
        {"menu not open", false, true, 20, 0, 0, false},
        {"provider not ready", true, false, 20, 0, 0, false},
        {"score below", true, true, 19, 0, 0, false},
        {"first prompt", true, true, 20, 0, 0, true},
        {"count at the most", true, true, 500, 3, 6000, false},
        {"too soon", true, true, 20, 1, 30, false},
        {"exactly the interval", true, true, 20, 1, 60, false},
        {"after the interval", true, true, 20, 2, 61, true},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        C_AdHandler::SOfferwallPromptState state;
        state.menuOpen = c.menuOpen;
        state.providerReady = c.providerReady;
        state.battleScore = c.score;
        state.promptsShown = c.shown;
        // The state holds the moment of the last prompt, not the time since. For 61 minutes this
        // is kNow - 3660000, which is 60000 ms past the interval and therefore due.
        state.lastPromptMS = static_cast<std::uint64_t>(kNow - c.minutesSinceLast * kMinute);
        state.nowMS = kNow;
        // The decision is static and takes all it needs from the rules and the state, so no
        // handler is made here.
        EXPECT_EQ(C_AdHandler::IsOfferwallPromptDue(rules, state), c.due);
    }
}

// Reading is all or nothing. Keys that are absent keep their defaults of 20, 3 and 60, but one
// value of the wrong type or below zero refuses the whole section: in the last row minVornCore is
// a valid 1 and still stays 20, because the count beside it is -1.
TEST(AdHandler, TheOfferwallRulesAreReadFromTheAdManagerSettingsAndABadValueKeepsThem)
{
    struct SCase
    {
        const char *what;
        const char *section;
        // The return value tells whether the section was taken over; a section without
        // offerwallPrompt also gives false.
        bool read;
        std::uint64_t minVornCore;
        std::int32_t most;
        std::int32_t minutes;
    };
    // The JSON key maxNumPromts fills the member maxNumPrompts. The spellings differ, so a search
    // for one misses the other.
    const SCase cases[] = {
        {"all three", R"({"offerwallPrompt":{"minVornCore":5,"maxNumPromts":2,"minutesBetweenPrompts":30}})", true,
         5, 2, 30},
        {"one of them", R"({"offerwallPrompt":{"maxNumPromts":7}})", true, 20, 7, 60},
        {"no prompt section", R"({"endGameTiming":3})", false, 20, 3, 60},
        {"a text", R"({"offerwallPrompt":{"minVornCore":"many"}})", false, 20, 3, 60},
        {"a negative count", R"({"offerwallPrompt":{"maxNumPromts":-1,"minVornCore":1}})", false, 20, 3, 60},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        json_spirit::mValue section;
        ASSERT_TRUE(json_spirit::read(c.section, section));
        // A new handler for each row, so that values read in one row can't pass for defaults in
        // the next.
        C_AdHandler ads(nullptr);
        EXPECT_EQ(ads.ReadSettings(section.get_obj()), c.read);
        EXPECT_EQ(ads.GetOfferwallPromptRules().minVornCore, c.minVornCore);
        EXPECT_EQ(ads.GetOfferwallPromptRules().maxNumPrompts, c.most);
        EXPECT_EQ(ads.GetOfferwallPromptRules().minutesBetweenPrompts, c.minutes);
    }
}

// Whether an event gets a popup depends on its type and its metadata. A sale is announced with
// empty metadata, an arena only when showPopup is true, and a generic panel event not at all. The
// texts have an order of preference as well: titleStr replaces the built-in title of a multiplier,
// and subtitleOverride replaces the event's description for an arena.
TEST(AdHandler, AnEventsInformationIsBuiltForMultipliersSalesArenasAndInformationThatAskForIt)
{
    struct SCase
    {
        const char *type;
        const char *metadata;
        bool built;
        const char *title;
        const char *text;
    };
    const SCase cases[] = {
        {"zwqy_multiplierMedallions", R"({"showPopup":true})", true, "DOUBLE MEDALLIONS", "told"},
        {"zwqy_multiplierEnergy", R"({"showPopup":true,"titleStr":"ENERGY X2"})", true, "ENERGY X2", "told"},
        {"zwqy_multiplierAdRewards", R"({})", false, "", ""},
        {"zwqy_IAPSale", R"({})", true, "SALE!", "told"},
        {"zwqy_limitedTimeArena", R"({"roomID":"Gold","showPopup":true,"subtitleOverride":"Gold for a day"})", true,
         "BATTLE ARENA OPEN", "Gold for a day"},
        {"zwqy_limitedTimeArena", R"({"roomID":"Gold","showPopup":true})", true, "BATTLE ARENA OPEN", "told"},
        {"zwqy_limitedTimeArena", R"({"roomID":"Gold"})", false, "", ""},
        {"zwqy_info", R"({"titleStr":"NEWS","messageStr":"A new map!"})", true, "NEWS", "A new map!"},
        {"zwqy_genericEventPanel", R"({})", false, "", ""},
    };
    CVornSpecialEvents registry;
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.metadata);
        json_spirit::mValue entry;
        // Every entry carries the description "told", so a row expecting that word shows that the
        // text fell back to the description. The metadata is spliced in as raw JSON and has to be
        // a complete object.
        ASSERT_TRUE(json_spirit::read(std::string(R"({"type":")") + c.type +
                                          R"(","id":"e1","start":0,"end":10,"rewards":[],"description":"told",)" +
                                          R"("metadata":)" + c.metadata + "}",
                                      entry));
        const std::unique_ptr<CSpecialEvents::SpecialEvent> event = registry.CreateEvent(c.type, entry.get_obj());
        ASSERT_NE(event, nullptr);
        SEventInfoPopupData data;
        // The data is an out parameter and is looked at only after a true answer; the loop skips
        // the rest of the row otherwise.
        EXPECT_EQ(C_AdHandler::BuildEventInfoData(*event, data), c.built);
        if (!c.built)
            continue;
        EXPECT_EQ(data.sTitle, c.title);
        EXPECT_EQ(data.sText, c.text);
        EXPECT_EQ(data.sEventType, c.type);
        EXPECT_EQ(data.sEventID, "e1");
        // Only the presence of a background is checked here, since its name depends on whether the
        // event brings a picture.
        EXPECT_FALSE(data.sBackgroundFile.empty());
    }
    // An arena served without a text of its own is still announced in words.
    json_spirit::mValue silent;
    ASSERT_TRUE(json_spirit::read(R"({"type":"zwqy_limitedTimeArena","id":"e2","start":0,"end":10,"rewards":[],)"
                                  R"("metadata":{"roomID":"Gold","showPopup":true}})",
                                  silent));
    const std::unique_ptr<CSpecialEvents::SpecialEvent> arena =
        registry.CreateEvent("zwqy_limitedTimeArena", silent.get_obj());
    ASSERT_NE(arena, nullptr);
    SEventInfoPopupData data;
    ASSERT_TRUE(C_AdHandler::BuildEventInfoData(*arena, data));
    EXPECT_EQ(data.sTitle, "BATTLE ARENA OPEN");
    EXPECT_EQ(data.sText, "A limited time battle arena is open!");
}

// The first half checks the rank an event asks for, the second the choice of popup layout.
TEST(AdHandler, AnInformationEventAsksForItsRankAndAPictureTakesTheBoxWithRoomForIt)
{
    struct SCase
    {
        const char *type;
        const char *metadata;
        std::uint64_t battleScore;
        bool meets;
    };
    // The bound is inclusive: with 300 required, 299 fails and 300 passes. A missing, zero or
    // negative rank asks for nothing. The -5 row matters because battle scores are unsigned:
    // converted to that type, -5 would become a huge number that a score of 0 could not meet.
    const SCase cases[] = {
        {"zwqy_info", R"({"titleStr":"NEWS"})", 0, true},
        {"zwqy_info", R"({"titleStr":"NEWS","rankRequired":0})", 0, true},
        {"zwqy_info", R"({"titleStr":"NEWS","rankRequired":300})", 299, false},
        {"zwqy_info", R"({"titleStr":"NEWS","rankRequired":300})", 300, true},
        {"zwqy_info", R"({"titleStr":"NEWS","rankRequired":-5})", 0, true},
        // Only information events ask for a rank.
        {"zwqy_IAPSale", R"({"rankRequired":300})", 0, true},
    };
    CVornSpecialEvents registry;
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::string(c.metadata) + " at " + std::to_string(c.battleScore));
        json_spirit::mValue entry;
        ASSERT_TRUE(json_spirit::read(std::string(R"({"type":")") + c.type +
                                          R"(","id":"e1","start":0,"end":10,"rewards":[],"metadata":)" + c.metadata +
                                          "}",
                                      entry));
        const std::unique_ptr<CSpecialEvents::SpecialEvent> event = registry.CreateEvent(c.type, entry.get_obj());
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(C_AdHandler::MeetsEventRank(*event, c.battleScore), c.meets);
    }

    json_spirit::mValue entry;
    ASSERT_TRUE(json_spirit::read(R"({"type":"zwqy_info","id":"e2","start":0,"end":10,"rewards":[],"metadata":)"
                                  R"({"titleStr":"NEWS","imageFileName":"map.json","imagePath":"Pictures"}})",
                                  entry));
    const std::unique_ptr<CSpecialEvents::SpecialEvent> pictured = registry.CreateEvent("zwqy_info", entry.get_obj());
    ASSERT_NE(pictured, nullptr);
    SEventInfoPopupData data;
    ASSERT_TRUE(C_AdHandler::BuildEventInfoData(*pictured, data));
    // Naming a picture in the metadata selects the layout with room for one. The file and its
    // folder are passed on separately, not joined into a path.
    EXPECT_EQ(data.sBackgroundFile, "event_info_popup_withImage.json");
    EXPECT_EQ(data.sImageFile, "map.json");
    EXPECT_EQ(data.sImageFolder, "Pictures");
}

// The second argument of OnGameFinished marks a tutorial. The pending mark is set by a finished
// match and used up by the next idle menu, even if that menu finds nothing to show, so an old
// match can't cause a prompt later.
TEST(AdHandler, OnlyAFinishedMatchOtherThanATutorialLeavesAPromptForTheMenuWhichTakesIt)
{
    C_AdHandler ads(nullptr);
    ads.SetStarterPackForSale("");
    CPlayerProfileV1 profile;
    ads.OnGameFinished(true, true);
    EXPECT_FALSE(ads.IsPromptAfterMatchPending());
    ads.OnGameFinished(false, false);
    EXPECT_TRUE(ads.IsPromptAfterMatchPending());
    ads.OnMenuIdle(&profile, true, kNow);
    EXPECT_FALSE(ads.IsPromptAfterMatchPending());
    // Without a menu or a provider nothing is shown or counted.
    EXPECT_EQ(profile.m_social.AdTrackingData.NOfferwallPrompts, 0);
    // Nor without promotions of another title.
    const QXCrossPromo none(nullptr, nullptr, nullptr, nullptr, "phone");
    // No promotion object and one without promotions are treated alike: false is returned and the
    // profile's counter stays at zero.
    EXPECT_FALSE(ads.ShowCrossPromoPopup(nullptr, &profile, kNow));
    EXPECT_FALSE(ads.ShowCrossPromoPopup(&none, &profile, kNow));
    EXPECT_EQ(profile.m_social.AdTrackingData.NCrossPromo, 0);
}

// Reads the document the server side hands out instead of a made-up section, so a change to it
// that the handler refuses shows up here.
TEST(AdHandler, TheServedSettingsPromptTheOfferwallFromAModestScoreThreeTimesAnHourApart)
{
    json_spirit::mValue document;
    ASSERT_TRUE(json_spirit::read(GameDocuments::kSettings, document));
    // The sections lie two levels deep, under settings.settings. This is a reference into
    // document, which must stay alive while it is used; at() throws on a missing key, which fails
    // the test.
    const json_spirit::mObject &sections = document.get_obj().at("settings").get_obj().at("settings").get_obj();
    C_AdHandler ads(nullptr);
    // The served numbers equal the handler's defaults, so the checks below could pass without
    // anything having been read. The true result is what proves the section was accepted.
    ASSERT_TRUE(ads.ReadSettings(sections.at("adManager").get_obj()));
    EXPECT_EQ(ads.GetOfferwallPromptRules().minVornCore, 20u);
    EXPECT_EQ(ads.GetOfferwallPromptRules().maxNumPrompts, 3);
    EXPECT_EQ(ads.GetOfferwallPromptRules().minutesBetweenPrompts, 60);
}

// A notice needs a message or a usable picture; with neither it is not built. The titles are fixed
// by the type. Information events are turned away here because BuildEventInfoData handles them.
TEST(AdHandler, AWelcomeOrClanMigrationNoticeShowsItsMessageOverItsPictureSixtyAboveItsPlace)
{
    struct SCase
    {
        const char *type;
        const char *metadata;
        bool built;
        const char *title;
        const char *text;
        const char *picture;
        // Always yPos - 60, with a missing yPos counting as 0: 40 gives -20, 100 gives 40, and
        // none gives -60.
        float pictureY;
    };
    // The {{RES}} mark is expected unchanged in the data. A picture on another host is dropped
    // without spoiling the notice, as the elsewhere.example row is still built from its message.
    const SCase cases[] = {
        {"zwqy_welcome", R"({"messageStr":"Hello","imageURL":"https://pictures.example/welcome_{{RES}}.png","yPos":40})", true, "WELCOME!",
         "Hello", "https://pictures.example/welcome_{{RES}}.png", -20.0f},
        {"zwqy_welcome", R"({"imageURL":"https://pictures.example/welcome_{{RES}}.png"})", true, "WELCOME!", "", "https://pictures.example/welcome_{{RES}}.png", -60.0f},
        {"zwqy_welcome", R"({"yPos":40})", false, "", "", "", 0.0f},
        {"zwqy_clanmigration", R"({"messageStr":"Move","imageURL":"https://pictures.example/move.png","yPos":100})", true, "CLANS ARE MOVING",
         "Move", "https://pictures.example/move.png", 40.0f},
        {"zwqy_clanmigration", R"({"messageStr":"Move","imageURL":"https://elsewhere.example/move.png"})", true,
         "CLANS ARE MOVING", "Move", "", -60.0f},
        {"zwqy_info", R"({"titleStr":"NEWS","messageStr":"A new map!"})", false, "", "", "", 0.0f},
    };
    CVornSpecialEvents registry;
    // Only pictures on an allowed host are kept.
    CVornSpecialEvents::SetAllowedURLHosts({"pictures.example"});
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.metadata);
        json_spirit::mValue entry;
        ASSERT_TRUE(json_spirit::read(std::string(R"({"type":")") + c.type +
                                          R"(","id":"n1","start":0,"end":10,"rewards":[],"metadata":)" + c.metadata + "}",
                                      entry));
        const std::unique_ptr<CSpecialEvents::SpecialEvent> event = registry.CreateEvent(c.type, entry.get_obj());
        ASSERT_NE(event, nullptr);
        SEventInfoPopupData data;
        EXPECT_EQ(C_AdHandler::BuildPictureNoticeData(*event, data), c.built);
        if (!c.built)
            continue;
        EXPECT_EQ(data.sTitle, c.title);
        EXPECT_EQ(data.sText, c.text);
        EXPECT_EQ(data.sDownloadedImage, c.picture);
        EXPECT_FLOAT_EQ(data.vImagePos.y, c.pictureY);
        EXPECT_EQ(data.sEventType, c.type);
        EXPECT_EQ(data.sEventID, "n1");
        EXPECT_TRUE(data.sImageFile.empty()) << "no sheet picture besides the fetched one";
    }
    // The host list outlives this registry, so it is emptied for the tests that follow.
    CVornSpecialEvents::SetAllowedURLHosts({});
}

namespace AdHandlerTestDetail
{
// The menu's popup requests as they are sent: the screen and the event the data names.
class CPopupRequests : public CObserver<COpenMenuPopupEvent>
{
public:
    // Subscribing to the bundle's event manager lets the test see requests without any menu screen
    // running.
    explicit CPopupRequests(CEventManager &events) { Subscribe(&events); }
    void HandleEvent(COpenMenuPopupEvent *event, bool &) override
    {
        // Other popups carry other screen data, or none. The cast then gives null and the entry
        // ends in "-", so an unexpected popup appears as a mismatch in the list.
        const auto *data = dynamic_cast<const SEventInfoPopupData *>(event->pScreenData.get());
        requests.push_back(event->sScreenName + " " + (data != nullptr ? data->sEventID : std::string("-")));
    }
    // In the order sent, each as the screen name, one space and the event id.
    std::vector<std::string> requests;
};
} // namespace AdHandlerTestDetail

// After each match the chooser notices the welcome first, then the clan migration, each once per event id (the
// popup records it as seen), before the information of other events; an ended welcome is not noticed.
TEST(AdHandler, EachWelcomeAndMigrationIsNoticedOncePerIdAfterAMatchBeforeOtherEvents)
{
    // Neither the bundle nor the handler is given this registry, yet its events are the ones
    // offered. Being declared first, it is also destroyed last.
    CVornSpecialEvents registry;
    CVornSpecialEvents::SetAllowedURLHosts({"pictures.example"});
    const auto entry = [](const char *type, const char *id, std::int64_t end, const char *metadata) {
        return std::string(R"({"type":")") + type + R"(","id":")" + id + R"(","start":0,"end":)" + std::to_string(end) +
               R"(,"rewards":[],"metadata":)" + metadata + "}";
    };
    // One second after the time passed to the handler, so these events are still running, while
    // welcome-old ended one millisecond before it.
    const std::int64_t open = kNow + 1000;
    // The list order is the reverse of the expected one: information, then migration, then the
    // welcome. The order of the popups must therefore come from the chooser's priorities, not from
    // the position in the list.
    const std::string list = "[" + entry("zwqy_info", "info-1", open, R"({"titleStr":"NEWS","messageStr":"Hi"})") + "," +
                             entry("zwqy_welcome", "welcome-old", kNow - 1, R"({"messageStr":"Old"})") + "," +
                             entry("zwqy_clanmigration", "move-1", open, R"({"messageStr":"Move","imageURL":"https://pictures.example/m.png"})") +
                             "," + entry("zwqy_welcome", "welcome-1", open, R"({"messageStr":"Hi","imageURL":"https://pictures.example/w.png"})") +
                             "]";
    json_spirit::mValue events;
    ASSERT_TRUE(json_spirit::read(list, events));
    registry.LoadSpecialEventList(events);
    CGiftingManager gifting;
    // The bundle refers to the gifting manager without owning it, so that manager is declared
    // before it and outlives it.
    const std::unique_ptr<CGameSystemPointers> bundle = test_bundle::MakeGameBundle(IBasePointers(), gifting);
    CPopupRequests popups(*bundle->m_pEventManager);
    C_AdHandler ads(bundle.get());
    ads.SetStarterPackForSale("");
    CPlayerProfileV1 profile;
    const std::vector<std::string> expected = {"EventInfoPopup welcome-1", "EventInfoPopup move-1",
                                               "EventInfoPopup info-1"};
    // One match gives one popup. The count is asserted before back() is used, as back() on an
    // empty list is undefined.
    for (size_t match = 0; match < expected.size(); ++match)
    {
        ads.OnGameFinished(true, false);
        ads.OnMenuIdle(&profile, true, kNow);
        ASSERT_EQ(popups.requests.size(), match + 1);
        EXPECT_EQ(popups.requests.back(), expected[match]);
        // What the popup does once shown.
        profile.SetEventSeen(popups.requests.back().substr(popups.requests.back().find(' ') + 1), true);
    }
    // A tutorial leaves no prompt for the menu.
    ads.OnGameFinished(true, true);
    ads.OnMenuIdle(&profile, true, kNow);
    EXPECT_EQ(popups.requests.size(), expected.size());
    // Asks for a notice directly, without a pending match, so the false answer comes from the seen
    // marks and not from the tutorial.
    EXPECT_FALSE(ads.ShowPictureNotice(profile, kNow)) << "every notice was seen";
    CVornSpecialEvents::SetAllowedURLHosts({});
}
