/*
 * Runs the game through a UI driver and checks how abilities, powers and income boosts behave in a
 * real offline match, from the tap on the HUD to the records meant for the opponent. The fixture
 * launches the game, waits for the menu, opens the match and hooks a record sink on side 0, so a
 * test has to open its match before it touches the HUD, the match or the local bundle. Tests then
 * put the board, energy, money or cooldowns into a known state, send touches or keys, and run a
 * few frames so the result can show. They read that result from the widgets, the profile, the
 * panel actions and the records kept by the sink. Hooks that capture a test's locals by reference
 * are taken off again before the test ends.
 */
#include "Game/Launch/InGameMenuMatch.h"
#include "Support/LogCapture.h"
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Game/Match/Events/PowerEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Managers/ZorbManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Zorbs/Zorb.h"
#include "Game/UI/Widgets/AbilityListHolder.h"
#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Widgets/HudEffects.h"
#include "Game/UI/Screens/Match/GameHudWidgets.h"
#include "Game/UI/Widgets/HudLayoutPieces.h"
#include "Game/UI/Widgets/IncomeBoostButton.h"
#include "Game/UI/Widgets/PowerButton.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/IncomeBoostScreen.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Font/TextObject.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace MatchPowersLaunchTestDetail
{
// Limits in frames for the driver's waits. They are ceilings, not delays, so a large value costs
// time mainly when the awaited state does not come.
constexpr int kMpMenuFrames = 100000;
constexpr int kMpOpenFrames = 600;
constexpr int kMpRoundFrames = 60 * 10;
constexpr std::uint32_t kMpAbilityType = FlagNames::WeaponName::kTurboCharge; // has an authored icon

// A local offline match opened as the menu opens one, with the local player's loadout; every record the
// local side sends is kept.
class MatchPowersLaunch : public testing::Test
{
protected:
    // beforeOpen runs once the menu has settled, before the match opens.
    bool OpenMatch(const std::vector<std::string> &powers, const std::function<void()> &beforeOpen = {})
    {
        // The menu has to be running and settled before the hook runs, since the hook may use the
        // system pointers that exist only after launch. The short-circuit keeps a failed launch
        // from being waited on.
        if (!driver.Launch() || !(driver.RunUntilScreenRunning("MainMenuScreen", kMpMenuFrames) &&
                                  driver.RunUntilMenuSettled(kMpMenuFrames)))
            return false;
        // This is the application's bundle, used to open the match. The tests work on the match's
        // own bundle for side 0, which is fetched later.
        CGameSystemPointers *bundle = driver.GetGame().GetSystemPointers();
        if (beforeOpen)
            beforeOpen();
        auto packet = std::make_unique<SGameScreenPacket>();
        // Side 0 is the local player. The same index picks the loadout below, the game that gets
        // the record sink and the bundle kept in local.
        packet->sideIndex = 0;
        packet->onlineMatch = false;
        packet->mapName = "Meadow";
        packet->gameModeFiles = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
        packet->players[0].towerLoadout = {"ZadiDaviv"};
        packet->players[0].powerLoadout = powers;
        // The packet is given away here and must not be used afterwards. The screen running is not
        // enough: the loading screen must be gone too, so that it does not stand over the HUD when
        // a test starts to tap.
        if (!CGameScreen::OpenBehindTransition(std::move(packet), bundle) ||
            !driver.RunUntilScreenRunning("GameScreen", kMpOpenFrames) ||
            !driver.RunUntil([&] { return driver.FindScreen("LoadingScreen") == nullptr; }, kMpOpenFrames))
            return false;
        // A failed lookup or a screen of another type leaves null here, which the check below
        // turns into a plain false for the caller's ASSERT_TRUE.
        match = dynamic_cast<CGameScreen *>(driver.FindScreen("GameScreen"));
        hud = dynamic_cast<CGameHudScreen *>(driver.FindScreen(CGameHudScreen::kName));
        if (match == nullptr || hud == nullptr || match->GetGame(0) == nullptr)
            return false;
        local = match->GetBundle(0);
        // The record is only borrowed for the call, so it is written to bytes at once. Keeping the
        // bytes also lets a test read them back and so check the binary form as well as the
        // contents. The sink captures this fixture and is set anew for the match opened here.
        match->GetGame(0)->SetRecordSink([this](const SNetworkEventData &record) {
            std::ostringstream bytes;
            record.WriteBinary(bytes);
            sent.push_back({record.Type, bytes.str()});
        });
        return true;
    }
    // Counts over everything sent since the match opened. The list is not cleared between steps,
    // so expected values in the tests are running totals.
    std::size_t SentOfType(std::int32_t type) const
    {
        std::size_t count = 0;
        for (const auto &[kind, bytes] : sent)
            count += kind == type ? 1 : 0;
        return count;
    }
    // Taps a widget where it is drawn, through the input, once its screen's input pass has placed it.
    void TapAt(CBaseButton *button)
    {
        // The press and the release get separate frames, so the button's input pass sees the touch
        // go down before it goes up. The ASSERT leaves only this helper when it fails; the calling
        // test carries on with the failure recorded.
        driver.RunFrames(1);
        CVec2 centre;
        ASSERT_TRUE(button != nullptr && button->GetWorldCentre(centre));
        driver.PressAt(centre);
        driver.RunFrames(1);
        driver.ReleaseAt(centre);
        driver.RunFrames(2);
    }
    // A ZadiDaviv on the local board whose first weapon is made a ready ability of the type.
    CWeapon *PlaceAbilityTower(float dx, std::uint32_t type = kMpAbilityType, float dy = 40.0f)
    {
        // The offsets are measured from the board's centre, so towers meant to stand apart need
        // different dx or dy. With the defaults, dx -60 and 60 give two towers 120 units apart on
        // one row.
        return PlaceInGameAbilityTower(*local, local->m_pMap->GetBoardCentre() + CVec2(dx, dy), type);
    }

    // A match with one power button whose power plays as a ZadiDaviv dragged onto the board, ready and paid
    // for; the definition is restored when the test ends. Null when the match does not open.
    CPowerButton *OpenTowerPowerMatch()
    {
        // The size check makes the index 0 below valid and catches a loadout name that gave no
        // button.
        if (!OpenMatch({"TrackPower_RedHotSpikes"}) || hud->GetPowerButtons().size() != 1u)
            return nullptr;
        CPowerButton *button = hud->GetPowerButtons()[0];
        SPowerInfo *power = local->m_pPowerFactory->GetInfoForType(button->GetPowerType());
        if (power == nullptr)
            return nullptr;
        // The definition is edited in place through the factory's pointer, so the old values are
        // stored before the first change. The early return further down is covered as well,
        // because TearDown looks at this copy and not at the outcome.
        m_editedPower = {power, power->placementMode, power->towerType};
        power->placementMode = FlagNames::PowerUse::kTower;
        // A placed power names the tower it puts down by its type.
        power->towerType = local->m_pTowerFactory->StringToFlag(FlagNames::kTowerTable_TowerType, "ZadiDaviv");
        // A type of 0 counts as an unknown tower name and makes the setup fail here, before a test
        // could drag a power that has no tower.
        if (power->towerType == 0)
            return nullptr;
        // Three things could hold the button back: its own tracker, the energy and the global
        // cooldown. All three are cleared or filled here so that a test sees only the effect of
        // the touch.
        for (auto &[type, tracker] : local->m_pGameProfile->m_powerTrackers)
            CGameProfile::ResetPowerTracker(tracker);
        local->m_pProfile->AddEnergy(10, "Test", false);
        local->m_pGameProfile->m_powerGlobalCooldown = 0.0f;
        return button;
    }
    // GoogleTest calls this after a failed assertion in the test body too, so the edited
    // definition is put back in that case as well. The pointer stays null in tests that did not
    // edit a power.
    void TearDown() override
    {
        if (m_editedPower.power != nullptr)
        {
            m_editedPower.power->placementMode = m_editedPower.mode;
            m_editedPower.power->towerType = m_editedPower.carrier;
        }
    }

    // The driver holds the running game; the raw pointers below refer to objects inside it, are
    // not owned by the fixture, and are null until OpenMatch has got that far.
    CUIDriver driver;
    CGameScreen *match = nullptr;
    CGameHudScreen *hud = nullptr;
    CGameSystemPointers *local = nullptr;
    // Record type and serialized bytes, in the order they were sent.
    std::vector<std::pair<std::int32_t, std::string>> sent;
    // The power definition changed by OpenTowerPowerMatch together with its former placement mode
    // and tower type; a null power means there is nothing to restore.
    struct
    {
        SPowerInfo *power = nullptr;
        std::uint32_t mode = 0;
        std::uint64_t carrier = 0;
    } m_editedPower;
};

// The income changes a side's events tell, as (amount, kind).
class CMpIncomeChanges : public CObserver<CIncomeChangedEvent>
{
public:
    // Keeps the changes in order of arrival and leaves the bool argument alone, so the test can
    // check both how many events came and what they held.
    void HandleEvent(CIncomeChangedEvent *event, bool &) override { changes.emplace_back(event->m_amount, event->m_kind); }
    std::vector<std::pair<float, std::int32_t>> changes;
};

// Counts the out-of-energy events posted on the event manager it is subscribed to. The count is
// not reset, so a table of cases has to expect totals.
class CMpOutOfEnergyCount : public CObserver<COutOfEnergyEvent>
{
public:
    void HandleEvent(COutOfEnergyEvent *, bool &) override { ++count; }
    int count = 0;
};
} // namespace MatchPowersLaunchTestDetail

