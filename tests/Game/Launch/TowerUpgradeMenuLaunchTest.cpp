#include "Support/UI/LocalMatchOpening.h"
#include "Game/Launch/TextContrast.h"
#include "platform/desktop/UIDriver.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/GameRules.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/AircraftManager.h"
#include "Game/Match/Managers/TowerManager.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/Match/Towers/Aircraft.h"
#include "Game/Match/Towers/BaseTower.h"
#include "Game/Match/Weapons/Weapon.h"
#include "Game/Match/Weapons/WeaponSlot.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Input/Input.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Match/ManualTargetScreen.h"
#include "Game/UI/Screens/Match/TowerUpgradeScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Buttons/SpriteButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TowerUpgradeMenuLaunchTestDetail
{
constexpr int kTumFrames = 100000;
constexpr int kTumOpenFrames = 600;
using tTumValues = std::vector<std::pair<std::string, std::string>>;

// The application with a local offline match opened as the menu opens one, its HUD up, on the wide phone (a
// test may open it again on a tablet); no income ticks in, so only the menu moves the money. Towers are
// placed at once on the local board and their menu opened by a tap on them, as the player opens it; every
// record the local side sends is kept.
class CTowerUpgradeMenuLaunch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFAnalytics::Instance()->SetEventSink([this](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            if (event.GetName() == "towerUpgraded" || event.GetName() == "towerSold")
                logged.emplace_back(event.GetName(), event.GetValues());
        });
        ASSERT_TRUE(OpenMatch(false));
    }
    void TearDown() override
    {
        driver.reset();
        QFAnalytics::Instance()->SetEventSink(nullptr);
    }

    // A fresh launch of the device with the match.
    bool OpenMatch(bool tablet)
    {
        match = nullptr;
        local = nullptr;
        driver.reset();
        driver = std::make_unique<CUIDriver>(tablet ? CUIDriver::Device(1024, 768, true) : CUIDriver::SOptions());
        if (!NLocalMatchOpening::OpenLocalMatch(*driver, {"RodaReraru", "TowerPower"}))
            return false;
        match = dynamic_cast<CGameScreen *>(driver->FindScreen("GameScreen"));
        local = match != nullptr ? match->GetBundle(0) : nullptr;
        if (local == nullptr || match->GetGame(0) == nullptr || driver->FindScreen(CGameHudScreen::kName) == nullptr)
            return false;
        local->m_pGameProfile->m_money = 5000.0;
        local->m_pGameRules->m_values.giveCashTimer = 1.0e6f;
        match->GetGame(0)->SetRecordSink([this](const SNetworkEventData &record) {
            std::ostringstream bytes;
            record.WriteBinary(bytes);
            sent.push_back(bytes.str());
        });
        return true;
    }
    // A tower of the type placed at once at the offset from the local board's centre.
    CBaseTower *Build(const char *type, float x, float y)
    {
        CBaseTower *tower = local->m_pTowerFactory->InstantiateByName(std::string(type) + ".tower");
        if (tower == nullptr)
            return nullptr;
        const CVec2 at = local->m_pMap->GetBoardCentre() + CVec2(x, y);
        tower->SetPosition(at.x, at.y);
        local->m_pTowerManager->ConfirmPlacement(*tower, local->m_pAircraftManager);
        driver->RunFrames(2);
        return tower;
    }
    // The menu opened by a tap on the tower, once it runs and its sheet is loaded.
    CTowerUpgradeScreen *Open(CBaseTower *tower)
    {
        driver->TapAt(match->BoardToScreen(tower->GetPosition()));
        if (!driver->RunUntilScreenRunning(CTowerUpgradeScreen::kName, kTumOpenFrames))
            return nullptr;
        CTextureManager *textures = driver->GetGame().m_pTextureManager;
        driver->RunUntil([textures] { return textures->IsTextureLoaded(CTowerUpgradeScreen::kSheet); }, kTumFrames);
        return dynamic_cast<CTowerUpgradeScreen *>(driver->FindScreen(CTowerUpgradeScreen::kName));
    }
    bool Closed()
    {
        return driver->RunUntil([this] { return driver->FindScreen(CTowerUpgradeScreen::kName) == nullptr; }, 3000);
    }
    // The question "Sell" asks, once it is up, answered by its button of that name ("ConfirmYes" or
    // "ConfirmNo" with the sale's suffix); true once it has closed.
    bool AnswerSale(const char *prefix)
    {
        const std::string button = std::string(prefix) + CTowerUpgradeScreen::kSellSuffix;
        return driver->RunUntilPopupOpen(CConfirmationScreen::kName, kTumOpenFrames) &&
               driver->Tap(CConfirmationScreen::kName, button) &&
               driver->RunUntil([this] { return driver->FindScreen(CConfirmationScreen::kName) == nullptr; },
                                kTumOpenFrames);
    }
    static CAircraft *FirstAircraft(const CBaseTower &tower)
    {
        for (CBaseTower *sub : tower.m_subTowers)
            if (auto *aircraft = dynamic_cast<CAircraft *>(sub))
                return aircraft;
        return nullptr;
    }
    std::string Read(const char *text) const { return driver->ReadText(CTowerUpgradeScreen::kName, text); }
    // The sent records of the type, as their bytes.
    std::vector<std::string> SentOfType(std::int32_t type) const
    {
        std::vector<std::string> found;
        for (const std::string &bytes : sent)
        {
            std::int32_t recordType = -1;
            if (bytes.size() >= 4)
                std::memcpy(&recordType, bytes.data(), 4);
            if (recordType == type)
                found.push_back(bytes);
        }
        return found;
    }
    static std::string Bytes(std::initializer_list<std::int32_t> words, std::initializer_list<std::uint8_t> tail = {})
    {
        std::string out;
        for (std::int32_t word : words)
            out.append(reinterpret_cast<const char *>(&word), 4);
        for (std::uint8_t byte : tail)
            out.push_back(static_cast<char>(byte));
        return out;
    }

    std::unique_ptr<CUIDriver> driver;
    CGameScreen *match = nullptr;
    CGameSystemPointers *local = nullptr;
    std::vector<std::string> sent;
    std::vector<std::pair<std::string, tTumValues>> logged;
};

