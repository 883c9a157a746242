#include "Support/Match/HeadlessMatch.h"
#include "Support/Match/MatchRecording.h"
#include "Support/TempFolder.h"

#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/Match/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Definitions/Factories/WeaponFactory.h"
#include "Game/Definitions/Factories/WeaponInfo.h"
#include "Game/UI/Widgets/AbilityButton.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/InGameTowerSelectionScreen.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Match/TowerPlacementScreen.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace MatchPanelActionsTestDetail
{
constexpr std::uint64_t kMpaStepLimit = 60ull * 60ull * 30ull;
constexpr double kMpaMoney = 100000.0;

using tMpaHashes = std::vector<std::pair<std::uint64_t, std::array<SSideHash, 2>>>;

std::string MpaHex(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A recording of one panel line of the long form with the kind's fields.
std::string MpaPanelLine(std::int32_t kind, const std::string &name, std::int32_t value, std::int64_t otherId,
                         std::int32_t level0, std::int32_t level1, std::int32_t pastMask)
{
    return "zgrec 1\nmetrics 480 320 3f800000\nframe 2\ncommand 1 panel " + std::to_string(kind) + ' ' +
           (name.empty() ? std::string("-") : MpaHex(name)) +
           " 0 0 0 7 0 00000000 00000000 00000000 00000000 0 " + std::to_string(value) + ' ' +
           std::to_string(otherId) + ' ' + std::to_string(level0) + ' ' + std::to_string(level1) + ' ' +
           std::to_string(pastMask) + "\nend\n";
}

// The first aircraft of the pad.
CAircraft *MpaAircraft(const CBaseTower &pad)
{
    for (CBaseTower *sub : pad.m_subTowers)
        if (auto *aircraft = dynamic_cast<CAircraft *>(sub))
            return aircraft;
    return nullptr;
}

// The newest tower of the side's list (ids count up).
CBaseTower *MpaNewest(const CGameSystemPointers &side)
{
    CBaseTower *newest = nullptr;
    for (CBaseTower *tower : side.m_pTowerManager->GetObjects())
        if (newest == nullptr || tower->GetId() > newest->GetId())
            newest = tower;
    return newest;
}

// What every run of the action match starts with alike: money, and the hand-switching tower definition.
void MpaSetUp(CHeadlessMatch &match)
{
    CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
    local.m_pGameProfile->m_money = kMpaMoney;
    if (STowerInfo *info = local.m_pTowerFactory->GetInfo("RodaReraru.tower"))
        info->prototype->m_properties.canSwitchHand = true;
}

// The kinds of the recording's panel actions, in order.
std::vector<SPanelAction::eKind> MpaPanelKinds(const SMatchRecording &recording)
{
    std::vector<SPanelAction::eKind> kinds;
    for (const SLocalCommand &command : recording.commands)
        if (command.action == "panel")
            kinds.push_back(command.panel.kind);
    return kinds;
}

// Replays the recording from its text form after the same set-up: no departure, every hash checked and equal
// to the recorded run's, step for step.
// onStep: what the recorded run did after each step (never a player's action), done alike.
void MpaReplayAlike(const std::string &scratch, const SMatchRecording &recording,
                    const std::function<void(CHeadlessMatch &)> &setUp, const tMpaHashes &recorded,
                    const std::function<void(CHeadlessMatch &, std::uint64_t)> &onStep = {})
{
    SMatchRecording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(WriteRecording(recording), read, error)) << error;
    tMpaHashes replayed;
    {
        CHeadlessMatch replay(QF_SOURCE_DIR, scratch, read.start, nullptr, &read);
        setUp(replay);
        replay.SetStepObserver([&replayed, &replay, &onStep](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            replayed.emplace_back(step, sides);
            if (onStep)
                onStep(replay, step);
        });
        replay.RunRecordedFrames(kMpaStepLimit);
        EXPECT_EQ(replay.GetDepartureStep(), 0u) << replay.GetDeparturePart();
        EXPECT_EQ(replay.GetUncheckedHashes(), 0u);
        EXPECT_FALSE(replay.RanOutOfSeeds());
    }
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i)
    {
        ASSERT_EQ(replayed[i].first, recorded[i].first);
        ASSERT_EQ(FirstDifference(recorded[i].second, replayed[i].second), "") << "step " << recorded[i].first;
    }
}

SPanelAction MpaAction(SPanelAction::eKind kind, std::uint32_t towerId = 0, std::int32_t value = 0)
{
    SPanelAction action;
    action.kind = kind;
    action.towerId = towerId;
    action.value = value;
    return action;
}

// A Roda Reraru of the side, standing at an offset from its board's centre; null when it cannot be made.
CBaseTower *MpaStandTower(CGameScreen &screen, std::int32_t side, CVec2 offset)
{
    CGameSystemPointers &bundle = *screen.GetBundle(side);
    STowerInfo *info = bundle.m_pTowerFactory->GetInfo("RodaReraru.tower");
    CBaseTower *tower = info != nullptr ? bundle.m_pTowerFactory->Instantiate(info) : nullptr;
    if (tower != nullptr)
    {
        tower->SetPosition(bundle.m_pMap->GetBoardCentre() + offset);
        bundle.m_pTowerManager->Add(tower);
    }
    return tower;
}