using MatchPowersLaunchTestDetail::CMpIncomeChanges;
using MatchPowersLaunchTestDetail::CMpOutOfEnergyCount;
using MatchPowersLaunchTestDetail::kMpOpenFrames;
using MatchPowersLaunchTestDetail::kMpRoundFrames;
using MatchPowersLaunchTestDetail::MatchPowersLaunch;

// Two towers carry the same ability type and share one HUD button. One press must use exactly one
// of them, record one action and send one record, and a press between rounds must change nothing.
TEST_F(MatchPowersLaunch, AbilityFiresTheFirstReadyWeaponInTowerOrderAndTellsTheOpponentOnce)
{
    ASSERT_TRUE(OpenMatch({}));
    // A running round is needed before the first press, since the later part of this test shows
    // that a press between rounds is ignored.
    ASSERT_TRUE(driver.RunUntil([&] { return local->m_pRoundManager->IsRoundRunning(); }, kMpRoundFrames));
    CWeapon *first = PlaceAbilityTower(-60.0f);
    CWeapon *second = PlaceAbilityTower(60.0f);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The expectation on which weapon fires rests on this order of ids, so it is asserted and not
    // assumed from the order of placing.
    ASSERT_LT(first->GetTower()->GetId(), second->GetTower()->GetId());
    driver.RunFrames(2);
    AbilityListHolder *abilities = hud->GetAbilityList();
    ASSERT_NE(abilities, nullptr);
    ASSERT_EQ(abilities->GetButtons().size(), 1u) << "one group for the one ability type";
    CAbilityButton *button = abilities->GetButtons()[0];
    EXPECT_TRUE(button->GetCountText()->IsShown());
    EXPECT_EQ(button->GetCountText()->GetText(), "2");
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("match_hud_abilities.png").empty());
    }

    // The use is the match's recorded action, applied between steps.
    std::vector<SPanelAction> actions;
    // The lambda holds a reference to the local vector, which is why the observer is removed
    // before the test ends.
    match->SetPanelActionObserver([&actions](std::uint64_t, const SPanelAction &action) { actions.push_back(action); });
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, AbilityListHolder::kButtonName));
    driver.RunFrames(2);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, SPanelAction::eKind::UseAbility);
    EXPECT_EQ(actions[0].towerId, first->GetTower()->GetId());
    EXPECT_EQ(actions[0].value, 0);
    EXPECT_NE(first->m_state, CWeapon::kReady) << "the lower tower id fires first";
    EXPECT_EQ(second->m_state, CWeapon::kReady);
    ASSERT_EQ(SentOfType(eNET_OpponentUsedAbility), 1u);
    SOpponentUsedAbility record;
    // Reads the captured bytes back through the record's own reader. The count of one asserted
    // above guarantees that the loop fills the record, and from a single match.
    for (const auto &[kind, bytes] : sent)
        if (kind == eNET_OpponentUsedAbility)
        {
            std::istringstream in(bytes);
            ASSERT_TRUE(record.ReadBinary(in));
        }
    EXPECT_EQ(record.TowerID, static_cast<std::int32_t>(first->GetTower()->GetId()));
    EXPECT_EQ(record.Slot, 0);
    EXPECT_EQ(record.IsAircraft, 0);
    // The count goes from the text 2 with two ready weapons to hidden with one left, while the
    // button itself stays.
    EXPECT_FALSE(button->GetCountText()->IsShown()) << "one ready ability shows no count";

    // Between rounds the press does nothing.
    local->m_pRoundManager->SetRoundRunning(false);
    // The tap itself must still succeed, so the button is present and reachable; the unchanged
    // weapon state, record count and action count show that the press had no effect.
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, AbilityListHolder::kButtonName));
    driver.RunFrames(2);
    EXPECT_EQ(second->m_state, CWeapon::kReady);
    EXPECT_EQ(SentOfType(eNET_OpponentUsedAbility), 1u);
    EXPECT_EQ(actions.size(), 1u);
    match->SetPanelActionObserver(nullptr);

    // Selling closes the gap: the second tower's removal leaves the group with the first.
    local->m_pRoundManager->SetRoundRunning(true);
    // Setting the flag only asks for removal, which happens during the frames that follow. The
    // second weapon must not be touched after this point.
    second->GetTower()->m_removeMe = true;
    driver.RunFrames(4);
    ASSERT_EQ(abilities->GetButtons().size(), 1u);
    // The remaining member is the first weapon, which has already fired: a group lists weapons
    // that are not ready too, and only the count text depends on readiness.
    EXPECT_EQ(abilities->GetButtons()[0]->GetGroup()->size(), 1u);
}