// Each path shows its state with the host's text: not affordable without the money (the name in red),
// buyable in a sandbox at any money, closed at tier 2 past the other path's tier 2, locked (the icon dimmed)
// while the player has not unlocked the tier, complete at the end of the list. Bought upgrades light their
// cells; the next icon shows until the fourth.
TEST_F(CTowerUpgradeMenuLaunch, PathStatesAndTextsFollowTheLevelsMoneyAndRules)
{
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    struct SCase
    {
        const char *what;
        std::int32_t level0;
        std::int32_t level1;
        double money;
        std::int32_t sandbox;
        std::array<eUpgradeButtonState, 2> states;
        std::array<const char *, 2> infos; // null: the upgrade's own description
    };
    const SCase cases[] = {
        {"fresh, rich", 0, 0, 5000.0, 0, {eUpgradeButtonState_Available, eUpgradeButtonState_Available}, {}},
        {"fresh, poor", 0, 0, 0.0, 0, {eUpgradeButtonState_CantAfford, eUpgradeButtonState_CantAfford}, {}},
        {"fresh, poor sandbox", 0, 0, 0.0, 1, {eUpgradeButtonState_Available, eUpgradeButtonState_Available}, {}},
        {"2 against 3", 2, 3, 5000.0, 0, {eUpgradeButtonState_PathClosed, eUpgradeButtonState_Locked},
         {"No further upgrades can be bought.", nullptr}},
        {"2 against 4", 2, 4, 5000.0, 0, {eUpgradeButtonState_PathClosed, eUpgradeButtonState_MaxUpgrades},
         {"No further upgrades can be bought.", "All upgrades for this path have been purchased."}},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        while (tower->GetUpgradeLevel(0) < c.level0)
            tower->IncrementUpgradeLevel(0);
        while (tower->GetUpgradeLevel(1) < c.level1)
            tower->IncrementUpgradeLevel(1);
        local->m_pGameProfile->m_money = c.money;
        local->m_pGameRules->m_values.sandboxGame = c.sandbox;
        driver->RunFrames(2);
        for (std::uint32_t path = 0; path < 2; ++path)
        {
            SCOPED_TRACE(path);
            const CTowerUpgradeButtons &buttons = *menu->GetUpgradeButtons(path);
            const eUpgradeButtonState state = c.states[path];
            const std::int32_t level = path == 0 ? c.level0 : c.level1;
            EXPECT_EQ(buttons.GetState(), state);
            EXPECT_EQ(buttons.LitCells(), level);
            const bool iconShown = level < 4 && state != eUpgradeButtonState_PathClosed &&
                                   state != eUpgradeButtonState_MaxUpgrades;
            EXPECT_EQ(buttons.GetNextIcon()->IsShown(), iconShown);
            if (c.infos[path] != nullptr)
            {
                EXPECT_EQ(Read(path == 0 ? CTowerUpgradeScreen::kTextInfo0 : CTowerUpgradeScreen::kTextInfo1),
                          c.infos[path]);
            }
            if (state == eUpgradeButtonState_CantAfford)
            {
                EXPECT_TRUE(buttons.GetNameText()->IsShown());
                EXPECT_EQ(buttons.GetNameText()->GetColourTop(), CRGBA(233, 0, 0, 255));
            }
            if (state == eUpgradeButtonState_Locked)
            {
                EXPECT_EQ(buttons.GetStateText()->GetText(), "LOCKED");
                EXPECT_FLOAT_EQ(buttons.GetNextIcon()->GetAlpha(0), 0.4f);
            }
            EXPECT_EQ(buttons.GetButton()->IsDisabled(), state != eUpgradeButtonState_Available);
        }
        if (std::strcmp(c.what, "2 against 3") == 0)
            driver->SaveScreenshot("tower_upgrade_menu_paths.png");
    }
    // A tower that takes no upgrades never names one, whatever the state its widget shows.
    tower->m_properties.canUpgradeInMenu = false;
    for (const eUpgradeButtonState state : {eUpgradeButtonState_Available, eUpgradeButtonState_CantAfford})
    {
        CTowerUpgradeButtons &buttons = *menu->GetUpgradeButtons(1);
        buttons.SetTower(tower);
        buttons.SetState(state);
        EXPECT_FALSE(buttons.GetNameText()->IsShown()) << state;
    }
    tower->m_properties.canUpgradeInMenu = true;
    driver->RunFrames(1);
    // "Info" slides both boxes out, and in again.
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "Info"));
    driver->RunFrames(20);
    for (std::uint32_t path = 0; path < 2; ++path)
        EXPECT_EQ(menu->GetInfoBox(path)->GetState(), CTowerUpgradeInfoBox::eState_Open) << path;
    driver->SaveScreenshot("tower_upgrade_menu_info.png");
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "Info"));
    driver->RunFrames(20);
    for (std::uint32_t path = 0; path < 2; ++path)
        EXPECT_EQ(menu->GetInfoBox(path)->GetState(), CTowerUpgradeInfoBox::eState_Closed) << path;
}