// Plays the menu, placement and power actions of a player through the match screen between frames, checking
// what each changed on the spot; the accepted ones are recorded.
tMpaHashes MpaPlayActions(const std::string &scratch, const SMatchStart &start, SMatchRecording *record,
                          std::vector<std::string> &sentTypes)
{
    tMpaHashes hashes;
    CHeadlessMatch match(QF_SOURCE_DIR, scratch, start, record);
    MpaSetUp(match);
    match.SetStepObserver([&hashes](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
        hashes.emplace_back(step, sides);
    });
    match.SetSentObserver([&sentTypes](const SMatchMessage &message) {
        std::int32_t type = -1;
        if (message.bytes.size() >= 4)
            std::memcpy(&type, message.bytes.data(), 4);
        sentTypes.push_back(std::to_string(type));
    });
    CGameScreen &screen = match.GetScreen();
    CGameSystemPointers &local = *screen.GetBundle(0);
    CGameProfile &profile = *local.m_pGameProfile;
    const CVec2 centre = local.m_pMap->GetBoardCentre();
    for (int frame = 0; frame < 20; ++frame)
        match.RunFrame(2);

    // A paid placement: the price is taken once, a refused spot (off the board) takes nothing.
    SPanelAction place = MpaAction(SPanelAction::eKind::PlaceTower, 0, 200);
    place.name = "RodaReraru";
    place.a = centre + CVec2(60.0f, -50.0f);
    SPanelAction::SPlacement placed;
    place.placementOut = &placed;
    EXPECT_TRUE(screen.ApplyPanelAction(place));
    EXPECT_NE(placed.tower, nullptr);
    EXPECT_DOUBLE_EQ(profile.m_money, kMpaMoney - placed.finalCost);
    SPanelAction offBoard = place;
    offBoard.a = CVec2(-5000.0f, -5000.0f);
    EXPECT_FALSE(screen.ApplyPanelAction(offBoard));
    SPanelAction unknown = place;
    unknown.name = "NoSuchTower";
    EXPECT_FALSE(screen.ApplyPanelAction(unknown));
    SPanelAction pad = place;
    pad.name = "ZoziRavud";
    pad.value = 1600;
    pad.a = centre + CVec2(20.0f, 30.0f);
    pad.placementOut = nullptr;
    EXPECT_TRUE(screen.ApplyPanelAction(pad));
    for (int frame = 0; frame < 30; ++frame)
        match.RunFrame(2);

    CBaseTower *tower = local.m_pTowerManager->GetTowerByID(placed.tower != nullptr ? placed.tower->GetId() : 0);
    CBaseTower *padTower = MpaNewest(local);
    EXPECT_NE(tower, nullptr);
    EXPECT_NE(padTower, tower);
    if (tower == nullptr || padTower == nullptr)
        return hashes;
    CAircraft *aircraft = MpaAircraft(*padTower);
    EXPECT_NE(aircraft, nullptr);
    if (aircraft == nullptr)
        return hashes;
    const std::uint32_t id = tower->GetId();
    const double beforeUpgrade = profile.m_money;
    EXPECT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::UpgradeTower, id, 0)));
    EXPECT_EQ(tower->GetUpgradeLevel(0), 1);
    EXPECT_LT(profile.m_money, beforeUpgrade);
    EXPECT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::TargetMode, id, CBaseTower::kTargetStrong)));
    EXPECT_EQ(tower->m_properties.targetingMode, CBaseTower::kTargetStrong);
    EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::TargetMode, id, CBaseTower::kTargetArc)));
    EXPECT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::SwitchHand, id, tower->m_mirrored ? 0 : 1)));
    EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::SwitchHand, id, tower->m_mirrored ? 1 : 0)))
        << "already in that hand";
    // The manual target screen's point: the tower aims there; a tower not on the side aims nowhere.
    SPanelAction aim = MpaAction(SPanelAction::eKind::ManualTarget, id);
    aim.a = centre + CVec2(10.0f, 80.0f);
    EXPECT_TRUE(screen.ApplyPanelAction(aim));
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().x, aim.a.x);
    EXPECT_FLOAT_EQ(tower->GetTargetPosition().y, aim.a.y);
    SPanelAction aimGone = aim;
    aimGone.towerId = 999;
    EXPECT_FALSE(screen.ApplyPanelAction(aimGone));
    EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::CollectBank, id))) << "no bank";
    EXPECT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::FlightPath, aircraft->GetId(), 2)));
    EXPECT_EQ(aircraft->m_defaultFlightPath, 2);
    for (int frame = 0; frame < 15; ++frame)
        match.RunFrame(2);
    EXPECT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::FlightMode, aircraft->GetId(),
                                                  static_cast<std::int32_t>(CAircraft::kLockInPlace))));
    EXPECT_EQ(aircraft->GetFlightMode(), CAircraft::kLockInPlace);
    EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::FlightMode, aircraft->GetId(),
                                                   static_cast<std::int32_t>(CAircraft::kFollowPlayer))))
        << "not one of its modes";
    EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::FlightPath, aircraft->GetId(), 1)))
        << "no longer on its path";

    // The powers: an instant one, then a boost once its first charge is done; a second play waits for the
    // global cooldown.
    SPanelAction cash = MpaAction(SPanelAction::eKind::PlayPower);
    cash.name = "EconomyPower_CashInjection";
    EXPECT_TRUE(screen.ApplyPanelAction(cash));
    std::int64_t used = 0;
    for (const auto &[type, tracker] : profile.m_powerTrackers)
        used += tracker.uses;
    EXPECT_EQ(used, 1);
    EXPECT_GT(profile.m_powerGlobalCooldown, 0.0f);
    SPanelAction boost = cash;
    boost.name = "TowerPower_Boost";
    EXPECT_FALSE(screen.ApplyPanelAction(boost)) << "charging, and the global cooldown runs";
    for (int frame = 0; frame < 30 * 30; ++frame)
        match.RunFrame(2);
    EXPECT_TRUE(screen.ApplyPanelAction(boost));
    SPanelAction notLoaded = cash;
    notLoaded.name = "ZorbPower_Boost";
    EXPECT_FALSE(screen.ApplyPanelAction(notLoaded)) << "not in the loadout";
    for (int frame = 0; frame < 30; ++frame)
        match.RunFrame(2);

    // The sale pays the tower's worth and takes it off the board at the next step.
    const std::int32_t worth = CTowerUpgradeScreen::GetSellPrice(&local, tower);
    const double beforeSale = profile.m_money;
    EXPECT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::SellTower, id)));
    EXPECT_DOUBLE_EQ(profile.m_money, beforeSale + worth);
    EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::SellTower, id))) << "sold once";
    for (int frame = 0; frame < 60; ++frame)
        match.RunFrame(2);
    EXPECT_EQ(local.m_pTowerManager->GetTowerByID(id), nullptr);
    return hashes;
}

// The one-use agents, each held once on the local side, and a wave on the own track.
const char *const kMpaAgents[] = {"RaziriFarmer", "DavoZovere", "SupplyDropPlane", "PhoenixPlane",
                                  "RaziriEngineerSentry", "RoadSpikes", "ExplodingMelon"};
void MpaHoldAgents(CHeadlessMatch &match)
{
    MpaSetUp(match);
    CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
    for (const char *agent : kMpaAgents)
        local.m_pGameProfile->AddInventoryTower(
            local.m_pTowerFactory->StringToFlag(FlagNames::kTowerTable_TowerType, agent), 1);
    match.QueueWave(0, "RedGroup1", true);
}

// The first point of a scan of the board where the side would take a tower of the type now; the probe is a
// preview, which gives its tower id back.
CVec2 MpaFreeSpot(CGameSystemPointers &side, const std::string &name)
{
    CBaseTower *probe = CTowerPlacementScreen::CreatePreviewTower(&side, side.m_pTowerFactory->GetInfo(name + ".tower"),
                                                                  CVec2(), 0, 0);
    const std::array<float, 4> &board = side.m_pMap->GetBoard();
    CVec2 found(-5000.0f, -5000.0f);
    for (float y = board[2] + 30.0f; probe != nullptr && found.x < -4000.0f && y < board[3] - 30.0f; y += 8.0f)
        for (float x = board[0] + 30.0f; found.x < -4000.0f && x < board[1] - 30.0f; x += 8.0f)
        {
            CTowerPlacementScreen::MovePreviewTower(*probe, CVec2(x, y));
            if (CTowerPlacementScreen::CanPlaceTower(&side, probe, side.m_pMap, {}, 0, false).placeable)
                found = CVec2(x, y);
        }
    CTowerPlacementScreen::DiscardPreview(&side, probe);
    return found;
}
} // namespace MatchPanelActionsTestDetail

using namespace MatchPanelActionsTestDetail;