// The shipped ice tower's last second-path upgrade puts its ability on the HUD with its own icon; a tap on it
// freezes the Zorbs on the track with the whole-track freeze and tells the opponent once.
TEST_F(MatchPowersLaunch, TheIceTowersLastUpgradeIsAHudAbilityThatFreezesTheTrack)
{
    ASSERT_TRUE(OpenMatch({}));
    ASSERT_TRUE(driver.RunUntil([&] { return local->m_pRoundManager->IsRoundRunning(); }, kMpRoundFrames));
    // Plenty of money, so that cost cannot be what stops one of the upgrades.
    local->m_pGameProfile->m_money = 100000.0;
    CBaseTower *tower = local->m_pTowerFactory->InstantiateByName("IceTower.tower");
    ASSERT_NE(tower, nullptr);
    const CVec2 at = local->m_pMap->GetBoardCentre() + CVec2(60.0f, -50.0f);
    tower->SetPosition(at.x, at.y);
    local->m_pTowerManager->ConfirmPlacement(*tower, local->m_pAircraftManager);
    // Four steps on path index 1, the second path, with level running from 0 to 3. The level is
    // printed on failure to show which step was refused.
    for (int level = 0; level < 4; ++level)
        ASSERT_TRUE(local->m_pTowerManager->UpgradeTower(tower, 1, true, true, true)) << level;
    driver.RunFrames(2);
    AbilityListHolder *abilities = hud->GetAbilityList();
    ASSERT_NE(abilities, nullptr);
    ASSERT_EQ(abilities->GetButtons().size(), 1u);
    EXPECT_EQ(abilities->GetIcons().count(static_cast<std::int32_t>(FlagNames::WeaponName::kAbsoluteZero)), 1u);
    const tAbilityGroup *group = abilities->GetButtons()[0]->GetGroup();
    ASSERT_TRUE(group != nullptr && group->size() == 1u);
    CWeapon *ability = group->front();
    EXPECT_EQ(ability->m_state, CWeapon::kReady);

    // Counts afresh from the live list at each call, so it can be used inside a wait while Zorbs
    // come and go.
    const auto frozen = [this] {
        std::size_t count = 0;
        for (const CZorb *zorb : local->m_pZorbManager->GetObjects())
            count += zorb->HasStatusEffect(FlagNames::StatusEffect::kAbsoluteZero) ? 1 : 0;
        return count;
    };
    // At least two Zorbs must be on the track, or a freeze that hits a single target would look
    // the same as one that covers the track. None may be frozen beforehand, so that the later
    // count comes from the tap.
    ASSERT_TRUE(driver.RunUntil([this] { return local->m_pZorbManager->GetObjects().size() >= 2; }, kMpRoundFrames));
    ASSERT_EQ(frozen(), 0u);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("match_hud_ice_tower_ability.png").empty());
    }
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, AbilityListHolder::kButtonName));
    // The freeze may take some frames to land, so it is given up to 120. Asking for two or more,
    // and not for an exact number, keeps Zorbs that enter or leave meanwhile from upsetting the
    // check.
    EXPECT_TRUE(driver.RunUntil([&] { return frozen() >= 2; }, 120)) << frozen();
    EXPECT_EQ(ability->m_state, CWeapon::kCoolingDown) << "it went off in this round";
    // A frozen Zorb wears the frost shell of the board's sheet, never the missing-texture checker.
    for (const char *frost : {"ice_effect", "ice_effect_regen"})
        EXPECT_NE(driver.GetGame().m_pTextureManager->GetSpriteInfoPtr("InGame", frost), nullptr) << frost;
    EXPECT_EQ(SentOfType(eNET_OpponentUsedAbility), 1u);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("match_hud_ice_tower_ability_used.png").empty());
    }
}

