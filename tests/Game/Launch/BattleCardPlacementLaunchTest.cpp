#include "Support/Match/HeadlessMatch.h"
#include "Support/TempFolder.h"
#include "platform/desktop/UIDriver.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Side/Game.h"
#include "Game/Match/Maps/Map.h"
#include "Game/Profile/GameProfile.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/CardHandHolder.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Game/UI/Screens/Match/BattleCardPlacementScreen.h"
#include "Game/UI/Screens/Match/GameScreen.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Screens.h"
#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace BattleCardPlacementLaunchTestDetail
{
constexpr int kCardMenuFrames = 100000;

// A Zorb card carried by the finger through the input from the hand over the opponent's board: the zone
// under it is the Zorbs', the zone labels are drawn, and a picture is saved; the drop sends the wave.
TEST(BattleCardPlacementLaunch, ACardCarriedOverTheOpponentsBoardShowsItsZoneAndSendsOnTheDrop)
{
    CBasePositionableObject trashBin; // outlives the screens
    CUIDriver driver;
    ASSERT_TRUE(driver.Launch() && driver.RunUntilScreenRunning("MainMenuScreen", kCardMenuFrames));
    auto *menu = dynamic_cast<CMainMenuScreen *>(driver.FindGameScreen(CMainMenuScreen::kName));
    ASSERT_NE(menu, nullptr);
    // The menu resets the touches on each change of state: hold no finger until its walk stops (offline it
    // waits in its start-up tasks).
    ASSERT_TRUE(driver.RunUntil(
        [menu] {
            return menu->GetMenuState() == CMainMenuScreen::eStartupTasks ||
                   menu->GetMenuState() == CMainMenuScreen::eIdle;
        },
        3000));
    SMatchStart start;
    start.towers = {"ZadiDaviv"};
    const CTempFolder scratch("zg_card_zones");
    SMatchRecording recording;
    CHeadlessMatch match(QF_SOURCE_DIR, scratch.Path().string(), start, &recording, nullptr,
                         driver.GetGame().m_pTextureManager);
    ASSERT_TRUE(match.GetStartError().empty()) << match.GetStartError();
    CGameSystemPointers *local = match.GetScreen().GetBundle(0);
    CGame *opponent = match.GetScreen().GetGame(1);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(opponent, nullptr);
    local->m_pGameProfile->m_money = 5000.0;
    local->m_pRoundManager->m_roundNumber = 30;

    SBattleCardInfo card;
    card.name = "LaunchZorbs";
    auto zorbs = std::make_unique<SBattleCardZorbSection>();
    zorbs->sectionType = CBattleCardDataList::kSection_Zorb;
    zorbs->type = 2;
    zorbs->cost = 75;
    zorbs->numZorbs = 4;
    zorbs->interval = 0.3f;
    card.sections[CBattleCardDataList::kSection_Zorb] = std::move(zorbs);

    local->m_pGameProfile->DrawHandFromDeck({&card}, nullptr, false);

    const std::array<float, 4> &own = local->m_pMap->GetBoard();
    const std::array<float, 4> &theirs = opponent->GetSide()->m_pMap->GetBoard();
    const CVec2 handAt((own[0] + own[1]) / 2.0f, own[3] - 20.0f);
    const CVec2 overOpponent((theirs[0] + theirs[1]) / 2.0f, (theirs[2] + theirs[3]) / 2.0f);
    driver.PressAt(handAt);
    driver.RunFrames(1);

    CardHandHolder hand(nullptr, nullptr, nullptr, nullptr, nullptr, {}, nullptr, 0);
    BattleCardPlacementScreenData data;
    data.input = driver.GetGame().m_pInput;
    data.handPosition = handAt;
    data.card = &card;
    data.opponentGame = opponent;
    data.hand = &hand;
    data.handSlot = 0;
    const CVec2 trashAt(own[0] + 40.0f, (own[2] + own[3]) / 2.0f);
    trashBin.SetPosition(trashAt);
    trashBin.SetSize(40.0f, 40.0f);
    data.trashBin = &trashBin;
    CZorbsBaseScreen *screen =
        GetScreenForParadigm(BattleCardPlacementScreen::kName, eUserInterfaceParadigm_Phone, local);
    ASSERT_NE(screen, nullptr);
    driver.GetGame().m_pScreenManager->AddScreen(screen, &data, 0, -10.0f);
    ASSERT_TRUE(driver.RunUntilScreenRunning(BattleCardPlacementScreen::kName, kCardMenuFrames));
    auto *placement = dynamic_cast<BattleCardPlacementScreen *>(screen);
    ASSERT_NE(placement, nullptr);

    CBattleCardDisplayItem *first = placement->GetShownDisplay();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(placement->GetSpareDisplay(), nullptr);
    EXPECT_FALSE(placement->GetSpareDisplay()->IsShown());
    driver.MoveTo(overOpponent);
    driver.RunFrames(3);
    EXPECT_EQ(placement->GetCurrentZone(), 1);
    // A finger that stays in the zone turns the card into the zone's look: the spare flips in at full scale.
    const auto settled = [placement](float scale) {
        const CBattleCardDisplayItem *shown = placement->GetShownDisplay();
        return shown != nullptr && shown->IsShown() && std::fabs(shown->GetScale().x - scale) < 1e-3f &&
               std::fabs(shown->GetScale().y - scale) < 1e-3f;
    };
    ASSERT_TRUE(driver.RunUntil(
        [&] { return placement->GetDisplayedZone() == 1 && placement->GetShownDisplay() != first && settled(1.0f); },
        kCardMenuFrames));
    EXPECT_FALSE(first->IsShown());
    EXPECT_EQ(placement->GetSpareDisplay(), first);
    // Over the trash the card shrinks to 0.3, and grows back to full scale away from it.
    driver.MoveTo(trashAt);
    ASSERT_TRUE(driver.RunUntil([&] { return settled(0.3f); }, kCardMenuFrames));
    EXPECT_EQ(placement->GetCurrentZone(), BattleCardPlacementType::None);
    EXPECT_FALSE(driver.SaveScreenshot("battle_card_over_trash.png").empty());
    driver.MoveTo(overOpponent);
    ASSERT_TRUE(driver.RunUntil([&] { return placement->GetDisplayedZone() == 1 && settled(1.0f); }, kCardMenuFrames));
    CTextureManager *textures = driver.GetGame().m_pTextureManager;
    ASSERT_TRUE(driver.RunUntil(
        [textures] { return textures->IsTextureLoaded(BattleCardPlacementScreen::kLabelSheet); }, kCardMenuFrames));
    EXPECT_FALSE(placement->IsClosed());
    ASSERT_NE(placement->GetZoneLabel(1), nullptr);
    EXPECT_NE(placement->GetZoneLabel(1)->GetSpriteInfo(), nullptr);
    EXPECT_FALSE(driver.SaveScreenshot("battle_card_zones.png").empty());

    driver.ReleaseAt(overOpponent);
    driver.RunFrames(2);
    EXPECT_EQ(opponent->GetSide()->m_pRoundManager->GetIncomingQueue().size(), 1u);
    // The played card's placement leaves the screen tree.
    EXPECT_TRUE(driver.RunUntil([&] { return driver.FindScreen(BattleCardPlacementScreen::kName) == nullptr; },
                                kCardMenuFrames));
    EXPECT_DOUBLE_EQ(local->m_pGameProfile->m_money, 4925.0);
    // The play reached the match as a recordable action on the card's hand slot.
    ASSERT_EQ(recording.commands.size(), 1u);
    EXPECT_EQ(recording.commands[0].action, "panel");
    EXPECT_EQ(recording.commands[0].panel.kind, SPanelAction::eKind::CardZorbs);
    EXPECT_EQ(recording.commands[0].panel.slot, 0);
    EXPECT_EQ(recording.commands[0].panel.name, "LaunchZorbs");
}
} // namespace BattleCardPlacementLaunchTestDetail