// Every field of a recorded panel action is held to its kind's range: values, ids, levels, the path flag and
// the names that become file names or look-ups.
TEST(MatchPanelActionRecording, FieldsOutsideTheirKindsRangeAreRefused)
{
    using eKind = SPanelAction::eKind;
    const auto kind = [](eKind k) { return static_cast<std::int32_t>(k); };
    const struct
    {
        const char *what;
        std::string text;
        bool accepted;
    } cases[] = {
        {"upgrade path 1", MpaPanelLine(kind(eKind::UpgradeTower), "", 1, 0, 0, 0, 0), true},
        {"upgrade path 2", MpaPanelLine(kind(eKind::UpgradeTower), "", 2, 0, 0, 0, 0), false},
        {"targeting mode 64", MpaPanelLine(kind(eKind::TargetMode), "", 64, 0, 0, 0, 0), true},
        {"targeting mode of two bits", MpaPanelLine(kind(eKind::TargetMode), "", 3, 0, 0, 0, 0), false},
        {"targeting mode 0", MpaPanelLine(kind(eKind::TargetMode), "", 0, 0, 0, 0, 0), false},
        {"path shape 2", MpaPanelLine(kind(eKind::FlightPath), "", 2, 0, 0, 0, 0), true},
        {"path shape 3", MpaPanelLine(kind(eKind::FlightPath), "", 3, 0, 0, 0, 0), false},
        {"flight mode 32", MpaPanelLine(kind(eKind::FlightMode), "", 32, 0, 0, 0, 0), true},
        {"flight mode 64", MpaPanelLine(kind(eKind::FlightMode), "", 64, 0, 0, 0, 0), false},
        {"hand 2", MpaPanelLine(kind(eKind::SwitchHand), "", 2, 0, 0, 0, 0), false},
        {"redeploy without a slot", MpaPanelLine(kind(eKind::Redeploy), "", -1, 4294967295ll, 0, 0, 0), true},
        {"redeploy slot -2", MpaPanelLine(kind(eKind::Redeploy), "", -2, 3, 0, 0, 0), false},
        {"redeploy slot 65", MpaPanelLine(kind(eKind::RedeployHold), "", 65, 0, 0, 0, 0), false},
        {"redeploy id past 32 bits", MpaPanelLine(kind(eKind::Redeploy), "", 0, 4294967296ll, 0, 0, 0), false},
        {"placement", MpaPanelLine(kind(eKind::PlaceTower), "ZadiDaviv", 360, 0, 2, 3, 1), true},
        {"placement price -1", MpaPanelLine(kind(eKind::PlaceTower), "ZadiDaviv", -1, 0, 0, 0, 0), false},
        {"placement price too high", MpaPanelLine(kind(eKind::PlaceTower), "ZadiDaviv", 10000001, 0, 0, 0, 0), false},
        {"placement level 17", MpaPanelLine(kind(eKind::PlaceTower), "ZadiDaviv", 0, 0, 17, 0, 0), false},
        {"placement name with a path", MpaPanelLine(kind(eKind::PlaceTower), "../ZadiDaviv", 0, 0, 0, 0, 0), false},
        {"placement without a name", MpaPanelLine(kind(eKind::PlaceTower), "", 0, 0, 0, 0, 0), false},
        {"placement path flag 2", MpaPanelLine(kind(eKind::PlaceTower), "ZadiDaviv", 0, 0, 0, 0, 2), false},
        {"levels on a sale", MpaPanelLine(kind(eKind::SellTower), "", 0, 0, 1, 0, 0), false},
        {"other id on a sale", MpaPanelLine(kind(eKind::SellTower), "", 0, 5, 0, 0, 0), false},
        {"path flag on a sale", MpaPanelLine(kind(eKind::SellTower), "", 0, 0, 0, 0, 1), false},
        {"value on a sale", MpaPanelLine(kind(eKind::SellTower), "", 1, 0, 0, 0, 0), false},
        {"sandbox power on a tower", MpaPanelLine(kind(eKind::PlayPower), "TowerPower_Boost", 1, 9, 0, 0, 0), true},
        {"power flag 2", MpaPanelLine(kind(eKind::PlayPower), "TowerPower_Boost", 2, 0, 0, 0, 0), false},
        {"power without a name", MpaPanelLine(kind(eKind::PlayPower), "", 0, 0, 0, 0, 0), false},
        {"power name of a path", MpaPanelLine(kind(eKind::PlayPower), "a/b", 0, 0, 0, 0, 0), false},
        {"card tower", MpaPanelLine(kind(eKind::CardTower), "Two words", 0, 0, 0, 0, 0), true},
        {"manual target", MpaPanelLine(kind(eKind::ManualTarget), "", 0, 0, 0, 0, 0), true},
        {"power tower paid by the stock", MpaPanelLine(kind(eKind::PowerTower), "ZadiDaviv", -1, 0, 1, 0, 1), true},
        {"power tower price -2", MpaPanelLine(kind(eKind::PowerTower), "ZadiDaviv", -2, 0, 0, 0, 0), false},
        {"power tower without a name", MpaPanelLine(kind(eKind::PowerTower), "", 40, 0, 0, 0, 0), false},
        {"value on a manual target", MpaPanelLine(kind(eKind::ManualTarget), "", 64, 0, 0, 0, 0), false},
        {"ability of slot 2", MpaPanelLine(kind(eKind::UseAbility), "", 2, 0, 0, 0, 0), true},
        {"aircraft ability of slot 64", MpaPanelLine(kind(eKind::UseAircraftAbility), "", 64, 0, 0, 0, 0), true},
        {"ability of slot -1", MpaPanelLine(kind(eKind::UseAbility), "", -1, 0, 0, 0, 0), false},
        {"ability of slot 65", MpaPanelLine(kind(eKind::UseAircraftAbility), "", 65, 0, 0, 0, 0), false},
        {"the short form of an older recording",
         "zgrec 1\nmetrics 480 320 3f800000\nframe 2\ncommand 1 panel 9 - 0 0 0 7 0 00000000 00000000 00000000 "
         "00000000 0\nend\n",
         true},
        {"one word short of the long form",
         "zgrec 1\nmetrics 480 320 3f800000\nframe 2\ncommand 1 panel 9 - 0 0 0 7 0 00000000 00000000 00000000 "
         "00000000 0 0 0 0 0\nend\n",
         false},
        {"the power loadout of the start", "zgrec 1\nmetrics 480 320 3f800000\npower ../x\nend\n", false},
    };
    for (const auto &entry : cases)
    {
        SCOPED_TRACE(entry.what);
        SMatchRecording read;
        std::string error;
        EXPECT_EQ(ReadRecording(entry.text, read, error), entry.accepted) << error;
        if (entry.accepted)
        {
            ASSERT_EQ(read.commands.size(), 1u);
            SMatchRecording again;
            EXPECT_TRUE(ReadRecording(WriteRecording(read), again, error)) << error;
            EXPECT_EQ(WriteRecording(again), WriteRecording(read));
        }
    }
}