// Checks the layout of the ability grid: the first five abilities take cells 0 to 4, cell 5 is
// skipped, and the rest go on from cell 6. The same rule must hold again after a removal.
TEST_F(MatchPowersLaunch, SevenAbilitiesLeaveTheSixthCellEmptyAndASaleClosesTheGap)
{
    ASSERT_TRUE(OpenMatch({}));
    // Seven ability types with authored icons, one tower each.
    const std::uint32_t types[] = {FlagNames::WeaponName::kTurboCharge,     FlagNames::WeaponName::kSupplyDrop,
                                   FlagNames::WeaponName::kCallToArms,      FlagNames::WeaponName::kFlashBomb,
                                   FlagNames::WeaponName::kRocketStorm,     FlagNames::WeaponName::kAbsoluteZero,
                                   FlagNames::WeaponName::kZorbAnnihilation};
    std::vector<CWeapon *> weapons;
    for (std::size_t i = 0; i < std::size(types); ++i)
    {
        // Spreads the towers over two rows of up to four, 30 units apart. Index 1 lands at (-60,
        // -60) from the centre and index 5 at (-60, 60).
        CWeapon *weapon = PlaceAbilityTower(-90.0f + 30.0f * static_cast<float>(i % 4), types[i],
                                            i < 4 ? -60.0f : 60.0f);
        ASSERT_NE(weapon, nullptr) << i;
        weapons.push_back(weapon);
    }
    driver.RunFrames(2);
    AbilityListHolder *abilities = hud->GetAbilityList();
    ASSERT_EQ(abilities->GetButtons().size(), 7u);
    // The cell expected for each button by position in the list. Index 4 maps to cell 4, but index
    // 5, the sixth ability, maps to cell 6.
    const std::uint32_t cells[] = {0, 1, 2, 3, 4, 6, 7};
    for (std::size_t i = 0; i < 7; ++i)
    {
        const CVec2 at = abilities->GetButtons()[i]->CSprite::GetPosition();
        EXPECT_EQ(at.x, abilities->CellPosition(cells[i]).x) << i;
        EXPECT_EQ(at.y, abilities->CellPosition(cells[i]).y) << i;
    }
    EXPECT_LT(abilities->GetCellWidth(), 0.0f) << "side 0's grid grows leftwards";
    EXPECT_LT(abilities->GetCellHeight(), 0.0f) << "and upwards";
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("match_hud_ability_grid.png").empty());
    }
    // Selling the first tower takes its ability out; the others close up.
    weapons[0]->GetTower()->m_removeMe = true;
    driver.RunFrames(4);
    ASSERT_EQ(abilities->GetButtons().size(), 6u);
    // The same table serves the shorter list: the sixth of six buttons is index 5 and still
    // belongs in cell 6, so cell 5 stays empty even with no seventh ability.
    for (std::size_t i = 0; i < 6; ++i)
    {
        const CVec2 at = abilities->GetButtons()[i]->CSprite::GetPosition();
        EXPECT_EQ(at.x, abilities->CellPosition(cells[i]).x) << i;
    }
}

