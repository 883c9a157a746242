/*
 * These tests check what a tower costs a side: the rules price the base cost, then the side's
 * multipliers are applied and the fraction is dropped. The multipliers are not set directly but
 * sent as events, which the game profile picks up from the event manager it was built with. Where
 * no price can be worked out, the answer is -1.
 */
#include "Game/UI/Screens/Match/TowerCostForSide.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace TowerCostForSideTestDetail
{
// The rules' price of the base cost in round 1, times the side's multipliers, truncated.
TEST(TowerCostForSide, TheRulesPriceTimesTheSidesMultipliersTruncated)
{
    struct SCase
    {
        std::int32_t baseCost;
        float priceModifier;
        std::vector<float> multipliers;
        std::int32_t price;
    };
    // Multipliers combine instead of replacing each other: 200 x 0.5 x 1.2 = 120, where the last
    // alone would give 240. The row with 185 shows that rounding to 5 belongs to the rules' step
    // only, since the multiplied result stays at 166.
    const SCase cases[] = {
        {170, 1.0f, {}, 170},
        {170, 1.1f, {}, 185},            // 187 to the nearest 5
        {200, 1.0f, {0.5f, 1.2f}, 120},
        {185, 1.0f, {0.9f}, 166},        // 166.5 truncated
    };
    for (const SCase &test : cases)
    {
        // The allocator is declared before the tower info, so it outlives the prototype that was
        // constructed with it.
        CTowerIdAllocator ids;
        STowerInfo info;
        info.prototype = std::make_unique<CBaseTower>(ids);
        info.baseCost = test.baseCost;
        SGameRulesInfo values;
        values.priceModifier = test.priceModifier;
        const CGameRules rules {values};
        // The manager comes before the profile that is given its address, and the profile must
        // exist before the multiplier events are sent, or they would reach nobody and the price
        // would stay unmultiplied.
        CEventManager events;
        SGameProfileSide profileSide;
        profileSide.eventManager = &events;
        CGameProfile profile {profileSide};
        profile.m_round = 1;
        for (float factor : test.multipliers)
            events.SendEvent(new CAddUITowerMultEvent(factor));
        EXPECT_EQ(TowerCostFor(&info, &rules, &profile), test.price) << test.baseCost << " x " << test.priceModifier;
    }
}

TEST(TowerCostForSide, ATypeWithoutADefinitionCostsMinusOne)
{
    CTestMatchSide side;
    EXPECT_EQ(TowerCostFor(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(GetTowerCostForSide(side.get(), 1u << 20), -1); // no tower factory
    // The cast gives the null pointer a type, so the call goes to the version that takes a screen.
    EXPECT_EQ(GetTowerCostForSide(static_cast<const CZorbsBaseScreen *>(nullptr), 2u), -1);
}
} // namespace TowerCostForSideTestDetail