// The upgrade menu's purchases, sales, targeting, hand and flight changes, a paid placement and power plays are
// actions between frames: the recording keeps the accepted ones, and its replay from the text form takes them
// at the same steps, hash for hash, telling the other device the same records.
TEST(MatchPanelActions, TowerMenuPlacementAndPowerActionsAreRecordedAndReplayAlike)
{
    CTempFolder folder {"zg_panel_actions"};
    SMatchStart start;
    start.towers = {"RodaReraru", "ZoziRavud"};
    start.powers = {"EconomyPower_CashInjection", "TowerPower_Boost"};
    SMatchRecording recording;
    std::vector<std::string> sentTypes;
    const tMpaHashes recorded = MpaPlayActions(folder.Path().string(), start, &recording, sentTypes);
    ASSERT_FALSE(recorded.empty());
    std::vector<std::int32_t> kinds;
    for (const SLocalCommand &command : recording.commands)
        if (command.action == "panel")
            kinds.push_back(static_cast<std::int32_t>(command.panel.kind));
    using eKind = SPanelAction::eKind;
    const std::vector<eKind> expected {eKind::PlaceTower, eKind::PlaceTower, eKind::UpgradeTower,
                                       eKind::TargetMode, eKind::SwitchHand,  eKind::ManualTarget,
                                       eKind::FlightPath,
                                       eKind::FlightMode, eKind::PlayPower,   eKind::PlayPower,
                                       eKind::SellTower};
    std::vector<std::int32_t> expectedKinds;
    for (const eKind kind : expected)
        expectedKinds.push_back(static_cast<std::int32_t>(kind));
    EXPECT_EQ(kinds, expectedKinds);
    // Built (15) twice, upgraded (17), record 23, 65, 24 twice, the boost (32), sold (16).
    for (const std::int32_t type : {eNET_OpponentBuiltATower, eNET_OpponentUpgradedATower,
                                    eNET_OpponentTowerTargetModeChanged, eNET_OpponentTowerSwitchedHand,
                                    eNET_OpponentFlightPathChanged, eNET_OpponentActivatedTowerBoost,
                                    eNET_OpponentSoldATower})
        EXPECT_NE(std::find(sentTypes.begin(), sentTypes.end(), std::to_string(type)), sentTypes.end()) << type;

    MpaReplayAlike(folder.Path().string(), recording, MpaSetUp, recorded);
}

namespace MatchPanelActionsTestDetail
{
constexpr std::uint64_t kMpaRelayDelay = 9;

// A redeploy weapon the player fires by hand, given to the aircraft on its own device and on the copy alike.
CWeapon *MpaGiveRedeployWeapon(CAircraft &aircraft)
{
    auto *weapon = new CWeapon(aircraft.m_pSystemPointers);
    weapon->m_properties.typeIndex = FlagNames::WeaponName::kRedeploy;
    weapon->m_properties.manuallyFired = true;
    aircraft.m_weaponSlots.push_back(new CWeaponSlot(weapon));
    return weapon;
}

using tMpaTower = std::tuple<std::uint32_t, std::uint64_t, std::int32_t, std::int32_t, std::uint32_t, float, float>;

std::vector<tMpaTower> MpaTowers(const CGameSystemPointers &side)
{
    std::vector<tMpaTower> towers;
    for (const CBaseTower *tower : side.m_pTowerManager->GetObjects())
        towers.emplace_back(tower->GetId(), tower->m_properties.type, tower->GetUpgradeLevel(0),
                            tower->GetUpgradeLevel(1), tower->GetSeed(), tower->GetPosition().x,
                            tower->GetPosition().y);
    return towers;
}
} // namespace MatchPanelActionsTestDetail

// Two devices over an in-memory relay: the upgrades (record 17) and the tower move of an aircraft (record 29)
// that one device's player makes through its menus reach the other device's copy of that side, which ends with
// the same levels and seeds, the same aircraft carrying the same tower, and the tower at the same drop point.
TEST(MatchPanelActionCopies, UpgradesAndTowerMovesReachTheOtherDevicesCopy)
{
    CTempFolder folder {"zg_panel_copies"};
    SMatchStart start;
    start.towers = {"RodaReraru", "ZoziRavud"};
    std::array<std::unique_ptr<CHeadlessMatch>, 2> devices;
    for (std::int32_t side = 0; side < 2; ++side)
    {
        SMatchStart own = start;
        own.localSide = side;
        devices[side] = std::make_unique<CHeadlessMatch>(QF_SOURCE_DIR, folder / ("device" + std::to_string(side)), own);
        MpaSetUp(*devices[side]);
    }
    for (std::int32_t side = 0; side < 2; ++side)
    {
        CHeadlessMatch &other = *devices[1 - side];
        devices[side]->SetSentObserver([side, &other](const SMatchMessage &sent) {
            if (sent.side != side)
                return;
            SMatchMessage delivered = sent;
            delivered.received = true;
            delivered.step = sent.step + kMpaRelayDelay;
            other.Deliver(delivered);
        });
    }
    const auto runFrames = [&devices](int frames) {
        for (int frame = 0; frame < frames; ++frame)
            for (const auto &device : devices)
                device->RunFrame(1);
    };
    CGameScreen &screen = devices[0]->GetScreen();
    CGameSystemPointers &own = *screen.GetBundle(0);
    CGameSystemPointers &copy = *devices[1]->GetScreen().GetBundle(0);
    const CVec2 centre = own.m_pMap->GetBoardCentre();
    runFrames(10);
    SPanelAction place = MpaAction(SPanelAction::eKind::PlaceTower, 0, 200);
    place.name = "RodaReraru";
    place.a = centre + CVec2(60.0f, -50.0f);
    SPanelAction::SPlacement placed;
    place.placementOut = &placed;
    ASSERT_TRUE(screen.ApplyPanelAction(place));
    ASSERT_NE(placed.tower, nullptr);
    const std::uint32_t moved = placed.tower->GetId();
    SPanelAction pad = place;
    pad.name = "ZoziRavud";
    pad.value = 1600;
    pad.a = centre + CVec2(20.0f, 30.0f);
    pad.placementOut = nullptr;
    ASSERT_TRUE(screen.ApplyPanelAction(pad));
    runFrames(60);
    CAircraft *carrier = MpaAircraft(*MpaNewest(own));
    ASSERT_NE(carrier, nullptr);
    auto *copiedCarrier = dynamic_cast<CAircraft *>(copy.m_pAircraftManager->GetTowerByID(carrier->GetId()));
    ASSERT_NE(copiedCarrier, nullptr) << "the copy's pad has the same aircraft";
    CWeapon *weapon = MpaGiveRedeployWeapon(*carrier);
    MpaGiveRedeployWeapon(*copiedCarrier);

    ASSERT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::UpgradeTower, moved, 0)));
    runFrames(3);
    ASSERT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::UpgradeTower, moved, 1)));
    weapon->EnterReady();
    SPanelAction redeploy = MpaAction(SPanelAction::eKind::Redeploy, carrier->GetId(),
                                      static_cast<std::int32_t>(carrier->m_weaponSlots.size() - 1));
    redeploy.otherId = moved;
    // The first spot of the board the tower may stand on.
    for (const CVec2 offset : {CVec2(-60.0f, -50.0f), CVec2(60.0f, 30.0f), CVec2(-20.0f, -60.0f), CVec2(0.0f, 60.0f),
                               CVec2(-80.0f, 20.0f), CVec2(100.0f, -20.0f)})
    {
        redeploy.a = centre + offset;
        if (CInGameTowerSelectionScreen::CanDropAt(&own, *own.m_pTowerManager->GetTowerByID(moved), redeploy.a))
            break;
    }
    redeploy.restartCooldown = true;
    SPanelAction blocked = redeploy;
    blocked.a = CVec2(-5000.0f, 0.0f);
    EXPECT_FALSE(screen.ApplyPanelAction(blocked)) << "off the board";
    SPanelAction itself = redeploy;
    itself.otherId = carrier->GetId();
    EXPECT_FALSE(screen.ApplyPanelAction(itself)) << "an aircraft is not moved";
    ASSERT_TRUE(CInGameTowerSelectionScreen::CanDropAt(&own, *own.m_pTowerManager->GetTowerByID(moved), redeploy.a));
    ASSERT_TRUE(screen.ApplyPanelAction(redeploy));
    EXPECT_EQ(weapon->m_state, CWeapon::kCoolingDown);
    runFrames(static_cast<int>(kMpaRelayDelay) + 2);

    EXPECT_EQ(MpaTowers(copy), MpaTowers(own)) << "levels and seeds of record 17";
    const CBaseTower *copiedTower = copy.m_pTowerManager->GetTowerByID(moved);
    ASSERT_NE(copiedTower, nullptr);
    EXPECT_EQ(copiedTower->GetUpgradeLevel(0), 1);
    EXPECT_EQ(copiedTower->GetUpgradeLevel(1), 1);
    for (const CAircraft *plane : {static_cast<const CAircraft *>(carrier), static_cast<const CAircraft *>(copiedCarrier)})
    {
        EXPECT_EQ(plane->GetFlightMode(), CAircraft::kRedeployTower);
        EXPECT_EQ(plane->GetRedeployTowerId(), moved);
        EXPECT_EQ(plane->GetRedeployTarget(), redeploy.a);
    }
    // Carried and put down on both devices.
    runFrames(60 * 20);
    EXPECT_NE(carrier->GetFlightMode(), CAircraft::kRedeployTower);
    EXPECT_EQ(copiedCarrier->GetFlightMode(), carrier->GetFlightMode());
    EXPECT_EQ(own.m_pTowerManager->GetTowerByID(moved)->GetPosition(), redeploy.a);
    EXPECT_EQ(copy.m_pTowerManager->GetTowerByID(moved)->GetPosition(), redeploy.a);
}

