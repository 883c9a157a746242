/*
 * Pins down three groups of lobby rules: which tracks may be chosen, whether a lobby's actions
 * cost nothing, and what a random tower slot holds. The tests fill an SLobbyRulesInfo, build
 * CLobbyRules from it and ask the finished rules; only the track list grows after construction.
 */
#include "Game/Definitions/Factories/LobbyRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace LobbyRulesTestDetail
{
TEST(LobbyRules, SelectableTracks)
{
    // An empty list means no restriction, so "Canyon" passes at first. The first added track turns
    // the list into the full set of permitted names, a repeated name counts once, and letter case
    // matters.
    CLobbyRules rules {SLobbyRulesInfo()};
    EXPECT_FALSE(rules.HasSelectableTrackList());
    EXPECT_TRUE(rules.IsTrackSelectable("Canyon"));
    rules.AddSelectableTrack("Lagoon");
    rules.AddSelectableTrack("Lagoon");
    EXPECT_TRUE(rules.HasSelectableTrackList());
    EXPECT_EQ(rules.GetSelectableTrackCount(), 1);
    EXPECT_TRUE(rules.IsTrackSelectable("Lagoon"));
    EXPECT_FALSE(rules.IsTrackSelectable("Canyon"));
    EXPECT_FALSE(rules.IsTrackSelectable("lagoon"));
}

TEST(LobbyRules, HasNoPaidActions)
{
    struct Case
    {
        const char *name;
        std::function<void(SLobbyRulesInfo &)> set;
        bool free;
    };
    // Every action permitted but free, then one change per case.
    const auto freeRules = [] {
        SLobbyRulesInfo info;
        info.canSpy = info.canSkipMap = info.canRollLottery = true;
        info.costToSpy = info.costToSkipMap = info.costToRollLottery = info.costToRerollLottery = 0;
        return info;
    };
    const Case cases[] = {
        {"all free", [](SLobbyRulesInfo &) {}, true},
        {"spy at -5", [](SLobbyRulesInfo &info) { info.costToSpy = -5; }, false},
        {"spy at 2 but not allowed", [](SLobbyRulesInfo &info) { info.costToSpy = 2; info.canSpy = false; }, true},
        {"skip at -5", [](SLobbyRulesInfo &info) { info.costToSkipMap = -5; }, true},
        {"skip at 1", [](SLobbyRulesInfo &info) { info.costToSkipMap = 1; }, false},
        {"lottery off at 100",
         [](SLobbyRulesInfo &info) { info.costToRollLottery = 100; info.canRollLottery = false; }, true},
        {"re-roll at 3", [](SLobbyRulesInfo &info) { info.costToRerollLottery = 3; }, false},
        {"the defaults", [](SLobbyRulesInfo &info) { info = SLobbyRulesInfo(); }, false},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.name);
        SLobbyRulesInfo info = freeRules();
        entry.set(info);
        EXPECT_EQ(CLobbyRules(info).HasNoPaidActions(), entry.free);
    }
}

TEST(LobbyRules, RandomTowerSlots)
{
    SLobbyRulesInfo info;
    info.randomTowerSlotInfo[0] = {5, 500, true, false};
    const CLobbyRules rules(info);
    EXPECT_EQ(rules.GetRandomTowerSlot(0).minCost, 5);
    EXPECT_EQ(rules.GetRandomTowerSlot(0).maxCost, 500);
    EXPECT_TRUE(rules.GetRandomTowerSlot(0).camoDetect);
    // Slots 1 to 3 were never filled and -1 is no slot at all, yet both give the same empty slot
    // with costs of -1.
    for (std::int32_t slot : {1, 2, 3, -1})
    {
        SCOPED_TRACE(slot);
        const SRandomTowerSlotInfo empty = rules.GetRandomTowerSlot(slot);
        EXPECT_EQ(empty.minCost, -1);
        EXPECT_EQ(empty.maxCost, -1);
        EXPECT_FALSE(empty.camoDetect);
        EXPECT_FALSE(empty.leadPopping);
    }
}
} // namespace LobbyRulesTestDetail