// "FirstUpgrade" spends the price, raises the level, tells the opponent and logs the upgrade with its keys in
// order; the upgraded tower then sells for its worth and the sale pays the "SellTower" multiplier.
TEST_F(CTowerUpgradeMenuLaunch, BuyingAndSellingThroughTheMenu)
{
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    const std::uint32_t id = tower->GetId();
    local->m_pGameProfile->m_money = 5000.0;
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    const std::uint32_t price = CTowerUpgradeScreen::GetUpgradePrice(
        local, tower, local->m_pTowerFactory->GetInfoForType(tower->m_properties.type), 0);
    ASSERT_GT(price, 0u);
    const std::uint32_t spentBefore = tower->m_moneySpent;
    sent.clear();
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "FirstUpgrade"));
    driver->RunFrames(1);
    EXPECT_EQ(tower->GetUpgradeLevel(0), 1);
    EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 5000.0 - price);
    EXPECT_EQ(tower->m_moneySpent, spentBefore + price);
    driver->RunFrames(1);
    EXPECT_EQ(SentOfType(eNET_OpponentUpgradedATower).size(), 1u);
    ASSERT_EQ(logged.size(), 1u);
    std::vector<std::string> keys;
    for (const auto &[key, value] : logged[0].second)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> {"start_game_timestamp", "towerID", "pathIndex", "firstUpgradePath",
                                               "secondUpgradePath", "round", "lives", "money"}));

    // The sale: 1.5 times the worth, the label first.
    local->m_pGameProfile->AddMoneyMultiplier(eMoneySource_SellTower, 1.5f);
    driver->RunFrames(1);
    const std::int32_t worth = CTowerUpgradeScreen::GetSellPrice(local, tower);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Sell\n$%.0f", 1.5 * worth);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextSell), expected);
    driver->SaveScreenshot("tower_upgrade_menu_bought.png");
    const double before = local->m_pGameProfile->m_money;
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "Sell"));
    ASSERT_TRUE(AnswerSale(CConfirmationScreen::kYesPrefix));
    ASSERT_TRUE(Closed());
    EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, before + 1.5 * worth);
    driver->RunFrames(1);
    EXPECT_EQ(local->m_pTowerManager->GetTowerByID(id), nullptr);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].first, "towerSold");
}

