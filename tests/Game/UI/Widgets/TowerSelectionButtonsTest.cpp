/*
 * Gives one tower button different stocks in the player's profile and in the match's inventory,
 * then reads back its one-use counter and its price. Each case builds its own side, profile and
 * button and joins them by raw pointers, so the order of setup and release matters.
 */
#include "Game/UI/Widgets/TowerSelectionButtons.h"

#include "Framework/Quillframe/Graphics/Font/FontTestSupport.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Graphics/Font/TextObject.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

namespace TowerSelectionButtonsTestDetail
{
constexpr std::uint64_t kButtonType = 16;

// The one-use counter shows the player's count up to the cap, then the cap with a "+"; the match's count
// only when the player holds none; a first cost of 0 leaves the price empty.
TEST(TowerSelectionButtons, CountsUpToTheCapAndAFirstCostOfZeroLeavesThePriceEmpty)
{
    font_test::SFontFixture fixture;
    boost::shared_ptr<CFont> font = fixture.Load("plain", "verodizu_plain");
    ASSERT_TRUE(font);
    struct SCase
    {
        std::int32_t player;
        std::int32_t match;
        const char *shown; // null: hidden
    };
    // With 50 held by the player, the 3 from the match are neither added nor shown.
    for (const SCase &test : {SCase {51, 0, "50+"}, SCase {50, 3, "50"}, SCase {0, 3, "3"}, SCase {0, 0, nullptr}})
    {
        CTestMatchSide side;
        CGameProfile profile {SGameProfileSide()};
        side->m_pGameProfile = &profile;
        for (std::int32_t i = 0; i < test.player; ++i)
            side->m_pProfile->AddTowerToInventory(kButtonType);
        if (test.match > 0)
            profile.AddInventoryTower(kButtonType, test.match);
        CTowerSelectionButtons button(kButtonType, nullptr, nullptr, nullptr, nullptr, "Tower", "icon", font, false);
        // The constructor got null for its pointers, so they are set by hand before UpdateCost and
        // Process run.
        button.m_systemPointers = side.get();
        button.UpdateCost(0);
        button.Process(0.0f);
        ASSERT_NE(button.m_oneUseText, nullptr);
        EXPECT_EQ(button.m_oneUseText->IsShown(), test.shown != nullptr) << test.player;
        if (test.shown != nullptr)
        {
            EXPECT_EQ(button.m_oneUseText->GetText(), test.shown);
        }
        EXPECT_EQ(button.m_costText->GetText(), "");
        button.UpdateCost(170);
        EXPECT_EQ(button.m_costText->GetText(), "$170");
        // The profile is declared after the side and so destroyed before it; clearing the pointer
        // keeps the side from holding a dead profile.
        side->m_pGameProfile = nullptr;
    }
}
} // namespace TowerSelectionButtonsTestDetail