// A power's tower: the device checks the player's energy and stock (which no match or recording holds) and tells
// the match the outcome; the match places it without reading the player, the device charges the player after,
// and the recording replays to the same hashes on a side whose player has nothing.
TEST(MatchPanelActions, APowersTowerStandsOnTheDevicesCheckAndReplaysAlike)
{
    CTempFolder folder {"zg_power_tower"};
    SMatchStart start;
    start.towers = {"ZadiDaviv"};
    SMatchRecording recording;
    tMpaHashes recorded;
    {
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, &recording);
        match.SetStepObserver([&recorded](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            recorded.emplace_back(step, sides);
        });
        CGameScreen &screen = match.GetScreen();
        CGameSystemPointers &local = *screen.GetBundle(0);
        ASSERT_NE(local.m_pProfile, nullptr);
        CPlayerProfileV1 &player = *local.m_pProfile;
        const CVec2 centre = local.m_pMap->GetBoardCentre();
        const STowerInfo *info = local.m_pTowerFactory->GetInfo("ZadiDaviv.tower");
        ASSERT_NE(info, nullptr);
        const std::uint64_t type = info->prototype->m_properties.type;
        for (int frame = 0; frame < 20; ++frame)
            match.RunFrame(2);

        // The device's check: the player's energy against the price.
        const auto energy = static_cast<std::int32_t>(std::min<std::uint64_t>(player.GetEnergy(), 1000000));
        ASSERT_GE(energy, 5);
        bool stock = true;
        EXPECT_TRUE(CTowerPlacementScreen::CheckPowerEnergy(&local, type, energy, stock));
        EXPECT_FALSE(stock);
        EXPECT_FALSE(CTowerPlacementScreen::CheckPowerEnergy(&local, type, energy + 1, stock));

        // The match's part: the price becomes the tower's spent money, the match's money stays.
        const double money = local.m_pGameProfile->m_money;
        SPanelAction power = MpaAction(SPanelAction::eKind::PowerTower, 0, 40);
        power.name = "ZadiDaviv";
        power.a = centre + CVec2(-80.0f, -130.0f);
        SPanelAction::SPlacement placed;
        power.placementOut = &placed;
        ASSERT_TRUE(screen.ApplyPanelAction(power));
        ASSERT_NE(placed.tower, nullptr);
        EXPECT_EQ(placed.tower->m_moneySpent, 40u);
        EXPECT_FALSE(placed.free);
        EXPECT_TRUE(placed.chargePlayer);
        EXPECT_DOUBLE_EQ(local.m_pGameProfile->m_money, money);
        SPanelAction fromStock = power;
        fromStock.value = -1;
        fromStock.a = centre + CVec2(60.0f, -50.0f);
        ASSERT_TRUE(screen.ApplyPanelAction(fromStock));
        EXPECT_EQ(placed.tower->m_moneySpent, 0u);
        EXPECT_TRUE(placed.free);
        EXPECT_TRUE(placed.chargePlayer);
        SPanelAction offBoard = power;
        offBoard.a = CVec2(-5000.0f, -5000.0f);
        EXPECT_FALSE(screen.ApplyPanelAction(offBoard));

        // The device's charge once the tower stands: the energy, unless the opener charges it.
        const std::uint64_t before = player.GetEnergy();
        CTowerPlacementScreen::ChargePlayerForPower(&local, type, 5, false, false);
        EXPECT_EQ(player.GetEnergy(), before);
        CTowerPlacementScreen::ChargePlayerForPower(&local, type, 5, false, true);
        EXPECT_EQ(player.GetEnergy(), before - 5);
        for (int frame = 0; frame < 30; ++frame)
            match.RunFrame(2);
    }
    const std::vector<SPanelAction::eKind> kinds = MpaPanelKinds(recording);
    EXPECT_EQ(kinds, (std::vector<SPanelAction::eKind> {SPanelAction::eKind::PowerTower, SPanelAction::eKind::PowerTower}));

    SMatchRecording read;
    std::string error;
    ASSERT_TRUE(ReadRecording(WriteRecording(recording), read, error)) << error;
    tMpaHashes replayed;
    {
        CHeadlessMatch replay(QF_SOURCE_DIR, folder.Path().string(), read.start, nullptr, &read);
        // The replaying side's player has no energy: the recorded outcome is all the match reads.
        replay.GetScreen().GetBundle(0)->m_pProfile->SpendEnergy(replay.GetScreen().GetBundle(0)->m_pProfile->GetEnergy(),
                                                                 "test");
        replay.SetStepObserver([&replayed](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            replayed.emplace_back(step, sides);
        });
        replay.RunRecordedFrames(kMpaStepLimit);
        EXPECT_EQ(replay.GetDepartureStep(), 0u) << replay.GetDeparturePart();
        EXPECT_EQ(replay.GetUncheckedHashes(), 0u);
    }
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i)
        ASSERT_EQ(FirstDifference(recorded[i].second, replayed[i].second), "") << "step " << recorded[i].first;
}

namespace MatchPanelActionsTestDetail
{
// Every ZadiDaviv of the match holds a weapon its player fires by hand (30 s cooldown, no target needed).
void MpaMakeAbilityTowers(CHeadlessMatch &match)
{
    CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
    local.m_pGameProfile->m_money = kMpaMoney;
    SWeaponInfo *info = local.m_pWeaponFactory->GetInfo("ZadiDaviv/ZadiDaviv.weapon");
    ASSERT_TRUE(info != nullptr && info->prototype != nullptr);
    SWeaponProperties &properties = info->prototype->m_properties;
    properties.manuallyFired = true;
    properties.requiresTargetToFire = false;
    properties.typeIndex = FlagNames::WeaponName::kTurboCharge;
    properties.cooldownTime = 30.0f;
}
} // namespace MatchPanelActionsTestDetail