// A tower that may not be sold reads "Can't\nSell" in grey and the button does nothing; an agent hides both
// upgrade paths and the Info button.
TEST_F(CTowerUpgradeMenuLaunch, UnsellableTowersAndAgentsShowWhatTheyCannotDo)
{
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    tower->m_sellable = false;
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextSell), "Can't\nSell");
    EXPECT_EQ(menu->FindText(CTowerUpgradeScreen::kTextSell)->GetColourTop(), CRGBA(128, 128, 128, 255));
    EXPECT_TRUE(menu->GetSellButton()->IsDisabled());
    // "Can't Sell" reads on its button, as the menu's other texts on theirs.
    TextContrast::ExpectTextsReadable(*driver, "tower_upgrade_menu_cant_sell.png", {CTowerUpgradeScreen::kName});
    menu->GetUpgradeButtons(0)->SetShown(true);
    tower->m_properties.isAgent = true;
    driver->RunFrames(2);
    EXPECT_FALSE(menu->GetUpgradeButtons(0)->IsShown());
    EXPECT_FALSE(menu->GetUpgradeButtons(1)->IsShown());
    // Opened on an agent: no "Info" and no info boxes either.
    driver->PressBack();
    ASSERT_TRUE(Closed());
    menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    CBaseButton *info = driver->FindButton(CTowerUpgradeScreen::kName, "Info");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsDisabled());
    EXPECT_FALSE(dynamic_cast<CSpriteButton *>(info)->CSprite::IsShown());
    for (std::uint32_t path = 0; path < 2; ++path)
        EXPECT_FALSE(menu->GetInfoBox(path)->IsShown()) << path;
    EXPECT_EQ(CTowerUpgradeScreen::GetUpgradePathState(local, tower, local->m_pTowerFactory->GetInfoForType(
                                                                          tower->m_properties.type), 0),
              eUpgradeButtonState_MaxUpgrades);
}