// Looks up HUD sprites directly by room index and tells results apart by pointer: either the
// room's own sprite or the default strip.
TEST_F(MatchPowersLaunch, CustomHudPiecesFallBackToTheDefaultsWithOneReport)
{
    ASSERT_TRUE(OpenMatch({}));
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    SSpriteInfo *fallback = textures->GetSpriteInfoPtr(NHud::kDefaultSheet, NHud::kCentreStrip);
    ASSERT_NE(fallback, nullptr);
    // The capture starts after the match has opened, and is cleared again before the plain cases,
    // so each count covers just the lookups made since.
    CLogCapture log;
    // The first championship room's sheet is shipped with its own centre strip; the fifth room has none.
    SSpriteInfo *shipped = textures->GetSpriteInfoPtr("championship_hud_01", "centre_strip_bg_01");
    ASSERT_NE(shipped, nullptr);
    // The room index counts from zero while the sheet names count from one, so index 0 asks for
    // sheet 01 and index 4 below asks for sheet 05.
    EXPECT_EQ(NHud::GetHUDCenterStrip(textures, 0, true), shipped);
    EXPECT_EQ(log.Count("HUD custom sprite not found"), 0u);
    EXPECT_EQ(NHud::GetHUDCenterStrip(textures, 4, true), fallback);
    EXPECT_EQ(log.Count("HUD custom sprite not found: championship_hud_05 - centre_strip_bg_05"), 1u);
    log.Clear();
    // Cases where no custom piece is wanted: a negative index, with or without the custom flag, or
    // a valid index with the flag off. They give the default strip and no lozenge, and since
    // nothing was looked for in vain, nothing is logged.
    const struct
    {
        std::int32_t index;
        bool custom;
    } plain[] = {{-1, true}, {-1, false}, {3, false}};
    for (const auto &c : plain)
    {
        EXPECT_EQ(NHud::GetHUDCenterStrip(textures, c.index, c.custom), fallback);
        EXPECT_EQ(NHud::GetOpenLozenge(textures, c.index, c.custom), nullptr);
    }
    EXPECT_EQ(log.Count("HUD custom sprite not found"), 0u) << "the defaults are taken without a report";
}

// Runs two boost buttons through one table of cooldown and energy states, and checks the records,
// the energy spent and the analytics events after each press.
TEST_F(MatchPowersLaunch, PowerButtonsPlayOnlyWhenReadyAndAffordableAndSendTheirBoostRecords)
{
    ASSERT_TRUE(OpenMatch({"TowerPower_Boost", "ZorbPower_Boost"}));
    const std::vector<CPowerButton *> &buttons = hud->GetPowerButtons();
    ASSERT_EQ(buttons.size(), 2u);
    // The order of the buttons on the HUD is not relied on; each is found by its power type.
    CPowerButton *zorb = buttons[0]->GetPowerType() == FlagNames::PowerName::kZorbPower_Boost ? buttons[0] : buttons[1];
    CPowerButton *tower = zorb == buttons[0] ? buttons[1] : buttons[0];
    EXPECT_EQ(tower->GetPowerType(), FlagNames::PowerName::kTowerPower_Boost);
    CGameProfile *profile = local->m_pGameProfile;
    CPlayerProfileV1 *player = local->m_pProfile;
    CMpOutOfEnergyCount outOfEnergy;
    outOfEnergy.Subscribe(local->m_pEventManager);
    std::vector<std::vector<std::string>> used; // the keys of each "usedPowerUp"
    // The analytics instance is shared beyond this test and the sink refers to a local vector, so
    // the sink has to be removed once the cases are done.
    QFAnalytics::Instance()->SetEventSink([&used](const AnalyticsEventBuilder &event, bool, int, unsigned) {
        if (event.GetName() != "usedPowerUp")
            return;
        used.emplace_back();
        for (const auto &[key, value] : event.GetValues())
            used.back().push_back(key);
    });
    // Read from the tower button but also used for the Zorb case below, so that check holds as
    // long as both powers cost the same.
    const std::int32_t cost = tower->GetEnergyCost();
    ASSERT_GT(cost, 0);
    auto charge = [&] {
        for (auto &[type, tracker] : profile->m_powerTrackers)
            CGameProfile::ResetPowerTracker(tracker);
    };
    // The three counts are totals since the start of the test, not changes per case. The last case
    // expects a tower boost of 1, sent by the case before it, and an out-of-energy count of 1 from
    // the second case. Reordering or inserting cases means recounting them.
    struct
    {
        const char *what;
        float globalCooldown;
        std::uint64_t energy;
        bool zorbButton;
        std::size_t towerBoosts;
        std::size_t zorbBoosts;
        int outOfEnergy;
    } cases[] = {
        {"a global cooldown ignores the press", 2.0f, 10, false, 0, 0, 0},
        {"short energy posts the event and spends nothing", 0.0f, 0, false, 0, 0, 1},
        {"a tower boost sends record 32", 0.0f, 10, false, 1, 0, 1},
        {"a Zorb boost sends record 33", 0.0f, 10, true, 1, 1, 1},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        charge();
        driver.RunFrames(1);
        // Emptying the purse first makes the energy exactly the case's value, whatever earlier
        // cases left.
        player->SpendEnergy(player->GetEnergy(), "Test");
        player->AddEnergy(c.energy, "Test", false);
        profile->m_powerGlobalCooldown = c.globalCooldown;
        driver.RunFrames(1);
        // Set a second time because the frame just run, which lets the buttons take in the new
        // state, may have changed the cooldown.
        profile->m_powerGlobalCooldown = c.globalCooldown;
        NHud::HudEffectDisplay *effects = hud->GetWidgets() != nullptr ? hud->GetWidgets()->GetEffects() : nullptr;
        ASSERT_NE(effects, nullptr);
        const std::size_t shown = effects->GetEffects().size();
        TapAt(c.zorbButton ? zorb : tower);
        EXPECT_EQ(SentOfType(eNET_OpponentActivatedTowerBoost), c.towerBoosts);
        EXPECT_EQ(SentOfType(eNET_OpponentActivatedZorbBoost), c.zorbBoosts);
        EXPECT_EQ(outOfEnergy.count, c.outOfEnergy);
        // The counts are totals, so they alone cannot tell whether this press played. The wording
        // of the case matters too: it must contain "sends" to be checked as a play, as the last
        // two do, and other wording takes the branch that expects no energy spent.
        const bool played = c.towerBoosts + c.zorbBoosts > 0 && c.globalCooldown <= 0.0f && c.energy > 0;
        if (played && std::string(c.what).find("sends") != std::string::npos)
        {
            // With 10 energy, exactly one cost must be gone, which also rules out a press that
            // plays twice.
            EXPECT_EQ(player->GetEnergy(), c.energy - static_cast<std::uint64_t>(cost));
            EXPECT_GT(profile->m_powerGlobalCooldown, 0.0f);
            EXPECT_TRUE((c.zorbButton ? zorb : tower)->IsGreyed());
            // The match shows the play: the power's banner over the HUD.
            EXPECT_TRUE(driver.RunUntil([&] { return effects->GetEffects().size() > shown; }, 60));
        }
        else
        {
            EXPECT_EQ(player->GetEnergy(), c.energy);
        }
    }
    QFAnalytics::Instance()->SetEventSink(nullptr);
    // The comparison covers the order of the keys as well as their names. Two events are expected,
    // from the two cases that play; the refused presses must add none.
    const std::vector<std::string> keys {"start_game_timestamp", "powerup", "category", "loc_x",
                                         "loc_y", "energy_cost", "use_count", "game_time"};
    ASSERT_EQ(used.size(), 2u) << "one event per play";
    EXPECT_EQ(used[0], keys);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("match_hud_powers.png").empty());
    }
}

