/*
 * Checks when a tower may be placed and what happens to a preview tower when it is confirmed or
 * removed. The answers depend on the side's match profile, which holds the money, and on the tower
 * manager, which lists placed towers. The tests attach a local profile to the side and detach it
 * before it is destroyed.
 */
#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Towers/TowerIdAllocator.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

TEST(TowerPlacementScreen, RefusesNoPlacementAreasAndWhatTheSideCannotPay)
{
    CTestMatchSide side;
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetPosition(50.0f, 50.0f);
    const std::vector<std::array<float, 4>> none;
    // An area is two ranges, each a lower and an upper bound. The tower at 50, 50 lies inside 40
    // to 60 both ways, but only on the edge of the range 50 to 60 in the touching area, and an
    // edge does not block.
    const std::vector<std::array<float, 4>> covering = {{40.0f, 60.0f, 40.0f, 60.0f}};
    const std::vector<std::array<float, 4>> touching = {{50.0f, 60.0f, 40.0f, 60.0f}};

    // Without a match profile anything goes.
    EXPECT_TRUE(CTowerPlacementScreen::CanPlaceTower(side.get(), &tower, nullptr, covering, 999, false).placeable);

    CGameProfile profile {SGameProfileSide()};
    // With 100 in hand a cost of 100 passes and 101 fails. The power row costs 500 and still
    // passes, so the price does not limit a power here.
    profile.m_money = 100.0;
    side->m_pGameProfile = &profile;
    struct SCase
    {
        const std::vector<std::array<float, 4>> *areas;
        std::int32_t cost;
        bool isPower;
        bool placeable;
    };
    for (const SCase &test : {SCase {&none, 100, false, true}, SCase {&none, 101, false, false},
                              SCase {&covering, 0, false, false}, SCase {&touching, 0, false, true},
                              SCase {&none, 500, true, true}})
        EXPECT_EQ(CTowerPlacementScreen::CanPlaceTower(side.get(), &tower, nullptr, *test.areas, test.cost,
                                                       test.isPower)
                      .placeable,
                  test.placeable)
            << test.cost;
    // The side holds a plain pointer to the profile, which is declared later and so destroyed
    // earlier than the side.
    side->m_pGameProfile = nullptr;
}

TEST(TowerPlacementScreen, APreviewIsTintedAndConfirmedOnlyWhenPaid)
{
    CTestMatchSide side;
    CBaseTower *preview = new CBaseTower(side->m_pTowerManager->GetTowerIds());
    CTowerPlacementScreen::SetPlacementValid(*preview, true);
    EXPECT_EQ(preview->GetTint(), CRGBA(0, 0, 0, 64));
    CTowerPlacementScreen::SetPlacementValid(*preview, false);
    EXPECT_EQ(preview->GetTint(), CRGBA(255, 0, 0, 64));

    CGameProfile profile {SGameProfileSide()};
    profile.m_money = 40.0;
    side->m_pGameProfile = &profile;
    // A refused confirmation must leave no trace: 50 is more than the 40 available, so the manager
    // stays empty and the money is untouched.
    EXPECT_FALSE(CTowerPlacementScreen::ConfirmPlacement(side.get(), *preview, 50, false));
    EXPECT_TRUE(side->m_pTowerManager->GetObjects().empty());
    EXPECT_DOUBLE_EQ(profile.m_money, 40.0);
    // The same cost goes through when the last argument is true. The preview itself then joins the
    // manager's list, so the test does not delete it.
    ASSERT_TRUE(CTowerPlacementScreen::ConfirmPlacement(side.get(), *preview, 50, true));
    EXPECT_EQ(side->m_pTowerManager->GetObjects().size(), 1u);
    EXPECT_FALSE(preview->m_beingPlaced);

    CBaseTower *unplaced = new CBaseTower(side->m_pTowerManager->GetTowerIds());
    // The pointer is passed by reference and set to null, which keeps the caller from using the
    // tower afterwards.
    CTowerPlacementScreen::RemovePreviewTower(side.get(), unplaced);
    EXPECT_EQ(unplaced, nullptr);
    side->m_pGameProfile = nullptr;
}