// The ability button's use is the match's action: the first ready weapon of the group in tower order fires
// and tells the other device (record 25), the recording keeps the use, and its replay fires the same weapon
// at the same step, record for record and hash for hash; with none ready nothing is recorded or sent.
TEST(MatchPanelActions, AbilityUsesAreRecordedAndReplayAlike)
{
    CTempFolder folder {"zg_ability_use"};
    SMatchStart start;
    start.towers = {"ZadiDaviv"};
    SMatchRecording recording;
    tMpaHashes recorded;
    std::vector<SOpponentUsedAbility> used;
    {
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, &recording);
        MpaMakeAbilityTowers(match);
        match.SetStepObserver([&recorded](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            recorded.emplace_back(step, sides);
        });
        match.SetSentObserver([&used](const SMatchMessage &message) {
            std::int32_t type = -1;
            if (message.bytes.size() >= 4)
                std::memcpy(&type, message.bytes.data(), 4);
            if (type != eNET_OpponentUsedAbility)
                return;
            SOpponentUsedAbility record;
            std::istringstream in(message.bytes);
            EXPECT_TRUE(record.ReadBinary(in));
            used.push_back(record);
        });
        CGameScreen &screen = match.GetScreen();
        CGameSystemPointers &local = *screen.GetBundle(0);
        const CVec2 centre = local.m_pMap->GetBoardCentre();
        for (int frame = 0; frame < 20; ++frame)
            match.RunFrame(2);
        tAbilityGroup group;
        for (const CVec2 offset : {CVec2(60.0f, -50.0f), CVec2(-80.0f, -130.0f)})
        {
            SPanelAction place = MpaAction(SPanelAction::eKind::PlaceTower, 0, 100);
            place.name = "ZadiDaviv";
            place.a = centre + offset;
            SPanelAction::SPlacement placed;
            place.placementOut = &placed;
            ASSERT_TRUE(screen.ApplyPanelAction(place));
            ASSERT_TRUE(placed.tower != nullptr && !placed.tower->m_weaponSlots.empty());
            group.push_back(placed.tower->m_weaponSlots[0]->GetWeapon());
        }
        ASSERT_LT(group[0]->GetTower()->GetId(), group[1]->GetTower()->GetId());
        for (int frame = 0; frame < 10; ++frame)
            match.RunFrame(2);
        ASSERT_EQ(AbilityReadyCount(group), 2u);

        EXPECT_TRUE(UseAbilityOf(group));
        EXPECT_NE(group[0]->m_state, CWeapon::kReady) << "the lower tower id fires first";
        EXPECT_EQ(group[1]->m_state, CWeapon::kReady);
        match.RunFrame(2);
        EXPECT_TRUE(UseAbilityOf(group));
        EXPECT_EQ(AbilityReadyCount(group), 0u);
        EXPECT_FALSE(UseAbilityOf(group)) << "none ready";
        // A use the side refuses: no such slot, no such tower.
        EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::UseAbility, group[0]->GetTower()->GetId(), 9)));
        EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::UseAbility, 999, 0)));
        EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::UseAircraftAbility,
                                                       group[1]->GetTower()->GetId(), 0)))
            << "a tower is no aircraft";
        for (int frame = 0; frame < 30; ++frame)
            match.RunFrame(2);
        ASSERT_EQ(used.size(), 2u);
        for (std::size_t i = 0; i < used.size(); ++i)
        {
            EXPECT_EQ(used[i].TowerID, static_cast<std::int32_t>(group[i]->GetTower()->GetId()));
            EXPECT_EQ(used[i].Slot, 0);
            EXPECT_EQ(used[i].IsAircraft, 0);
        }
    }
    const std::vector<SPanelAction::eKind> kinds = MpaPanelKinds(recording);
    using eKind = SPanelAction::eKind;
    EXPECT_EQ(kinds, (std::vector<eKind> {eKind::PlaceTower, eKind::PlaceTower, eKind::UseAbility, eKind::UseAbility}));

    MpaReplayAlike(folder.Path().string(), recording, MpaMakeAbilityTowers, recorded);
}

namespace MatchPanelActionsTestDetail
{
constexpr std::uint64_t kMpaDepositStep = 120;
constexpr std::int32_t kMpaDeposit = 250;

// Every ZadiDaviv of the match banks money in its first weapon, up to 1000.
void MpaMakeBankTowers(CHeadlessMatch &match)
{
    CGameSystemPointers &local = *match.GetScreen().GetBundle(0);
    local.m_pGameProfile->m_money = kMpaMoney;
    SWeaponInfo *info = local.m_pWeaponFactory->GetInfo("ZadiDaviv/ZadiDaviv.weapon");
    ASSERT_TRUE(info != nullptr && info->prototype != nullptr);
    info->prototype->m_properties.typeIndex = CTowerUpgradeScreen::kBankWeaponType;
    info->prototype->m_properties.maxMoney = 1000;
}

// The interest the match pays into the local banks at one step, the same in the run and its replay.
void MpaDeposit(CHeadlessMatch &match, std::uint64_t step)
{
    if (step != kMpaDepositStep)
        return;
    for (CBaseTower *tower : match.GetScreen().GetBundle(0)->m_pTowerManager->GetObjects())
        if (!tower->m_weaponSlots.empty() && tower->m_weaponSlots[0]->GetWeapon() != nullptr)
            tower->m_weaponSlots[0]->GetWeapon()->AddToBank(kMpaDeposit);
}
} // namespace MatchPanelActionsTestDetail

// The upgrade menu's bank collection is the match's action: the banked money reaches the side once, an empty
// bank collects nothing, and the recording replays to the same hashes.
TEST(MatchPanelActions, ABankCollectionIsRecordedAndReplaysAlike)
{
    CTempFolder folder {"zg_bank_collect"};
    SMatchStart start;
    start.towers = {"ZadiDaviv"};
    SMatchRecording recording;
    tMpaHashes recorded;
    {
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, &recording);
        MpaMakeBankTowers(match);
        match.SetStepObserver([&recorded, &match](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            recorded.emplace_back(step, sides);
            MpaDeposit(match, step);
        });
        CGameScreen &screen = match.GetScreen();
        CGameSystemPointers &local = *screen.GetBundle(0);
        for (int frame = 0; frame < 20; ++frame)
            match.RunFrame(2);
        SPanelAction place = MpaAction(SPanelAction::eKind::PlaceTower, 0, 100);
        place.name = "ZadiDaviv";
        place.a = local.m_pMap->GetBoardCentre() + CVec2(60.0f, -50.0f);
        SPanelAction::SPlacement placed;
        place.placementOut = &placed;
        ASSERT_TRUE(screen.ApplyPanelAction(place));
        ASSERT_NE(placed.tower, nullptr);
        const std::uint32_t id = placed.tower->GetId();
        EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::CollectBank, id))) << "nothing banked yet";
        while (recorded.empty() || recorded.back().first < kMpaDepositStep)
            match.RunFrame(2);
        CWeapon *bank = placed.tower->m_weaponSlots[0]->GetWeapon();
        ASSERT_EQ(bank->GetMoney(), static_cast<std::uint32_t>(kMpaDeposit));
        const double before = local.m_pGameProfile->m_money;
        EXPECT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::CollectBank, id)));
        EXPECT_EQ(bank->GetMoney(), 0u);
        match.RunFrame(2);
        EXPECT_DOUBLE_EQ(local.m_pGameProfile->m_money - before, static_cast<double>(kMpaDeposit));
        EXPECT_FALSE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::CollectBank, id))) << "collected once";
        for (int frame = 0; frame < 30; ++frame)
            match.RunFrame(2);
    }
    const std::vector<SPanelAction::eKind> kinds = MpaPanelKinds(recording);
    EXPECT_EQ(kinds, (std::vector<SPanelAction::eKind> {SPanelAction::eKind::PlaceTower, SPanelAction::eKind::CollectBank}));
    MpaReplayAlike(folder.Path().string(), recording, MpaMakeBankTowers, recorded, MpaDeposit);
}