// The mega boost plays as the tower boost does but sends no boost record; a button's hot-key plays it as a click;
// a blank slot's button ignores both taps and its hot-key.
TEST_F(MatchPowersLaunch, AMegaBoostSendsNoBoostRecordAndABlankSlotIgnoresTapsAndItsHotKey)
{
    ASSERT_TRUE(OpenMatch({"TowerPower_MegaBoost"}, [this] {
        // The mega boost's definition: the tower boost's (five uses), under the mega boost's name.
        json_spirit::mObject mega {{"TypeName", "TowerPower_MegaBoost"}, {"Category", "Tower"},
                                   {"UnlockCost", 0},  {"Description", "All towers upgraded for a while."},
                                   {"Icon", "power_tower_boost"}, {"HudIcon", "hud_power_tower_boost"},
                                   {"TargetingSide", "Self"}, {"TargetingMode", "None"},
                                   {"TowerType", "TowerPower"}, {"PlacementMode", "InstantUse"},
                                   {"Weapon", "TowerPower_Boost.weapon"}, {"Count", 5},
                                   {"MaxCooldown", 30.0}, {"MinCooldown", 15.0}, {"HasInitialCooldown", true}};
        // The definition is registered from the hook, after launch and before the match opens, so
        // that the loadout's power name is already known to the factory when the match builds its
        // button.
        CPowerFactory *powers = driver.GetGame().GetSystemPointers()->m_pPowerFactory;
        ASSERT_NE(powers->GetInfo(mega, "TowerPower_MegaBoost.power"), nullptr);
    }));
    ASSERT_EQ(hud->GetPowerButtons().size(), 1u);
    CPowerButton *button = hud->GetPowerButtons()[0];
    ASSERT_EQ(button->GetPowerType(), FlagNames::PowerName::kTowerPower_MegaBoost);
    CGameProfile *profile = local->m_pGameProfile;
    CPlayerProfileV1 *player = local->m_pProfile;
    std::size_t plays = 0;
    match->SetPanelActionObserver([&plays](std::uint64_t, const SPanelAction &action) {
        plays += action.kind == SPanelAction::eKind::PlayPower ? 1 : 0;
    });
    // Clears the cooldowns and adds 10 energy on top of what is left, then runs a frame so that
    // the button can notice. Since the energy adds up, a test has to read its starting amount
    // after this call.
    const auto ready = [&] {
        for (auto &[type, tracker] : profile->m_powerTrackers)
            CGameProfile::ResetPowerTracker(tracker);
        profile->m_powerGlobalCooldown = 0.0f;
        player->AddEnergy(10, "Test", false);
        driver.RunFrames(1);
    };
    ready();
    const std::uint64_t energy = player->GetEnergy();
    TapAt(button);
    EXPECT_EQ(plays, 1u) << "played";
    EXPECT_EQ(player->GetEnergy(), energy - static_cast<std::uint64_t>(button->GetEnergyCost()));
    EXPECT_EQ(SentOfType(eNET_OpponentActivatedTowerBoost), 0u) << "the mega boost sends no boost record";

    // Its hot-key plays it again as a click.
    ready();
    button->m_hotKey = '1';
    button->m_hotKeyEnabled = true;
    driver.PressKey('1');
    driver.RunFrames(2);
    EXPECT_EQ(plays, 2u) << "the hot-key's click";

    // A blank slot's button plays nothing on a tap or its hot-key, where a mega boost button made the same way
    // plays on both.
    button->m_hotKeyEnabled = false;
    // Builds a button outside the HUD with '2' as its key. The HUD button's own key has just been
    // switched off, so further plays come from the buttons made here.
    const auto standalone = [this](const char *name, std::uint64_t type) {
        auto made = std::make_unique<CPowerButton>(driver.GetGame().m_pInput, name, type, local, match->GetBundle(1),
                                                   "powers_button", false, false);
        made->m_hotKey = '2';
        made->m_hotKeyEnabled = true;
        return made;
    };
    std::unique_ptr<CPowerButton> blank = standalone("Power_77", FlagNames::PowerName::kBLANK);
    // The control goes through the same steps as the blank one. Without it, a blank button that
    // stays silent could just mean the steps never reached any button.
    std::unique_ptr<CPowerButton> control = standalone("Power_37", FlagNames::PowerName::kTowerPower_MegaBoost);
    // They stand in no screen: their frame and input passes run here, on the input state the driver's touches
    // and keys leave, as a screen runs them each frame.
    CInput *input = driver.GetGame().m_pInput;
    // The type of the argument picks the pass: a float for the frame pass, a delegate for the
    // input pass. The frame pass goes first because the input pass relies on the touch area it
    // sets.
    const auto passes = [](CPowerButton *made) {
        const float frame = 0.0f;
        made->Process(frame); // the frame pass that sets the button's state and its touch area
        made->Process(static_cast<IButtonDelegate *>(made));
    };
    const CVec2 at(static_cast<float>(GetScreenMetrics()->logicalWidth) * 0.5f, 60.0f);
    for (CPowerButton *made : {blank.get(), control.get()})
    {
        const bool isBlank = made == blank.get();
        // A tap: the touch pressed in one frame and released in the next.
        ready();
        std::size_t before = plays;
        made->SetPosition(at.x, at.y);
        // The passes run three times, with the touch up, down and up again, so the button sees
        // both edges of the tap.
        passes(made);
        driver.PressAt(at);
        driver.RunFrames(1);
        passes(made);
        driver.ReleaseAt(at);
        driver.RunFrames(1);
        passes(made);
        // The play is counted when the match reports its action, so the match gets frames to apply
        // it before the count is compared.
        driver.RunFrames(2);
        EXPECT_EQ(plays, before + (isBlank ? 0u : 1u))
            << (isBlank ? "a blank slot ignores a tap" : "a tap plays a power's button");
        // Its hot-key: the key went down this frame for the button's input pass.
        ready();
        before = plays;
        const float frame = 0.0f;
        made->Process(frame);
        // The key goes down straight on the input, between the two passes and with no driver frame
        // in between, so the press is still fresh when the button reads it. It is let go right
        // after, so that the next button starts with the key up.
        input->KeyDown('2');
        made->Process(static_cast<IButtonDelegate *>(made));
        input->KeyUp('2');
        driver.RunFrames(2);
        EXPECT_EQ(plays, before + (isBlank ? 0u : 1u))
            << (isBlank ? "a blank slot ignores its hot-key" : "the same key plays a power's button");
    }
    for (CPowerButton *made : {blank.get(), control.get()})
        made->CSprite::DeleteChildren(); // no tree owns them here
    match->SetPanelActionObserver(nullptr);
}

