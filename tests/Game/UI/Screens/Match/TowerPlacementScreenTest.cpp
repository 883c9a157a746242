#include "Game/UI/Screens/Match/TowerPlacementScreen.h"

#include "Events/Observer.h"
#include "Game/Match/Events/PanelEvents.h"
#include "Game/Match/Events/TowerEvents.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Maps/Paths/PathManager.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Towers/TowerIdAllocator.h"
#include "Game/UI/Screens/Match/ManualTargetScreen.h"
#include "Support/MatchSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TowerPlacementScreenTestDetail
{
// The tower being placed and the one-use towers in both inventories share this type, because the
// stock is looked up by type.
constexpr std::uint64_t kPlacedType = 8;

// What a cancelled or finished placement tells the side, in order.
class CPlacementEvents : public CObserver<CTowerRemovedEvent>, public CObserver<CTowerPlacementDone>
{
public:
    explicit CPlacementEvents(CEventManager *events)
    {
        // Both bases have a Subscribe of their own, so each call must name its base; an
        // unqualified call would be ambiguous.
        CObserver<CTowerRemovedEvent>::Subscribe(events);
        CObserver<CTowerPlacementDone>::Subscribe(events);
    }
    void HandleEvent(CTowerRemovedEvent *event, bool &) override
    {
        seen.push_back(std::string("removed ") + (event->m_report ? "1" : "0"));
    }
    void HandleEvent(CTowerPlacementDone *event, bool &) override
    {
        // The first digit is success and the second is whether another copy follows, so a
        // cancelled placement reads "done 00".
        seen.push_back(std::string("done ") + (event->m_success ? "1" : "0") + (event->m_placingAnother ? "1" : "0"));
    }
    std::vector<std::string> seen;
};

TEST(TowerPlacementScreen, RefusesNoPlacementAreasAndWhatTheSideCannotPay)
{
    CTestMatchSide side;
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetPosition(50.0f, 50.0f);
    const std::vector<std::array<float, 4>> none;
    const std::vector<std::array<float, 4>> covering = {{40.0f, 60.0f, 40.0f, 60.0f}};
    // The first bound equals the tower's coordinate of 50. This area is expected to allow the
    // tower, so lying exactly on an edge does not count as being inside.
    const std::vector<std::array<float, 4>> touching = {{50.0f, 60.0f, 40.0f, 60.0f}};

    // Without a match profile anything goes.
    EXPECT_TRUE(CTowerPlacementScreen::CanPlaceTower(side.get(), &tower, nullptr, covering, 999, false).placeable);

    CGameProfile profile {SGameProfileSide()};
    profile.m_money = 100.0;
    side->m_pGameProfile = &profile;
    side->m_pProfile->AddEnergy(5, "test", false);
    // The energy is read back instead of assumed to be 5, so the rows for exactly enough and one
    // too many hold whatever amount the profile starts with.
    const auto energy = static_cast<std::int32_t>(side->m_pProfile->GetEnergy());
    struct SCase
    {
        const std::vector<std::array<float, 4>> *areas;
        std::int32_t cost;
        bool isPower;
        bool placeable;
    };
    // A power is paid in the player's energy, a tower in the side's money (100).
    for (const SCase &test : {SCase {&none, 100, false, true}, SCase {&none, 101, false, false},
                              SCase {&covering, 0, false, false}, SCase {&touching, 0, false, true},
                              SCase {&none, energy, true, true}, SCase {&none, energy + 1, true, false}})
        EXPECT_EQ(CTowerPlacementScreen::CanPlaceTower(side.get(), &tower, nullptr, *test.areas, test.cost,
                                                       test.isPower)
                      .placeable,
                  test.placeable)
            << test.cost << " power " << test.isPower;
    // The profile was declared after the side and is destroyed first, so the side must let go of
    // it here or be left with a dangling pointer during its own destruction.
    side->m_pGameProfile = nullptr;
}

// Who pays for a placement: the match's one-use tower, then the player's, then money; a sandbox match
// charges nothing but still sets the spent money; what the side cannot pay is neither charged nor placed.
TEST(TowerPlacementScreen, ChargesOneUseTowersBeforeMoneyAndRefusesWhatItCannotPay)
{
    struct SCase
    {
        const char *what;
        std::int32_t matchOneUse;
        std::int32_t playerOneUse;
        bool sandbox;
        double money;
        bool placed;
        bool free;
        double moneyAfter;
        std::uint32_t spent;
        std::int32_t matchLeft;
        std::int32_t playerLeft;
    };
    // In the first row both stocks hold one tower and only the match's is used. With no stock, 100
    // - 70 leaves 30 and 70 is recorded as spent. The sandbox row is free and keeps its 10, yet
    // still records 70, while a one-use tower records 0. At 69 the price of 70 is one short and
    // nothing changes; in the last row a one-use tower makes up for having no money at all.
    const SCase cases[] = {
        {"match one-use", 1, 1, false, 100.0, true, true, 100.0, 0, 0, 1},
        {"player one-use", 0, 1, false, 100.0, true, true, 100.0, 0, 0, 0},
        {"money", 0, 0, false, 100.0, true, false, 30.0, 70, 0, 0},
        {"sandbox", 0, 0, true, 10.0, true, true, 10.0, 70, 0, 0},
        {"short of money", 0, 0, false, 69.0, false, false, 69.0, 0, 0, 0},
        {"short of money with a one-use", 1, 0, false, 0.0, true, true, 0.0, 0, 0, 0},
    };
    for (const SCase &test : cases)
    {
        // Every case gets a new side, so stock, money and placed towers do not carry over from the
        // row before.
        CTestMatchSide side;
        SGameRulesInfo info;
        info.sandboxGame = test.sandbox ? 1 : 0;
        CGameRules rules {info};
        side->m_pGameRules = &rules;
        CGameProfile profile {SGameProfileSide()};
        profile.m_money = test.money;
        side->m_pGameProfile = &profile;
        if (test.matchOneUse > 0)
            profile.AddInventoryTower(kPlacedType, test.matchOneUse);
        for (std::int32_t i = 0; i < test.playerOneUse; ++i)
            side->m_pProfile->AddTowerToInventory(kPlacedType);
        // The tower is allocated with new because a successful placement puts it among the side's
        // tower manager objects. Its id comes from that same manager's allocator.
        CBaseTower *tower = new CBaseTower(side->m_pTowerManager->GetTowerIds());
        tower->m_properties.type = kPlacedType;
        tower->m_beingPlaced = true;

        const CTowerPlacementScreen::SPaidPlacement paid =
            CTowerPlacementScreen::PlaceTower(side.get(), *tower, nullptr, 70, false);
        EXPECT_EQ(paid.placed, test.placed) << test.what;
        EXPECT_EQ(paid.free, test.free) << test.what;
        EXPECT_DOUBLE_EQ(profile.m_money, test.moneyAfter) << test.what;
        EXPECT_EQ(tower->m_moneySpent, test.spent) << test.what;
        EXPECT_EQ(profile.GetInventoryTowerCount(kPlacedType), test.matchLeft) << test.what;
        EXPECT_EQ(side->m_pProfile->GetTowerInventoryCount(kPlacedType), test.playerLeft) << test.what;
        // A refused tower must not have been added to the manager, not even for a moment that
        // leaves it behind.
        EXPECT_EQ(side->m_pTowerManager->GetObjects().size(), test.placed ? 1u : 0u) << test.what;
        // A refused tower is still a loose preview, so it goes the way of a cancelled one.
        if (!test.placed)
            CTowerPlacementScreen::RemovePreview(side.get(), tower);
        // Both pointers refer to locals of this loop pass that are destroyed before the side, so
        // they are cleared while the objects still exist.
        side->m_pGameProfile = nullptr;
        side->m_pGameRules = nullptr;
    }
}

// A cancelled preview gives its tower id back and tells the side it was removed, then that nothing was
// placed; a preview that is spawned takes the id for good.
TEST(TowerPlacementScreen, ACancelledPreviewChangesNothingAndAPlacedOneTakesTheNextId)
{
    CTestMatchSide side;
    CPlacementEvents events(side->m_pEventManager);
    // This has to be a reference: the assignments below rewind the side's real allocator, while
    // the copy on the next line keeps its starting state.
    CTowerIdAllocator &ids = side->m_pTowerManager->GetTowerIds();
    const CTowerIdAllocator before = ids;

    CBaseTower *preview = new CBaseTower(ids);
    CTowerPlacementScreen::SetPreviewTint(*preview, true);
    // An allowed spot tints the preview black and a refused one red, both at the same alpha of 64.
    EXPECT_EQ(preview->GetTint(), CRGBA(0, 0, 0, 64));
    CTowerPlacementScreen::SetPreviewTint(*preview, false);
    EXPECT_EQ(preview->GetTint(), CRGBA(255, 0, 0, 64));
    preview->m_beingPlaced = true;
    // Constructing the preview drew an id. Restoring the saved state makes that id available
    // again, so a cancelled preview leaves no gap in the numbering.
    ids = before; // as CreatePreviewTower leaves the allocator
    CTowerPlacementScreen::RemovePreview(side.get(), preview);
    // The order is part of the check: the removal is announced before the placement is reported as
    // finished.
    EXPECT_EQ((std::vector<std::string> {"removed 1", "done 00"}), events.seen);

    CBaseTower *placed = new CBaseTower(ids);
    // The allocator is rewound again although this tower will stay, so SpawnTower has to claim the
    // id itself.
    ids = before;
    placed->m_beingPlaced = true;
    CTowerPlacementScreen::SpawnTower(side.get(), *placed, nullptr, true);
    // The expected id is drawn from a copy, which leaves the side's allocator untouched. It is the
    // first id after the saved state, the same one the cancelled preview had used.
    CTowerIdAllocator fresh = before;
    EXPECT_EQ(placed->GetId(), fresh.Next());
    EXPECT_FALSE(placed->m_beingPlaced);
    EXPECT_FALSE(placed->IsShowingRange());
    // The lookup by id must return this very object, which shows that the preview itself became
    // the placed tower and was not cloned.
    EXPECT_EQ(side->m_pTowerManager->GetTowerByID(placed->GetId()), placed);
}

TEST(TowerPlacementScreen, APathItemWithoutAPathStaysWhereItWasDropped)
{
    CPathManager paths;
    CTowerIdAllocator ids;
    CBaseTower tower(ids);
    tower.SetPosition(12.0f, 34.0f);
    // The path manager has no paths, so the search finds nothing to snap to and the tower's own
    // position has to come back. The null result checked at the end is the case this function must
    // handle.
    const CVec2 at = tower_placement::find_nearest_path_pos(&paths, tower);
    EXPECT_FLOAT_EQ(at.x, 12.0f);
    EXPECT_FLOAT_EQ(at.y, 34.0f);
    EXPECT_EQ(paths.FindNearestPath(CVec2(0.0f, 0.0f)), nullptr);
}

// Whether the screen stays open for another copy of a tower.
TEST(TowerPlacementScreen, PlacesAnotherOnlyOfMultiplyPlaceableTowersTheSideCanStillPay)
{
    struct SCase
    {
        const char *what;
        std::uint64_t type;
        bool multiple;
        double money;
        std::int32_t finalCost;
        bool sandbox;
        bool another;
    };
    // The first row is the baseline and most others change one thing. Money of 99 is one short of
    // the cost of 100, but in a sandbox even 0 is enough. A final cost of 0 does not mean endless
    // copies: with none held in stock the screen closes. The last row has money and the multiple
    // flag, and is refused for its type alone.
    const SCase cases[] = {
        {"affordable", kPlacedType, true, 200.0, 100, false, true},
        {"one placement at a time", kPlacedType, false, 200.0, 100, false, false},
        {"short of money", kPlacedType, true, 99.0, 100, false, false},
        {"sandbox", kPlacedType, true, 0.0, 100, true, true},
        {"free and nothing held", kPlacedType, true, 200.0, 0, false, false},
        {"davo zovere", CTowerPlacementScreen::kDavoZovere, true, 200.0, 100, false, false},
    };
    for (const SCase &test : cases)
    {
        CTestMatchSide side;
        SGameRulesInfo info;
        info.sandboxGame = test.sandbox ? 1 : 0;
        CGameRules rules {info};
        side->m_pGameRules = &rules;
        CGameProfile profile {SGameProfileSide()};
        profile.m_money = test.money;
        side->m_pGameProfile = &profile;
        // The tower is only judged here, never placed, so it can live on the stack with an
        // allocator of its own instead of the side's.
        CTowerIdAllocator ids;
        CBaseTower tower(ids);
        tower.m_properties.type = test.type;
        tower.m_properties.canBePlacedMultipleTimes = test.multiple;
        EXPECT_EQ(CTowerPlacementScreen::ShouldPlaceAnother(side.get(), nullptr, tower, test.finalCost, false),
                  test.another)
            << test.what;
        side->m_pGameProfile = nullptr;
        side->m_pGameRules = nullptr;
    }
}

TEST(ManualTargetScreen, ADirectionalTowerPastItsFirstLevelAimsWithTheSmallReticule)
{
    struct SCase
    {
        std::uint32_t mode;
        bool upgraded;
        const char *reticule;
    };
    // The small reticule needs both conditions. Mode 128 without an upgrade keeps the large one,
    // and so does mode 64 with an upgrade.
    for (const SCase &test : {SCase {128, false, CManualTargetScreen::kLargeReticule},
                              SCase {128, true, CManualTargetScreen::kSmallReticule},
                              SCase {64, true, CManualTargetScreen::kLargeReticule},
                              SCase {64, false, CManualTargetScreen::kLargeReticule}})
    {
        CTowerIdAllocator ids;
        CBaseTower tower(ids);
        tower.m_properties.targetingMode = test.mode;
        // A new tower is at its first level, so a single increment is enough to take it past that.
        if (test.upgraded)
            tower.IncrementUpgradeLevel(1);
        EXPECT_STREQ(CManualTargetScreen::ReticuleFor(tower), test.reticule) << test.mode << " " << test.upgraded;
    }
}
} // namespace TowerPlacementScreenTestDetail