// With two allowed modes the arrows alternate between them and "PrevTargetMode" from the first gives the last;
// each change sends record 23. Two hand switches within 0.3 s switch once and send one record 65.
TEST_F(CTowerUpgradeMenuLaunch, TargetModesCycleAndHandSwitchesAreSentOnce)
{
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    tower->SetAvailableTargetingModes({CBaseTower::kTargetFirst, CBaseTower::kTargetStrong});
    tower->SetTargetingMode(CBaseTower::kTargetFirst, false);
    tower->m_properties.canSwitchHand = true;
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextAction), "Target: First");
    const std::int32_t id = static_cast<std::int32_t>(tower->GetId());
    sent.clear();
    struct SPress
    {
        const char *button;
        std::uint32_t mode;
        const char *label;
    };
    const SPress presses[] = {{"NextTargetMode", CBaseTower::kTargetStrong, "Target: Strong"},
                              {"NextTargetMode", CBaseTower::kTargetFirst, "Target: First"},
                              {"PrevTargetMode", CBaseTower::kTargetStrong, "Target: Strong"}};
    std::vector<std::string> expected;
    for (const SPress &press : presses)
    {
        SCOPED_TRACE(press.button);
        ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, press.button));
        EXPECT_EQ(tower->m_properties.targetingMode, press.mode);
        EXPECT_EQ(Read(CTowerUpgradeScreen::kTextAction), press.label);
        expected.push_back(Bytes({eNET_OpponentTowerTargetModeChanged, id, static_cast<std::int32_t>(press.mode)}));
    }
    driver->RunFrames(1);
    EXPECT_EQ(SentOfType(eNET_OpponentTowerTargetModeChanged), expected);

    const bool mirrored = tower->m_mirrored;
    CBaseButton *hand = driver->FindButton(CTowerUpgradeScreen::kName, "SwitchHand");
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "SwitchHand"));
    EXPECT_NE(tower->m_mirrored, mirrored);
    EXPECT_TRUE(hand->IsDisabled());
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "SwitchHand"));
    EXPECT_NE(tower->m_mirrored, mirrored);
    driver->RunFrames(1);
    EXPECT_EQ(SentOfType(eNET_OpponentTowerSwitchedHand),
              (std::vector<std::string> {Bytes({eNET_OpponentTowerSwitchedHand, id}, {static_cast<std::uint8_t>(tower->m_mirrored ? 1 : 0)})}));
    // Once the 0.3 s have passed, a tap beside the small button, within twice its size, switches back.
    ASSERT_TRUE(driver->RunUntil([&] { return !hand->IsDisabled(); }, 120));
    auto *handSprite = dynamic_cast<CSpriteButton *>(hand);
    ASSERT_NE(handSprite, nullptr);
    CVec2 centre;
    ASSERT_TRUE(hand->GetWorldCentre(centre));
    driver->TapAt(centre + CVec2(0.75f * handSprite->CSprite::GetScaledWidth(), 0.0f));
    driver->RunFrames(1);
    EXPECT_EQ(tower->m_mirrored, mirrored);
    driver->SaveScreenshot("tower_upgrade_menu_targeting.png");
}

// Back closes the menu; so does a touch that ends away from every tower and outside the panel.
TEST_F(CTowerUpgradeMenuLaunch, BackOrATouchAwayFromTowersClosesTheMenu)
{
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(Open(tower), nullptr);
    driver->PressBack();
    ASSERT_TRUE(Closed());
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    const std::array<float, 4> &board = local->m_pMap->GetBoard();
    driver->TapAt(match->BoardToScreen(CVec2(board[0] + 15.0f, board[2] + 15.0f)));
    ASSERT_TRUE(Closed());
}
// A temple asks before its fourth path-0 upgrade only: "FirstUpgrade" at level 3 opens the confirmation and
// its yes buys; at level 1 it buys at once.
TEST_F(CTowerUpgradeMenuLaunch, TheTempleConfirmsOnlyItsFourthFirstPathUpgrade)
{
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    tower->m_properties.confirmLevel4FirstUpgrade = true;
    tower->IncrementUpgradeLevel(0);
    local->m_pGameRules->m_values.sandboxGame = 1;
    ASSERT_NE(local->m_pProfile, nullptr);
    local->m_pProfile->UnlockTowerUpgrade(tower->m_properties.type, 4);
    ASSERT_NE(Open(tower), nullptr);
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "FirstUpgrade"));
    driver->RunFrames(1);
    EXPECT_EQ(tower->GetUpgradeLevel(0), 2);
    EXPECT_EQ(driver->FindScreen(CConfirmationScreen::kName), nullptr);
    tower->IncrementUpgradeLevel(0);
    driver->RunFrames(1);
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "FirstUpgrade"));
    ASSERT_TRUE(driver->RunUntilScreenRunning(CConfirmationScreen::kName, kTumFrames));
    driver->RunFrames(36); // the box slides in
    EXPECT_EQ(tower->GetUpgradeLevel(0), 3);
    driver->SaveScreenshot("tower_upgrade_menu_temple.png");
    ASSERT_TRUE(driver->Tap(CConfirmationScreen::kName, "ConfirmYes"));
    ASSERT_TRUE(driver->RunUntil([&] { return tower->GetUpgradeLevel(0) == 4; }, 600));
}