// On a touch screen the button is armed by the press, and the tower is picked up only once the
// finger leaves it. A tap that starts and ends on the same spot must therefore open no placement
// screen.
TEST_F(MatchPowersLaunch, ATowerPowerOnATouchScreenStartsPlacingOnlyWhenTheTouchIsDraggedOffTheButton)
{
    CPowerButton *button = OpenTowerPowerMatch();
    ASSERT_NE(button, nullptr);
    TapAt(button);
    EXPECT_FALSE(button->IsPlacing()) << "a plain tap starts nothing";
    EXPECT_EQ(driver.FindScreen("TowerPlacementScreen"), nullptr);

    CVec2 centre;
    driver.RunFrames(1);
    ASSERT_TRUE(button->GetWorldCentre(centre));
    driver.PressAt(centre);
    driver.RunFrames(1);
    EXPECT_TRUE(button->IsArmed());
    // The touch is still down and moves 120 units away, which takes it off the button. It is later
    // released at that same point, so the drag ends where it led.
    driver.MoveTo(centre + CVec2(0.0f, -120.0f));
    driver.RunFrames(2);
    EXPECT_TRUE(button->IsPlacing());
    EXPECT_NE(driver.FindScreen("TowerPlacementScreen"), nullptr) << "opened by name over the match";
    driver.ReleaseAt(centre + CVec2(0.0f, -120.0f));
    driver.RunFrames(1);
}

// The counterpart of the touch test: the same press and release on one spot starts placing when a
// pointer is in use. Pointer mode is chosen before the match is launched.
TEST_F(MatchPowersLaunch, ATowerPowerWithAMouseStartsPlacingOnAClick)
{
    driver.UsePointer(true);
    CPowerButton *button = OpenTowerPowerMatch();
    ASSERT_NE(button, nullptr);
    TapAt(button);
    EXPECT_TRUE(button->IsPlacing()) << "a mouse click starts placing";
    EXPECT_NE(driver.FindScreen("TowerPlacementScreen"), nullptr);
}