// The card tutorial's loop: money raised to the amount only from below, every own tower marked for removal with
// one smoke puff each (a tower already going gets none), the opponent's waiting sends gone.
TEST(MatchPanelActions, TheTutorialLoopRemovesTheOwnTowersInAPuffOfSmoke)
{
    using namespace MatchPanelActionsTestDetail;
    CTempFolder folder {"zg_panel_loop"};
    SMatchStart start;
    start.towers = {"RodaReraru"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, nullptr);
    MpaSetUp(match);
    CGameScreen &screen = match.GetScreen();
    CGameSystemPointers &local = *screen.GetBundle(0);
    for (int frame = 0; frame < 20; ++frame)
        match.RunFrame(2);
    const CVec2 centre = local.m_pMap->GetBoardCentre();
    std::vector<CBaseTower *> towers;
    for (const CVec2 &offset : {CVec2(60.0f, -50.0f), CVec2(20.0f, 30.0f)})
    {
        SPanelAction place = MpaAction(SPanelAction::eKind::PlaceTower, 0, 200);
        place.name = "RodaReraru";
        place.a = centre + offset;
        SPanelAction::SPlacement placed;
        place.placementOut = &placed;
        ASSERT_TRUE(screen.ApplyPanelAction(place));
        ASSERT_NE(placed.tower, nullptr);
        towers.push_back(placed.tower);
    }
    towers[1]->m_removeMe = true;
    CGame &game = *local.ActiveGame();
    const std::size_t effects = game.GetEffectCount();
    local.m_pGameProfile->m_money = 100.0;
    ASSERT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::TutorialLoop, 650)));
    EXPECT_DOUBLE_EQ(local.m_pGameProfile->m_money, 650.0);
    EXPECT_TRUE(towers[0]->m_removeMe);
    EXPECT_EQ(game.GetEffectCount(), effects + 1);
    local.m_pGameProfile->m_money = 700.0;
    ASSERT_TRUE(screen.ApplyPanelAction(MpaAction(SPanelAction::eKind::TutorialLoop, 650)));
    EXPECT_DOUBLE_EQ(local.m_pGameProfile->m_money, 700.0);
    EXPECT_EQ(game.GetEffectCount(), effects + 1);
}

// Each one-use agent is placed from the held stock through the recorded placement action and costs no money; a
// second one with none left is refused. The farmer grows coins during the round, the supply plane pays at once
// and goes, and the replay follows the recording step for step.
TEST(MatchPanelActions, AgentsStandOnlyFromTheHeldStockAndReplayAlike)
{
    CTempFolder folder {"zg_panel_agents"};
    SMatchStart start;
    start.towers = {"RodaReraru"};
    SMatchRecording recording;
    tMpaHashes recorded;
    {
        CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, &recording);
        MpaHoldAgents(match);
        match.SetStepObserver([&recorded](std::uint64_t step, const std::array<SSideHash, 2> &sides) {
            recorded.emplace_back(step, sides);
        });
        CGameScreen &screen = match.GetScreen();
        CGameSystemPointers &local = *screen.GetBundle(0);
        CGameProfile &profile = *local.m_pGameProfile;
        for (int frame = 0; frame < 20; ++frame)
            match.RunFrame(2);
        std::vector<CVec2> spots;
        for (const char *agent : kMpaAgents)
        {
            SCOPED_TRACE(agent);
            const std::uint64_t type = local.m_pTowerFactory->StringToFlag(FlagNames::kTowerTable_TowerType, agent);
            SPanelAction place = MpaAction(SPanelAction::eKind::PlaceTower, 0, 0);
            place.name = agent;
            place.a = MpaFreeSpot(local, agent);
            ASSERT_GT(place.a.x, -5000.0f) << "no free spot";
            SPanelAction::SPlacement placed;
            place.placementOut = &placed;
            const double money = profile.m_money;
            ASSERT_TRUE(screen.ApplyPanelAction(place));
            ASSERT_NE(placed.tower, nullptr);
            EXPECT_TRUE(placed.free);
            EXPECT_EQ(profile.GetInventoryTowerCount(type), 0);
            EXPECT_DOUBLE_EQ(profile.m_money, money);
            // None held any more: refused, nothing stands and nothing is charged.
            const std::size_t standing = local.m_pTowerManager->GetObjects().size();
            place.placementOut = nullptr;
            EXPECT_FALSE(screen.ApplyPanelAction(place));
            EXPECT_EQ(local.m_pTowerManager->GetObjects().size(), standing);
            EXPECT_DOUBLE_EQ(profile.m_money, money);
            spots.push_back(place.a);
            match.RunFrame(2);
        }
        const double afterPlacing = profile.m_money;
        bool coins = false;
        for (int frame = 0; frame < 400 && !match.IsOver(); ++frame)
        {
            match.RunFrame(3);
            coins = coins || !CCollectableTask::ClaimableNear(*local.m_pWeaponTaskManager, spots[0], 60.0f).empty();
        }
        EXPECT_TRUE(coins) << "the farmer grows coins during the round";
        bool plane = false;
        for (const CBaseTower *tower : local.m_pTowerManager->GetObjects())
            plane = plane || tower->m_properties.type == FlagNames::TowerType::kSupplyDropPlane ||
                    tower->m_properties.type == FlagNames::TowerType::kPhoenixPlane;
        EXPECT_FALSE(plane) << "the planes fire once and go";
        EXPECT_GE(profile.m_money, afterPlacing) << "nothing the agents do costs money";
    }
    const std::vector<SPanelAction::eKind> kinds = MpaPanelKinds(recording);
    EXPECT_EQ(kinds, std::vector<SPanelAction::eKind>(std::size(kMpaAgents), SPanelAction::eKind::PlaceTower));
    MpaReplayAlike(folder.Path().string(), recording, MpaHoldAgents, recorded);
}

// Counts the income payments of a side.
class CCashBonusObserverForTest : public CObserver<CCashBonusGiven>
{
public:
    CCashBonusObserverForTest(CEventManager *events, std::int32_t &count) : m_count(count) { Subscribe(events); }
    void HandleEvent(CCashBonusGiven *, bool &) override { ++m_count; }

private:
    std::int32_t &m_count;
};

