/*
 * Checks that a point is blocked only strictly inside an area, and that a finished match, a
 * disconnection or a move to the background cancels the placement. A subclass counts the cancels
 * while real events travel through a test side's event manager, from Init until Uninit.
 */
#include "Game/UI/Screens/Match/PlacementScreen.h"

#include "Game/Match/Events/GameEvents.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

namespace
{
class CCountingPlacementScreen : public PlacementScreen
{
public:
    explicit CCountingPlacementScreen(CGameSystemPointers *bundle) : PlacementScreen("TowerPlacementScreen", bundle) {}
    // The base is not called, so the count can be tested without a placement under way.
    void CancelPlacement() override { ++cancels; }
    int cancels = 0;
};
} // namespace

TEST(PlacementScreen, BlockedAreasAreStrictOnAllFourSides)
{
    // The order is lowest x, highest x, lowest y, highest y: (15, 35) lies inside, (20, 35) sits
    // on the right edge and is outside.
    const PlacementScreen::tArea area {10.0f, 20.0f, 30.0f, 40.0f};
    struct SCase
    {
        float x, y;
        bool inside;
    };
    for (const SCase &test : {SCase {15.0f, 35.0f, true}, SCase {10.0f, 35.0f, false}, SCase {20.0f, 35.0f, false},
                              SCase {15.0f, 30.0f, false}, SCase {15.0f, 40.0f, false}, SCase {10.01f, 39.99f, true}})
        EXPECT_EQ(PlacementScreen::IsInArea(area, test.x, test.y), test.inside) << test.x << "," << test.y;
}

TEST(PlacementScreen, MatchEndsAndDisconnectsCancelThePlacement)
{
    CTestMatchSide side;
    CCountingPlacementScreen screen(side.get());
    screen.m_pEventManager = side->m_pEventManager;
    screen.Init(nullptr);
    screen.AddBlockedArea({0.0f, 1.0f, 0.0f, 1.0f});
    screen.AddBlockedArea({2.0f, 3.0f, 2.0f, 3.0f});
    ASSERT_EQ(screen.GetBlockedAreas().size(), 2u);
    EXPECT_EQ(screen.GetBlockedAreas()[1][0], 2.0f);

    side->m_pEventManager->SendEvent(new CWonGameEvent(5, 0, 0, 0));
    side->m_pEventManager->SendEvent(new CLostGameEvent(0, 0, 0, std::string(), false));
    side->m_pEventManager->SendEvent(new CDisconnectGameEvent(CDisconnectGameEvent::eDisconnectedPlayer_Opponent));
    EXPECT_EQ(screen.cancels, 3);
    screen.OnAppEnterBackground();
    EXPECT_EQ(screen.cancels, 4);
    // No HUD in the tree: the lock is skipped.
    screen.Uninit();
    // The same event that raised the count before Uninit must now leave it at 4.
    side->m_pEventManager->SendEvent(new CWonGameEvent(5, 0, 0, 0));
    EXPECT_EQ(screen.cancels, 4);
}