// Follows a purchase from the panel through to the profile, the event and the floating text, then
// steps the texts by hand to check their timing.
TEST_F(MatchPowersLaunch, IncomeBoostPanelBuysOnceForItsExactPriceAndItsTextsFloatAway)
{
    ASSERT_TRUE(OpenMatch({}));
    ASSERT_TRUE(driver.Tap(CGameHudScreen::kName, CGameHudScreen::kIncomeBoostButton));
    ASSERT_TRUE(driver.RunUntilScreenRunning(CIncomeBoostScreen::kName, kMpOpenFrames));
    auto *panel = dynamic_cast<CIncomeBoostScreen *>(driver.FindScreen(CIncomeBoostScreen::kName));
    ASSERT_NE(panel, nullptr);
    const std::vector<CIncomeBoostButton *> &buttons = panel->GetBoostButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // Kept because the cap cases below overwrite the profile's income; it is put back before the
    // purchases.
    const double income = local->m_pGameProfile->GetIncome();
    CGameProfile *profile = local->m_pGameProfile;
    // The cap as the rules pin it: a raise of 2 passes one below the cap, a cap of 0 lets none through.
    const struct
    {
        double income;
        double cap;
        std::uint32_t boost;
        bool below;
    } caps[] = {{99, 100, 2, true}, {99, 100, 3, false}, {98, 100, 2, true}, {90, 100, 10, true},
                {0, 0, 1, false},   {0, -1, 1, false}};
    // With a cap of 100, an income of 99 and a boost of 2 reaches 101 and still passes, while a
    // boost of 3 reaches 102 and does not. A cap of 0 is stricter: from 0, a boost of 1 would also
    // end one above the cap, yet it is refused, as it is with a cap of -1.
    for (const auto &c : caps)
    {
        profile->SetIncome(c.income);
        local->m_pGameRules->m_values.maxGiveCashAmount = c.cap;
        CIncomeBoostButton probe(nullptr, CIncomeBoostButton::kName, local, c.boost, 10, 1.0f);
        EXPECT_EQ(probe.IsBelowIncomeCap(), c.below) << c.income << " " << c.cap << " " << c.boost;
        probe.CSprite::DeleteChildren(); // no tree owns them here
    }
    profile->SetIncome(income);
    // The raises stay within the rules' income cap.
    local->m_pGameRules->m_values.maxGiveCashAmount = profile->GetIncome() + 1000.0;
    EXPECT_TRUE(buttons[0]->IsReady()) << "never bought: ready at once";
    CMpIncomeChanges told;
    told.Subscribe(local->m_pEventManager);
    // Exactly the price, so the money must come out at zero; any other charge would show.
    profile->m_money = buttons[0]->GetCost();
    TapAt(buttons[0]);
    // Listening stops after the first purchase, so the single change checked below cannot be mixed
    // with the second one.
    told.Subscribe(nullptr);
    ASSERT_EQ(told.changes.size(), 1u);
    EXPECT_FLOAT_EQ(told.changes[0].first, static_cast<float>(buttons[0]->GetBoost()));
    EXPECT_EQ(told.changes[0].second, 1) << "the boost's kind for the cash display";
    EXPECT_EQ(profile->m_money, 0.0);
    EXPECT_EQ(profile->GetIncome(), income + buttons[0]->GetBoost());
    EXPECT_FALSE(buttons[0]->IsReady()) << "its cooldown runs";
    ASSERT_EQ(panel->GetFloatingTexts().size(), 1u);
    EXPECT_EQ(panel->GetFloatingTexts().front().text->GetText(), "+$25");
    // A second purchase from the other button animates apart.
    profile->m_money = buttons[1]->GetCost();
    TapAt(buttons[1]);
    ASSERT_EQ(panel->GetFloatingTexts().size(), 2u);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("income_boost_panel.png").empty());
    }
    // Without money nothing more is bought.
    TapAt(buttons[2]);
    // The second purchase was also paid with its exact price, so no money is left for the third
    // button, and no new text may appear.
    ASSERT_EQ(panel->GetFloatingTexts().size(), 2u);
    // Each text stands for 0.5 s, rises 30 units by 1.0 s and is gone after it; the two keep their own clocks.
    const CIncomeBoostScreen::SFloatingText older = panel->GetFloatingTexts().front();
    const float younger = panel->GetFloatingTexts().back().elapsed;
    EXPECT_LT(younger, older.elapsed);
    // Brings the older text to exactly 0.5 s: if 0.1 s had passed, the step is 0.4. The next 0.25
    // s is half of the rise, giving -15, and another 0.25 s completes it at -30.
    panel->StepFloatingTexts(0.5f - older.elapsed);
    EXPECT_FLOAT_EQ(older.text->GetPosition().y, 0.0f);
    panel->StepFloatingTexts(0.25f);
    EXPECT_NEAR(older.text->GetPosition().y, -15.0f, 1e-3f);
    panel->StepFloatingTexts(0.25f);
    EXPECT_NEAR(older.text->GetPosition().y, -30.0f, 1e-3f);
    ASSERT_EQ(panel->GetFloatingTexts().size(), 2u) << "still there at 1.0 s";
    panel->StepFloatingTexts(0.001f);
    ASSERT_EQ(panel->GetFloatingTexts().size(), 1u);
    // The four steps add up to (0.5 - older) + 0.25 + 0.25 + 0.001, which is 1.001 - older. The
    // younger text must have advanced by just that much from its own start.
    EXPECT_NEAR(panel->GetFloatingTexts().front().elapsed, younger + 1.001f - older.elapsed, 1e-4f);
    // The remaining text runs out through ordinary frames this time, with no manual steps; the
    // check that follows reports it if the wait ran to its limit.
    driver.RunUntil([&] { return panel->GetFloatingTexts().empty(); }, kMpOpenFrames);
    EXPECT_TRUE(panel->GetFloatingTexts().empty());
}