// The economy powers of the shipped loadout work on the player's own side when played: the one-off payment
// credits its money at once, and the income boost multiplies the income for five payments and is then taken
// back out.
TEST(MatchPanelActions, TheShippedEconomyPowersChangeTheOwnSidesMoneyAndIncome)
{
    CTempFolder folder {"zg_economy_powers"};
    SMatchStart start;
    start.towers = {"RodaReraru"};
    start.powers = {"EconomyPower_CashInjection", "EconomyPower_EcoBoost"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, nullptr);
    CGameScreen &screen = match.GetScreen();
    CGameProfile &profile = *screen.GetBundle(0)->m_pGameProfile;
    CGameProfile &opponent = *screen.GetBundle(1)->m_pGameProfile;
    for (int frame = 0; frame < 20; ++frame)
        match.RunFrame(2);

    const double money = profile.m_money;
    const double opponentMoney = opponent.m_money;
    SPanelAction cash = MpaAction(SPanelAction::eKind::PlayPower);
    cash.name = "EconomyPower_CashInjection";
    ASSERT_TRUE(screen.ApplyPanelAction(cash));
    EXPECT_GE(profile.m_money - money, 200.0) << "the payment is credited when the power is played";
    EXPECT_LE(profile.m_money - money, 800.0 * 2.0) << "within its cap, before the cash source's multiplier";
    EXPECT_DOUBLE_EQ(opponent.m_money, opponentMoney) << "the opponent's side is not paid";

    // The global cooldown and the boost's first charge pass.
    for (int frame = 0; frame < 30 * 30; ++frame)
        match.RunFrame(2);
    const float multiplier = profile.GetIncomeMultiplier();
    SPanelAction boost = cash;
    boost.name = "EconomyPower_EcoBoost";
    ASSERT_TRUE(screen.ApplyPanelAction(boost));
    EXPECT_FLOAT_EQ(profile.GetIncomeMultiplier(), multiplier * 1.5f);
    EXPECT_FLOAT_EQ(opponent.GetIncomeMultiplier(), 1.0f);

    // Five income payments later the factor is gone; the safety net is far beyond five payments.
    std::int32_t payments = 0;
    CCashBonusObserverForTest counter(screen.GetBundle(0)->m_pEventManager, payments);
    for (int frame = 0; frame < 60 * 60 && profile.GetIncomeMultiplier() != multiplier; ++frame)
        match.RunFrame(2);
    EXPECT_FLOAT_EQ(profile.GetIncomeMultiplier(), multiplier);
    EXPECT_EQ(payments, 5);
}

// The shipped slowing sabotage works on the opponent's side only, for its time: the towers there attack
// slower, the opponent's towers cost more and its selling is off; then all of it is taken back.
TEST(MatchPanelActions, TheShippedSabotageSlowsTheOpponentsTowersRaisesTheirCostAndStopsSalesForAWhile)
{
    CTempFolder folder {"zg_sabotage_power"};
    SMatchStart start;
    start.towers = {"RodaReraru"};
    start.powers = {"SabotagePower_Slow"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, nullptr);
    CGameScreen &screen = match.GetScreen();
    CGameSystemPointers &local = *screen.GetBundle(0);
    CGameSystemPointers &other = *screen.GetBundle(1);
    CBaseTower *tower = MpaStandTower(screen, 1, CVec2());
    ASSERT_NE(tower, nullptr);
    for (int frame = 0; frame < 30 * 30; ++frame)
        match.RunFrame(2);

    SPanelAction slow = MpaAction(SPanelAction::eKind::PlayPower);
    slow.name = "SabotagePower_Slow";
    ASSERT_TRUE(screen.ApplyPanelAction(slow));
    match.RunFrame(2);
    EXPECT_FLOAT_EQ(tower->m_modifierStack.ModifyCooldown(1.0f), 1.5f);
    EXPECT_EQ(other.m_pGameProfile->GetTowerCostMultipliers(), std::vector<float> {1.25f});
    EXPECT_EQ(other.m_pGameProfile->m_disabledTowerSelling, 1);
    EXPECT_TRUE(local.m_pGameProfile->GetTowerCostMultipliers().empty()) << "the player's own side is spared";
    EXPECT_EQ(local.m_pGameProfile->m_disabledTowerSelling, 0);

    for (int frame = 0; frame < 16 * 30; ++frame)
        match.RunFrame(2);
    EXPECT_FLOAT_EQ(tower->m_modifierStack.ModifyCooldown(1.0f), 1.0f);
    EXPECT_TRUE(other.m_pGameProfile->GetTowerCostMultipliers().empty());
    EXPECT_EQ(other.m_pGameProfile->m_disabledTowerSelling, 0);
}

// The shipped tower boost: the own side's towers, the one standing and one built during the boost, fire and
// recover twice as fast for its 15 s, then return; the opponent's towers are spared.
TEST(MatchPanelActions, TheShippedTowerBoostSpeedsTheOwnTowersForItsDurationThenTheyReturn)
{
    CTempFolder folder {"zg_tower_boost"};
    SMatchStart start;
    start.towers = {"RodaReraru"};
    start.powers = {"TowerPower_Boost"};
    CHeadlessMatch match(QF_SOURCE_DIR, folder.Path().string(), start, nullptr);
    CGameScreen &screen = match.GetScreen();
    // One far from the board's centre, where the power stands.
    CBaseTower *own = MpaStandTower(screen, 0, CVec2(-120.0f, -150.0f));
    CBaseTower *opponent = MpaStandTower(screen, 1, CVec2());
    ASSERT_NE(own, nullptr);
    ASSERT_NE(opponent, nullptr);
    for (int frame = 0; frame < 30 * 30; ++frame)
        match.RunFrame(2);
    EXPECT_FLOAT_EQ(own->m_modifierStack.ModifyCooldown(1.0f), 1.0f);

    SPanelAction boost = MpaAction(SPanelAction::eKind::PlayPower);
    boost.name = "TowerPower_Boost";
    ASSERT_TRUE(screen.ApplyPanelAction(boost));
    match.RunFrame(2);
    CBaseTower *later = MpaStandTower(screen, 0, CVec2(100.0f, 120.0f));
    ASSERT_NE(later, nullptr);
    match.RunFrame(2);
    for (const CBaseTower *tower : {own, later})
    {
        EXPECT_FLOAT_EQ(tower->m_modifierStack.ModifyCooldown(1.0f), 0.5f);
        EXPECT_FLOAT_EQ(tower->m_modifierStack.ModifyFireDelay(1.0f), 0.5f);
    }
    EXPECT_FLOAT_EQ(opponent->m_modifierStack.ModifyCooldown(1.0f), 1.0f) << "the opponent's towers are spared";

    for (int frame = 0; frame < 13 * 30; ++frame)
        match.RunFrame(2);
    EXPECT_FLOAT_EQ(own->m_modifierStack.ModifyCooldown(1.0f), 0.5f) << "still within its 15 s";
    for (int frame = 0; frame < 3 * 30; ++frame)
        match.RunFrame(2);
    for (const CBaseTower *tower : {own, later})
    {
        EXPECT_FLOAT_EQ(tower->m_modifierStack.ModifyCooldown(1.0f), 1.0f);
        EXPECT_FLOAT_EQ(tower->m_modifierStack.ModifyFireDelay(1.0f), 1.0f);
    }
}
