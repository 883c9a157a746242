#include "Game/UI/Screens/Menu/MainMenuButtonRules.h"

#include <gtest/gtest.h>

namespace MainMenuButtonRulesTestDetail
{
using namespace MainMenuButtonRules;

// The menu's own check of an address a press hands it (the news panel drops these before they reach it).
TEST(MainMenuButtonRules, OnlyHttpsAddressesOnThePageHostsOpen)
{
    const std::vector<std::string> hosts = {"store.example.test"};
    const struct
    {
        const char *url;
        bool opens;
    } cases[] = {
        {"https://store.example.test/news", true},
        {"https://elsewhere.example.test/a", false},
        {"javascript:x", false},
        {"http://store.example.test/a", false},
        {"zorbstdvorn://store", false},
        {"https://user@store.example.test/a", false},
        {"", false},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(OpensPageAddress(entry.url, hosts), entry.opens) << entry.url;
    EXPECT_FALSE(OpensPageAddress("https://store.example.test/news", {}));
}

// Only the menu's own flashing buttons at idle wait for their flash: outside idle a big button's click acts at
// once (no tap makes one there: the menu takes presses only at idle and with a page in place, when its big
// buttons stand off the screen).
TEST(MainMenuButtonRules, OnlyTheMenusOwnFlashingButtonsAtIdleWaitForTheirFlash)
{
    for (const bool flashing : {false, true})
        for (const bool own : {false, true})
            for (const bool idle : {false, true})
                EXPECT_EQ(WaitsForFlash(flashing, own, idle), flashing && own && idle) << flashing << own << idle;
}

TEST(MainMenuButtonRules, TheSignInPressDoesNothingOfflineAndOtherwiseOpensOrShowsTheSession)
{
    EXPECT_EQ(SignInStep(false, false), eSignInStep::Nothing);
    EXPECT_EQ(SignInStep(false, true), eSignInStep::Nothing);
    EXPECT_EQ(SignInStep(true, false), eSignInStep::OpenSession);
    EXPECT_EQ(SignInStep(true, true), eSignInStep::ShowSessionView);
}

TEST(MainMenuButtonRules, PressesMadeByNameDecideOnTheirOwnState)
{
    // The hall of fame only through the hub; the spotlight once the server clock is known; the game service's
    // sign-in only when signed out; the free-entry alert's OK is announced, no other press.
    EXPECT_FALSE(LeadsToHallOfFame(false));
    EXPECT_TRUE(LeadsToHallOfFame(true));
    EXPECT_FALSE(ShowsSpotlight(false));
    EXPECT_TRUE(ShowsSpotlight(true));
    EXPECT_TRUE(AsksServiceSignIn(false));
    EXPECT_FALSE(AsksServiceSignIn(true));
    EXPECT_TRUE(AnnouncesFreeEntryAccepted("AlertOkRewardsVideoFreeEntry"));
    EXPECT_FALSE(AnnouncesFreeEntryAccepted("AlertOkAdvert"));
    EXPECT_FALSE(AnnouncesFreeEntryAccepted(""));
}

TEST(MainMenuButtonRules, AnOffersYesOpensTheStoreOnItsCategoryOnlyAtRest)
{
    const struct
    {
        const char *press;
        bool atRest;
        std::optional<std::uint64_t> category;
    } cases[] = {
        {"ConfirmYes_RenewXPMult", true, 0x20000},       {"ConfirmYes_BuyChatPack", true, 0x4000},
        {"ConfirmYes_RenewXPMult", false, std::nullopt}, {"ConfirmYes_BuyChatPack", false, std::nullopt},
        {"ConfirmNo_RenewXPMult", true, std::nullopt},   {"Store", true, std::nullopt},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(OfferStoreCategory(entry.press, entry.atRest), entry.category)
            << entry.press << (entry.atRest ? " at rest" : " moving");
}

TEST(MainMenuButtonRules, TheCustomClubOpensItsOwnScreenOnItsRoom)
{
    const struct
    {
        const char *hit;
        bool straight;
        const char *screen;
    } cases[] = {
        {"CustomClub", false, "CustomClubScreen"},        {"CustomClub", true, "CustomClubScreen"},
        {"CheckInvites", false, "VeLOMatchmakingScreen"}, {"AssaultMode", true, "VeLOMatchmakingScreen"},
        {"AssaultMode", false, "RoomSelectScreen"},
    };
    for (const auto &entry : cases)
        EXPECT_STREQ(MatchScreenFor(entry.hit, entry.straight), entry.screen) << entry.hit;
    EXPECT_EQ(MatchRoomFor("CustomClub", ""), "Assault_Custom_Club");
    EXPECT_EQ(MatchRoomFor("CustomClub", "Other"), "Assault_Custom_Club");
    EXPECT_EQ(MatchRoomFor("AssaultMode", "Assault_Pro"), "Assault_Pro");
    EXPECT_EQ(MatchRoomFor("RoomSelect", ""), "");
}
} // namespace MainMenuButtonRulesTestDetail
