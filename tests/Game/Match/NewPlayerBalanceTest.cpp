// The shipped rounds against a new player: what the tutorial teaches holds an online match's first rounds.
#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRelay.h"
#include "Support/TempFolder.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/GameScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace
{
// Two devices of an online assault match on Meadow (the mode stack a quick match's lobby loads) over an
// in-memory relay.
struct SNewPlayerMatch
{
    explicit SNewPlayerMatch(const CTempFolder &folder)
    {
        for (std::int32_t side = 0; side < 2; ++side)
        {
            SMatchStart start;
            start.modeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
            start.towers = {"RodaReraru", "ZadiDaviv"};
            start.localSide = side;
            start.relayedDefeats = true;
            devices[side] = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, folder / ("device" + std::to_string(side)),
                                                             start);
        }
        relay = std::make_unique<CMatchRelay>(*devices[0], *devices[1], 9);
    }

    // What the tutorial teaches: two RodaReraru beside the track (the boards are mirrored), each upgraded
    // twice on its second path once the money is there.
    void BuildTheTutorialsTowers(std::int32_t side)
    {
        CHeadlessMatch &player = *devices[side];
        const float mirror = side == 0 ? 1.0f : -1.0f;
        player.QueueCommand({60, "build", "RodaReraru", 60.0f * mirror, -50.0f});
        player.QueueCommand({300, "build", "RodaReraru", 20.0f, 30.0f});
        for (const std::uint64_t step : {900u, 1300u})
            for (const std::int32_t tower : {1, 2})
                player.QueueCommand({step + static_cast<std::uint64_t>(tower) * 60u, "upgrade", "", 0.0f, 0.0f, tower, 1});
    }

    // Steps both devices until side 0 starts the round or either device has the match's result; false at the
    // step limit.
    bool RunToRound(std::int32_t round)
    {
        for (std::uint64_t step = 0; step < 60ull * 60 * 10; ++step)
        {
            if (Round() >= round || devices[0]->IsOver() || devices[1]->IsOver())
                return true;
            for (auto &device : devices)
                device->RunFrame(1);
        }
        return false;
    }

    std::int32_t Round() const { return devices[0]->GetScreen().GetBundle(0)->m_pRoundManager->m_roundNumber; }
    std::int32_t Lives(std::int32_t side) const
    {
        return devices[side]->GetScreen().GetGame(side)->GetGameProfile()->m_lives;
    }

    std::array<std::unique_ptr<CHeadlessMatch>, 2> devices;
    std::unique_ptr<CMatchRelay> relay;
};
} // namespace

// Side 1 always builds the tutorial's towers and, in some cases, sends Zorbs at side 0 all along.
TEST(NewPlayerBalance, TheTutorialsTowersHoldTheFirstTenRoundsWhereNoTowersLoseBeforeRoundTen)
{
    struct SCase
    {
        const char *name;
        bool towers;                 // side 0 builds the tutorial's towers
        bool sends;                  // side 1 sends Zorbs at side 0
        std::int32_t livesAtRound6;  // side 0's lives when round 6 starts, at least
        std::int32_t livesAtRound11; // and when round 11 starts (0: it lost before)
    };
    const SCase cases[] = {
        {"the tutorial's towers", true, false, 150, 150},
        {"the tutorial's towers against sends", true, true, 140, 120},
        {"no towers", false, false, 1, 0},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder {"zg_new_player"};
        SNewPlayerMatch match(folder);
        match.BuildTheTutorialsTowers(1);
        if (c.towers)
            match.BuildTheTutorialsTowers(0);
        if (c.sends)
            for (std::uint64_t step = 600; step < 60 * 200; step += 600)
                match.devices[1]->QueueCommand({step, "send", step < 1800 ? "RedGroup1" : "BlueSpaced1"});
        ASSERT_TRUE(match.RunToRound(6));
        ASSERT_EQ(match.Round(), 6) << "nobody lost before round 6";
        if (c.towers)
        {
            const CGameSystemPointers &side = *match.devices[0]->GetScreen().GetBundle(0);
            ASSERT_EQ(side.m_pTowerManager->GetObjects().size(), 2u);
            for (const CBaseTower *tower : side.m_pTowerManager->GetObjects())
                EXPECT_EQ(tower->GetUpgradeLevel(1), 2);
        }
        EXPECT_GE(match.Lives(0), c.livesAtRound6);
        ASSERT_TRUE(match.RunToRound(11));
        if (c.livesAtRound11 == 0)
        {
            EXPECT_EQ(match.Lives(0), 0);
            EXPECT_LT(match.Round(), 11);
            continue;
        }
        EXPECT_EQ(match.Round(), 11);
        EXPECT_GE(match.Lives(0), c.livesAtRound11);
        EXPECT_GT(match.Lives(1), 0);
    }
}