// A tower with a bank shows the bank panel and no pops; "CollectBalance" pays the balance and the label
// returns to "$0"; the sale of a bank tower pays the balance before the price.
TEST_F(CTowerUpgradeMenuLaunch, TheBankPanelCollectsTheBalance)
{
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    CWeapon *bank = nullptr;
    for (CWeaponSlot *slot : tower->m_weaponSlots)
        if (slot != nullptr && (bank = slot->GetWeapon()) != nullptr)
            break;
    ASSERT_NE(bank, nullptr);
    bank->m_properties.typeIndex = CTowerUpgradeScreen::kBankWeaponType;
    bank->m_properties.maxMoney = 1000;
    bank->AddToBank(70);
    ASSERT_EQ(bank->GetMoney(), 70u);
    local->m_pGameProfile->m_money = 100.0;
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextBalance), "$70");
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextAction), "Collect Balance");
    EXPECT_EQ(menu->FindText(CTowerUpgradeScreen::kTextPops), nullptr);
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "CollectBalance"));
    driver->RunFrames(1);
    EXPECT_EQ(bank->GetMoney(), 0u);
    EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 170.0);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextBalance), "$0");

    // Worth 153 with a "SellTower" multiplier of 1.5: the label reads 230 (229.5), the sale pays the balance
    // first, then 229.5.
    bank->AddToBank(30);
    local->m_pGameRules->m_values.sellPriceModifier = 1.0f;
    local->m_pGameRules->m_values.roundSellPriceModifier = 0.0f;
    tower->m_moneySpent = 153;
    local->m_pGameProfile->AddMoneyMultiplier(eMoneySource_SellTower, 1.5f);
    driver->RunFrames(1);
    ASSERT_EQ(CTowerUpgradeScreen::GetSellPrice(local, tower), 153);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextSell), "Sell\n$230");
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "Sell"));
    ASSERT_TRUE(AnswerSale(CConfirmationScreen::kYesPrefix));
    ASSERT_TRUE(Closed());
    EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 170.0 + 30.0 + 229.5);
}

// The aircraft's flight panel in "FollowPath" cycles the path shapes 0, 1, 2, 0 with "NextFlightMode" and
// 0 to 2 with "PrevFlightMode"; each record 24 carries the shape index.
TEST_F(CTowerUpgradeMenuLaunch, TheFlightPanelCyclesPathShapesAndSendsTheIndex)
{
    CBaseTower *tower = Build("ZoziRavud", 20.0f, 30.0f);
    ASSERT_NE(tower, nullptr);
    CAircraft *aircraft = FirstAircraft(*tower);
    ASSERT_NE(aircraft, nullptr);
    ASSERT_EQ(aircraft->GetFlightMode(), CAircraft::kFollowPath);
    aircraft->SetFlightPath(0, true);
    ASSERT_NE(Open(tower), nullptr);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextAction), "Path");
    sent.clear();
    const std::int32_t id = static_cast<std::int32_t>(aircraft->GetId());
    struct SPress
    {
        const char *button;
        std::int32_t shape;
    };
    const SPress presses[] = {{"NextFlightMode", 1}, {"NextFlightMode", 2}, {"NextFlightMode", 0}, {"PrevFlightMode", 2}};
    std::vector<std::string> expected;
    for (const SPress &press : presses)
    {
        SCOPED_TRACE(press.button);
        // The box and the next arrow share a name: the arrow is the one tapped.
        ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, press.button));
        EXPECT_EQ(aircraft->m_defaultFlightPath, press.shape);
        expected.push_back(Bytes({eNET_OpponentFlightPathChanged, id, press.shape}));
    }
    driver->RunFrames(1);
    EXPECT_EQ(SentOfType(eNET_OpponentFlightPathChanged), expected);
    driver->SaveScreenshot("tower_upgrade_menu_flight.png");
}

