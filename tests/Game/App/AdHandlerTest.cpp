#include "Game/App/AdHandler.h"

#include "Game/Profile/PlayerProfileV1.h"

#include <gtest/gtest.h>

namespace AdHandlerTestDetail
{
constexpr const char *kPack = "ClubStarterPackMobile";
constexpr std::int64_t kFirstSeen = 1800000000;
constexpr std::int64_t kWindow = 604800;
} // namespace AdHandlerTestDetail
using namespace AdHandlerTestDetail;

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
        std::int64_t firstSeen;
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
        const std::int64_t now = c.firstSeen + kWindow - c.remaining;
        EXPECT_EQ(ads.CheckStarterPackPrompt(&profile, c.synced, now), c.prompted);
        if (c.prompted)
        {
            EXPECT_TRUE(profile.HasSeenOfferInitial(kPack));
            // A second check at the same moment offers nothing again.
            EXPECT_FALSE(ads.CheckStarterPackPrompt(&profile, c.synced, now));
        }
    }
    EXPECT_FALSE(C_AdHandler(nullptr).CheckStarterPackPrompt(nullptr, true, 0));
}