// The tablet menu: a full-width strip whose "," buys path 0 only while it is buyable, and which starts at x 295
// in card mode for local side 0.
TEST_F(CTowerUpgradeMenuLaunch, TheTabletStripAnswersItsKeysAndMovesForCards)
{
    ASSERT_TRUE(OpenMatch(true)); // a tap on a tower opens the tablet's menu on a tablet only
    CBaseTower *tower = Build("RodaReraru", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    local->m_pGameProfile->m_money = 0.0;
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetLayout().tablet);
    EXPECT_EQ(menu->GetPanelRect()[0], 0.0f);
    EXPECT_EQ(menu->GetUpgradeButtons(0)->GetNameText()->GetText(), "CAN'T\nAFFORD");
    CInput *input = driver->GetGame().m_pInput;
    const auto pressComma = [&] {
        input->KeyDown(',');
        driver->RunFrames(1);
        input->KeyUp(',');
        driver->RunFrames(1);
    };
    pressComma();
    EXPECT_EQ(tower->GetUpgradeLevel(0), 0) << "not affordable";
    local->m_pGameProfile->m_money = 5000.0;
    driver->RunFrames(1);
    pressComma();
    EXPECT_EQ(tower->GetUpgradeLevel(0), 1);
    EXPECT_EQ(menu->GetUpgradeButtons(0)->GetCurrentText()->GetText(), "BOUGHT");
    driver->SaveScreenshot("tower_upgrade_menu_tablet.png");
    driver->PressBack();
    ASSERT_TRUE(Closed());

    local->m_pGameRules->m_values.useCards = true;
    menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetPanelRect()[0], CTowerUpgradeScreen::kCardPanelX);
}
// Away from "FollowPath" the arrows step through the aircraft's flight modes and send the mode; on a phone
// "Patrol" opens the aircraft path screen and the next mode closes it. On a tablet special key 266 fires the
// box and the next arrow, both "NextFlightMode", in one frame.
TEST_F(CTowerUpgradeMenuLaunch, FlightModesOpenThePathScreenAndKey266StepsTwice)
{
    CBaseTower *tower = Build("ZoziRavud", 20.0f, 30.0f);
    ASSERT_NE(tower, nullptr);
    CAircraft *aircraft = FirstAircraft(*tower);
    ASSERT_NE(aircraft, nullptr);
    ASSERT_EQ(aircraft->m_availableFlightModes,
              (std::vector<std::uint32_t> {CAircraft::kFollowPath, CAircraft::kPatrol, CAircraft::kLockInPlace,
                                           CAircraft::kPursuit}));
    aircraft->SetFlightMode(CAircraft::kLockInPlace, true);
    CTowerUpgradeScreen *phoneMenu = Open(tower);
    ASSERT_NE(phoneMenu, nullptr);
    EXPECT_TRUE(phoneMenu->IsPanelDrawn());
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextAction), "Lock In Place");
    const std::int32_t id = static_cast<std::int32_t>(aircraft->GetId());
    sent.clear();
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "PrevFlightMode"));
    EXPECT_EQ(aircraft->GetFlightMode(), CAircraft::kPatrol);
    EXPECT_EQ(Read(CTowerUpgradeScreen::kTextAction), "Patrol");
    ASSERT_TRUE(driver->RunUntilScreenRunning("AircraftPathScreen", kTumFrames));
    EXPECT_FALSE(phoneMenu->IsPanelDrawn()) << "the phone's panel and boxes make way for the path";
    driver->SaveScreenshot("tower_upgrade_menu_patrol.png");
    CBaseScreen::MarkForClose(driver->FindScreen("AircraftPathScreen"));
    ASSERT_TRUE(driver->RunUntil([&] { return driver->FindScreen("AircraftPathScreen") == nullptr; }, kTumFrames));
    EXPECT_TRUE(phoneMenu->IsPanelDrawn());
    driver->RunFrames(1);
    EXPECT_EQ(SentOfType(eNET_OpponentFlightPathChanged),
              (std::vector<std::string> {Bytes({eNET_OpponentFlightPathChanged, id, CAircraft::kPatrol})}));
    driver->PressBack();
    ASSERT_TRUE(Closed());

    // The same tower in a match on a tablet.
    ASSERT_TRUE(OpenMatch(true));
    tower = Build("ZoziRavud", 20.0f, 30.0f);
    ASSERT_NE(tower, nullptr);
    aircraft = FirstAircraft(*tower);
    ASSERT_NE(aircraft, nullptr);
    const std::int32_t tabletId = static_cast<std::int32_t>(aircraft->GetId());
    aircraft->SetFlightMode(CAircraft::kFollowPath, true);
    aircraft->SetFlightPath(0, true);
    CTowerUpgradeScreen *menu = Open(tower);
    ASSERT_NE(menu, nullptr);
    sent.clear();
    driver->PressSpecialKey(266);
    driver->RunFrames(1);
    EXPECT_EQ(aircraft->m_defaultFlightPath, 2);
    driver->RunFrames(1);
    EXPECT_EQ(SentOfType(eNET_OpponentFlightPathChanged),
              (std::vector<std::string> {Bytes({eNET_OpponentFlightPathChanged, tabletId, 1}),
                                         Bytes({eNET_OpponentFlightPathChanged, tabletId, 2})}));
}
// The shipped dart gun's third upgrade of its second path makes it fire where the player aims: bought from the
// menu it opens the aim at once (the phone's menu closes for it), the lifted finger sets the point and the
// opponent hears of it; the menu then offers "Set Target" in place of the targeting arrows.
TEST_F(CTowerUpgradeMenuLaunch, TheDartGunsAimedUpgradeOpensTheAimAndSetsItsPoint)
{
    if (local->m_pProfile != nullptr)
        local->m_pProfile->UnlockTowerUpgrade(CBaseTower::kRapidDarter, 4);
    local->m_pGameProfile->m_money = 50000.0;
    CBaseTower *tower = Build("RapidDarter", 60.0f, -50.0f);
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(local->m_pTowerManager->UpgradeTower(tower, 1, true, true, true));
    ASSERT_TRUE(local->m_pTowerManager->UpgradeTower(tower, 1, true, true, true));
    ASSERT_NE(tower->m_properties.targetingMode, CBaseTower::kTargetManualActive);
    ASSERT_NE(Open(tower), nullptr);
    driver->RunFrames(2);
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "SecondUpgrade"));
    ASSERT_TRUE(driver->RunUntilScreenRunning(CManualTargetScreen::kName, 3000));
    EXPECT_EQ(tower->GetUpgradeLevel(1), 3);
    EXPECT_EQ(tower->m_properties.targetingMode, CBaseTower::kTargetManualActive);
    ASSERT_TRUE(Closed());

    const CVec2 point = local->m_pMap->GetBoardCentre() + CVec2(-40.0f, 30.0f);
    driver->PressAt(match->BoardToScreen(point));
    driver->RunFrames(2);
    driver->SaveScreenshot("tower_upgrade_menu_aimed_upgrade.png");
    sent.clear();
    driver->ReleaseAt(match->BoardToScreen(point));
    ASSERT_TRUE(driver->RunUntil([this] { return driver->FindScreen(CManualTargetScreen::kName) == nullptr; }, 3000));
    EXPECT_NEAR(tower->GetTargetPosition().x, point.x, 0.5f);
    EXPECT_NEAR(tower->GetTargetPosition().y, point.y, 0.5f);
    EXPECT_TRUE(driver->RunUntil([this] { return !SentOfType(eNET_OpponentTargetPositionChanged).empty(); }, 3000));

    ASSERT_NE(Open(tower), nullptr);
    driver->RunFrames(2);
    EXPECT_NE(driver->FindButton(CTowerUpgradeScreen::kName, "SetManualTarget"), nullptr);
    EXPECT_EQ(driver->FindButton(CTowerUpgradeScreen::kName, "NextTargetMode"), nullptr);
    ASSERT_TRUE(driver->Tap(CTowerUpgradeScreen::kName, "SetManualTarget"));
    ASSERT_TRUE(driver->RunUntilScreenRunning(CManualTargetScreen::kName, 3000));
}
} // namespace TowerUpgradeMenuLaunchTestDetail
