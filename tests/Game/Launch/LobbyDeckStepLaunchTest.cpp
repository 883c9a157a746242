/*
 * Drives the deck-editing step of a card lobby the way a player would, by tapping named buttons
 * and running frames, then checks the screens, the lobby data and the deck state that result. Each
 * test starts with Open, which walks from the idle menu into the lobby and fills the `lobby` and
 * `module` pointers that the later steps read. The text passed to Open picks the variant: the
 * plain room, imposed powers or an imposed deck. Since taps and pops take effect over frames, the
 * tests poll a condition up to a frame limit before they tap or check further.
 */
#include "LobbyLaunch.h"
#include "Game/Launch/MenuTaps.h"

#include "Game/UI/Screens/Menu/AlertScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyData.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyModule_EditDeck.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreen.h"
#include "Game/UI/Screens/Menu/Lobby/LobbyScreenData.h"
#include "Game/UI/Screens/Menu/Lobby/PowerInfoPopup.h"
#include "Game/UI/Screens/Menu/Lobby/PowerSelectPopup.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/UI/Widgets/ExplodedPoppingObject.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace LobbyDeckStepLaunchDetail
{
// Upper limit in frames for a single wait, not a fixed delay: RunUntil gets a condition with it,
// and a false result means the condition was not met within the limit.
constexpr int kLobbyDeckFrames = 2400;

// The one card room, without a live opponent, whose map is rolled; `lobbyRules` is added to its lobby rules.
std::string CardRoom(const std::string &lobbyRules)
{
    // `lobbyRules` is spliced in straight after the Countdown value, so it must be empty or begin
    // with a comma. For example, `, "ForceRandomiseTowers": true` gives `"Countdown": 30,
    // "ForceRandomiseTowers": true`. The closing text then ends LobbyRules, AdditionalRules, the
    // room and the array, in that order.
    return R"([{"name": "Cards", "gameMode": "CardBattle", "entryCost": 0, "payout": 0, "enabled": true,
        "hidden": false, "RuleSet": "Default", "ImageIndex": 0, "Order": 1, "AdditionalRules": {"LobbyRules": {
        "CanChooseMap": false, "HasLiveOpponent": false, "LoadoutType": "Cards", "AllowEditDeck": true,
        "Countdown": 30)" +
           lobbyRules + "}}}]";
}

// GoogleTest builds a new fixture for each test, so the menu, driver, lobby and module pointers
// are not carried from one test to the next.
class CLobbyDeckStepLaunch : public ::testing::Test
{
protected:
    // The card room's lobby, walked to from the idle menu through the card rooms.
    void Open(const std::string &lobbyRules)
    {
        // The idle menu has to be reached first, because the walk to the lobby starts from it.
        ASSERT_NE(idle.Reach(), nullptr);
        MenuTaps::SFoundMatch found;
        found.matchId = "DECKSTEP1";
        lobby = MenuTaps::WalkToLobby(idle, "CardBattleMode", CardRoom(lobbyRules), "Cards", found);
        ASSERT_NE(lobby, nullptr);
        // Having the lobby screen does not yet mean that the deck step is its active module, so
        // this waits for the module before keeping a pointer to it.
        ASSERT_TRUE(driver.RunUntil(
            [&] { return LobbyLaunch::ActiveModule<CLobbyModule_EditDeck>(lobby) != nullptr; }, kLobbyDeckFrames));
        module = LobbyLaunch::ActiveModule<CLobbyModule_EditDeck>(lobby);
        ASSERT_NE(module->GetDeckScreen(), nullptr);
    }

    // The lobby's button has taken its place on screen (its holder popped in, its input pass run).
    bool Placed(const std::string &name)
    {
        // Finding the button is not enough for a tap: GetWorldCentre must succeed too. The null
        // test comes first so that a button that does not exist yet just keeps the wait going.
        return driver.RunUntil(
            [&] {
                CVec2 centre;
                const CBaseButton *button = driver.FindButton("LobbyScreen", name);
                return button != nullptr && button->GetWorldCentre(centre);
            },
            kLobbyDeckFrames);
    }

    bool StepLeft()
    {
        // The order of the tests matters. Once the lobby screen is gone, `lobby` must not be
        // followed, so the screen is looked up before the pointer is used. A lobby without a
        // module, or with one of another kind, also counts as having left the step.
        return driver.RunUntil(
            [&] {
                return driver.FindScreen("LobbyScreen") == nullptr || lobby->GetModule() == nullptr ||
                       lobby->GetModule()->GetKind() != eLobbyModuleKind_EditDeck;
            },
            kLobbyDeckFrames);
    }

    // Must stay declared before `driver`: members are initialised in declaration order, and the
    // reference below is bound through this object.
    StartUpRunDetail::SIdleMenu idle;
    CUIDriver &driver = *idle.run.driver;
    // Null until Open has succeeded. Both this and `module` are plain pointers to objects the
    // fixture does not delete.
    CLobbyScreen *lobby = nullptr;
    CLobbyModule_EditDeck *module = nullptr;
};
} // namespace LobbyDeckStepLaunchDetail

using namespace LobbyDeckStepLaunchDetail;

TEST_F(CLobbyDeckStepLaunch, PowersOpenTheirChoiceAndReadyWithTheCurrentDeckLeavesTheStep)
{
    Open("");
    ASSERT_TRUE(Placed("EditPowers"));

    ASSERT_TRUE(driver.Tap("LobbyScreen", "EditPowers"));
    // A dynamic_cast of a null pointer gives null, so one test covers both a popup that is not
    // there yet and a screen of another type. The wait goes on to the open state because the popup
    // exists before it has finished opening.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *popup = dynamic_cast<CPowerSelectPopup *>(driver.FindScreen(CPowerSelectPopup::kName));
            return popup != nullptr && popup->GetPopupState() == CPopupScreenBase::ePopup_Open;
        },
        kLobbyDeckFrames));
    EXPECT_FALSE(driver.ReadText(CPowerSelectPopup::kName, "title").empty());
    // Pictures are taken only when the run has graphics; without them the behaviour checks still
    // run. An empty result from SaveScreenshot counts as a failure.
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_powers.png").empty());
    }
    ASSERT_TRUE(driver.Tap(CPowerSelectPopup::kName, "ok"));
    // The popup must be gone before Ready is tapped, so that the tap goes to the lobby.
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CPowerSelectPopup::kName) == nullptr; }, kLobbyDeckFrames));

    ASSERT_TRUE(Placed("Ready"));
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Ready"));
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->GetLobbyData()->GetPlayerReady(0); }, kLobbyDeckFrames));
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr) << "the current deck passes at once";
    EXPECT_TRUE(StepLeft());
}

// EDIT DECK opens the deck over the lobby: the lobby's widgets it was given are hidden and their buttons take no
// tap while the deck is edited, and are back as they were when BACK collapses it. Ready then hides the deck's
// tabs, and the deck window stays drawn.
TEST_F(CLobbyDeckStepLaunch, EditingHidesTheLobbysWidgetsAndReadyHidesTheDeckTabs)
{
    Open("");
    CBattleCardDeckScreen *deck = module->GetDeckScreen();
    ASSERT_TRUE(Placed("EditDeck"));
    // Calling front() on an empty vector is undefined, so this has to stop the test before the
    // next check reads the first entry.
    ASSERT_FALSE(deck->GetDeckData().lobbyObjects.empty());
    EXPECT_EQ(deck->GetDeckData().lobbyObjects.front(),
              dynamic_cast<CBasePositionableObject *>(module->GetReadyButton())->GetParent())
        << "the Ready button's carrier comes first";
    // Ready's place is recorded while the button is still on screen. It is tapped again later,
    // when the button is hidden and the deck lies there instead.
    ASSERT_TRUE(Placed("Ready"));
    CVec2 ready;
    ASSERT_TRUE(driver.FindPlace("LobbyScreen", "Ready", ready));
    EXPECT_EQ(deck->GetStripY(), CBattleCardDeckScreen::kStripCollapsedY) << "collapsed, the strip lies under the deck window";
    // Collapsed: Back and Bin are out of sight, the lobby's widgets in it.
    const CExplodedPoppingObject *lobbyPops = deck->GetLobbyObjectPops();
    const CExplodedPoppingObject *backAndBin = deck->GetBackAndBinPops();
    ASSERT_NE(lobbyPops, nullptr);
    ASSERT_NE(backAndBin, nullptr);
    EXPECT_EQ(lobbyPops->GetState(), ePoppingState_Shown);
    EXPECT_EQ(backAndBin->GetState(), ePoppingState_Hidden);
    // True only for a button that exists, is shown and is enabled. The button type is cast across
    // to the positionable type to read its visibility, and a missing button makes the cast null,
    // which ends the test before IsDisabled is called.
    const auto seen = [&](const char *name) {
        const CBaseButton *button = driver.FindButton(CBattleCardDeckScreen::kName, name);
        const auto *object = dynamic_cast<const CBasePositionableObject *>(button);
        return object != nullptr && object->IsShown() && !button->IsDisabled();
    };
    EXPECT_FALSE(seen("Back"));
    EXPECT_FALSE(seen("Bin"));
    EXPECT_TRUE(driver.FindButton(CBattleCardDeckScreen::kName, "Sort_Left")->IsDisabled());
    // Kept for the whole test: its visibility tells whether Ready is hidden, and the scale of its
    // first child tells how far Ready has popped in.
    const auto *readyCarrier = dynamic_cast<CBasePositionableObject *>(module->GetReadyButton())->GetParent();
    ASSERT_TRUE(driver.Tap("LobbyScreen", "EditDeck"));
    // Edit mode begins with the opening animation, not after it, so the shade read next is still
    // near its starting value.
    ASSERT_TRUE(driver.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kModeEdit; }, kLobbyDeckFrames));
    // Opening: the shade lifts off the collection in a tenth of a second; the strip slides out from under the
    // deck window once the panel is up (after 0.2 s, for 0.2 s). The lobby's widgets pop out at once, drawn over
    // the collection, and take no tap; Back and Bin pop in after 0.2 s.
    const float shadeAtStart = deck->GetCollectionShadeAlpha();
    EXPECT_GT(shadeAtStart, 100.0f);
    EXPECT_EQ(lobbyPops->GetState(), ePoppingState_PoppingOut);
    // The popping-in state already covers the delay before any growth, which is why the scale is
    // checked separately further down.
    EXPECT_EQ(backAndBin->GetState(), ePoppingState_PoppingIn);
    // From here the steps are chosen to land between the animation's times. Counting from the
    // start of edit mode, 0.04 s is inside the shade's 0.1 s. Another 0.08 gives 0.12 s, with the
    // shade done and the strip still waiting. Two more steps give 0.28 s, inside the strip's move
    // from 0.2 to 0.4 s. Changing a step, or running extra frames in between, can move a check out
    // of its window.
    driver.RunFrameWithStep(0.04);
    EXPECT_LT(deck->GetCollectionShadeAlpha(), shadeAtStart);
    EXPECT_GT(deck->GetCollectionShadeAlpha(), 0.0f);
    EXPECT_TRUE(readyCarrier->IsShown()) << "seen while it pops out";
    EXPECT_TRUE(driver.FindButton("LobbyScreen", "EditDeck")->IsDisabled());
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_widgets_pop_out.png").empty());
    }
    driver.RunFrameWithStep(0.08);
    EXPECT_EQ(deck->GetCollectionShadeAlpha(), 0.0f);
    EXPECT_EQ(deck->GetStripY(), CBattleCardDeckScreen::kStripCollapsedY);
    EXPECT_LT(backAndBin->GetPoppers().front()->GetScale().x, 0.05f) << "Back waits 0.2 s";
    driver.RunFrameWithStep(0.08);
    driver.RunFrameWithStep(0.08);
    EXPECT_GT(deck->GetStripY(), CBattleCardDeckScreen::kStripCollapsedY);
    EXPECT_LT(deck->GetStripY(), CBattleCardDeckScreen::kStripY);
    EXPECT_EQ(backAndBin->GetState(), ePoppingState_PoppingIn);
    EXPECT_GT(backAndBin->GetPoppers().front()->GetScale().x, 0.05f) << "Back is popping in";
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_opening.png").empty());
    }
    // TakesInput turning true marks the end of the opening, so the strip can be compared exactly
    // with its final height.
    ASSERT_TRUE(driver.RunUntil([&] { return deck->TakesInput(); }, kLobbyDeckFrames));
    EXPECT_EQ(deck->GetStripY(), CBattleCardDeckScreen::kStripY);
    // The pops run on their own timing, so Back and Bin are waited for separately from the deck's
    // input.
    ASSERT_TRUE(driver.RunUntil([&] { return backAndBin->GetState() == ePoppingState_Shown; }, kLobbyDeckFrames));
    EXPECT_EQ(lobbyPops->GetState(), ePoppingState_Hidden);
    EXPECT_FALSE(readyCarrier->IsShown());
    EXPECT_TRUE(seen("Back"));
    EXPECT_TRUE(seen("Bin")) << "the lobby's own deck can be cleared";
    EXPECT_FALSE(driver.FindButton(CBattleCardDeckScreen::kName, "Sort_Left")->IsDisabled());
    EXPECT_FALSE(driver.FindButton(CBattleCardDeckScreen::kName, "Filter_PopLead")->IsDisabled());
    driver.RunFrames(10);
    EXPECT_FALSE(deck->AreLobbyObjectsShown());
    EXPECT_EQ(driver.FindButton(CBattleCardDeckScreen::kName, "Towers"), nullptr)
        << "the lobby's deck has no way to the shop";
    for (const char *name : {"EditDeck", "EditPowers"})
    {
        const CBaseButton *button = driver.FindButton("LobbyScreen", name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->IsDisabled()) << name << " takes no tap under the deck";
    }
    // The lobby bar came up with the map's thumbnail, and follows the lobby's map when it changes (a skip).
    ASSERT_NE(deck->GetLobbyBar(), nullptr);
    // The bar slides in, and a y of exactly 0 is its resting place.
    EXPECT_TRUE(driver.RunUntil([&] { return deck->GetLobbyBar()->GetPosition().y == 0.0f; }, kLobbyDeckFrames));
    CTextureManager *textures = driver.GetGame().GetSystemPointers()->m_pTextureManager;
    // Looks up the thumbnail by the map's name plus a suffix, so "Harbour" becomes
    // "Harbour_thumb". Sprites are compared by pointer, which works because both sides come from
    // the same texture manager.
    const auto thumb = [&](const std::string &map) { return textures->GetSpriteInfoPtr("map_preview_thumbs", map + "_thumb"); };
    // Copied into a string of its own, because the lobby's map name is changed below and the
    // rolled name is needed to put it back.
    const std::string map = lobby->GetLobbyData()->mapName;
    // Without this, a map that has no thumbnail could match a null sprite on the widget and pass
    // the comparison.
    ASSERT_NE(thumb(map), nullptr) << map;
    EXPECT_EQ(deck->GetMapThumbnail()->GetSpriteInfo(), thumb(map));
    // The room rolls its map, so the replacement has to differ from whatever came up: Harbour is
    // swapped for Meadow, and any other map for Harbour.
    const std::string other = map == "Harbour" ? "Meadow" : "Harbour";
    // As the lobby's map step records a skipped map.
    auto *lobbyData = const_cast<SLobbyData *>(lobby->GetLobbyData());
    // Only the lobby data is changed here. The frames that follow give the deck screen time to
    // notice the new name and swap its thumbnail by itself.
    lobbyData->SetMapName(other);
    driver.RunFrames(2);
    EXPECT_EQ(deck->GetMapName(), other);
    EXPECT_EQ(deck->GetMapThumbnail()->GetSpriteInfo(), thumb(other));
    lobbyData->SetMapName(map);
    driver.RunFrames(2);
    EXPECT_EQ(deck->GetMapThumbnail()->GetSpriteInfo(), thumb(map));
    // A tap where Ready was makes nobody ready.
    driver.TapAt(ready);
    // Readiness shows up some frames after a tap, so an immediate check would prove nothing. The
    // wait also lets the deck respond to the tap.
    driver.RunFrames(30);
    EXPECT_FALSE(lobby->GetLobbyData()->GetPlayerReady(0));
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_editing.png").empty());
    }
    // The tap chose the card under it: the first back ends the choice, the next collapses the deck.
    const auto collapsing = [&] {
        // Lobby mode counts as well, since the collapse may already have finished by the time the
        // condition is looked at.
        return deck->GetMode() == CBattleCardDeckScreen::kModeCollapsing || deck->GetMode() == CBattleCardDeckScreen::kModeLobby;
    };
    // Two presses at most: one to drop the chosen card, one to collapse. If the first already
    // collapses the deck, the loop ends without a second.
    for (int press = 0; press < 2 && !collapsing(); ++press)
    {
        // A press is sent only when the deck is ready for it, which is either when it takes input
        // or when a card is selected.
        ASSERT_TRUE(driver.RunUntil([&] { return deck->TakesInput() || deck->GetMode() == CBattleCardDeckScreen::kStateSelected; },
                                    kLobbyDeckFrames));
        driver.RunFrames(10);
        driver.PressBack();
        // The result is not checked here, because the loop condition and the mode check after the
        // loop decide whether the presses worked.
        driver.RunUntil([&] { return collapsing() || deck->TakesInput(); }, kLobbyDeckFrames);
    }
    // Collapsing: the shade darkens the collection and the strip goes back under the deck window; the lobby's
    // widgets come back once the deck window is down.
    ASSERT_EQ(deck->GetMode(), CBattleCardDeckScreen::kModeCollapsing);
    EXPECT_FALSE(deck->AreLobbyObjectsShown());
    // Back and Bin pop out at once and take no tap; the lobby's widgets pop in after 0.2 s.
    EXPECT_EQ(backAndBin->GetState(), ePoppingState_PoppingOut);
    EXPECT_EQ(lobbyPops->GetState(), ePoppingState_PoppingIn);
    EXPECT_FALSE(seen("Back"));
    EXPECT_TRUE(driver.FindButton(CBattleCardDeckScreen::kName, "Sort_Left")->IsDisabled());
    // The two 0.04 s steps again fall inside the animation: after the first the shade is between
    // clear and its full value, and after the second, at 0.08 s, the strip has already left its
    // open height.
    driver.RunFrameWithStep(0.04);
    EXPECT_GT(deck->GetCollectionShadeAlpha(), 0.0f);
    EXPECT_LT(deck->GetCollectionShadeAlpha(), CBattleCardDeckScreen::kShadeAlpha);
    driver.RunFrameWithStep(0.04);
    EXPECT_LT(deck->GetStripY(), CBattleCardDeckScreen::kStripY);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_collapsing.png").empty());
    }
    // Lobby mode is the end of the deck's own collapse, but not of the pops: Bin is still
    // shrinking and the lobby's widgets are still growing, as the next checks show.
    ASSERT_TRUE(driver.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kModeLobby; }, kLobbyDeckFrames));
    EXPECT_EQ(deck->GetCollectionShadeAlpha(), CBattleCardDeckScreen::kShadeAlpha);
    EXPECT_EQ(deck->GetStripY(), CBattleCardDeckScreen::kStripCollapsedY);
    EXPECT_TRUE(deck->AreLobbyObjectsShown());
    EXPECT_FALSE(seen("Bin")) << "shrinking, it takes no tap";
    ASSERT_TRUE(driver.RunUntil([&] { return backAndBin->GetState() == ePoppingState_Hidden; }, kLobbyDeckFrames));
    EXPECT_FALSE(dynamic_cast<const CSprite *>(driver.FindButton(CBattleCardDeckScreen::kName, "Bin"))->IsShown());
    EXPECT_EQ(lobbyPops->GetState(), ePoppingState_PoppingIn);
    // The scale is read from the carrier's child, since that is what grows; the carrier itself
    // only tells whether it is shown.
    EXPECT_NE(readyCarrier->GetChildren().front().GetScale().x, 1.0f) << "Ready is still popping in";
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_widgets_pop_in.png").empty());
    }
    ASSERT_TRUE(driver.RunUntil([&] { return lobbyPops->GetState() == ePoppingState_Shown; }, kLobbyDeckFrames));
    EXPECT_EQ(readyCarrier->GetChildren().front().GetScale().x, 1.0f);
    // Ready was hidden during editing, so its place has to be confirmed again before it is tapped.
    ASSERT_TRUE(Placed("Ready"));
    EXPECT_FALSE(driver.FindButton("LobbyScreen", "EditDeck")->IsDisabled());
    EXPECT_TRUE(deck->AreDeckTabsShown());
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Ready"));
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->GetLobbyData()->GetPlayerReady(0); }, kLobbyDeckFrames));
    EXPECT_FALSE(deck->AreDeckTabsShown());
}

TEST_F(CLobbyDeckStepLaunch, AnotherDeckShownWarnsOnceThenTheSecondReadyGoesThrough)
{
    Open("");
    // Showing a deck other than the current one is what brings up the warning; with the current
    // deck, as in the first test, Ready goes through at once.
    module->GetDeckScreen()->SetShownDeckIndex(1);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step.png").empty());
    }
    ASSERT_TRUE(Placed("Ready"));
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Ready"));
    // Waits for the alert to be fully open, so that its texts can be read and its button tapped.
    ASSERT_TRUE(driver.RunUntil(
        [&] {
            auto *alert = dynamic_cast<CAlertScreen *>(driver.FindScreen(CAlertScreen::kName));
            return alert != nullptr && alert->GetPopupState() == CPopupScreenBase::ePopup_Open;
        },
        kLobbyDeckFrames));
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "title"), CLobbyModule_EditDeck::kIncompleteTitle);
    // The expected text comes from the module's own function, so a change of wording there does
    // not need a second change here.
    EXPECT_EQ(driver.ReadText(CAlertScreen::kName, "message"),
              CLobbyModule_EditDeck::IncompleteDeckText(nullptr, 0));
    // The first tap only warns: the player must not be ready until Ready is tapped again.
    EXPECT_FALSE(lobby->GetLobbyData()->GetPlayerReady(0));
    ASSERT_TRUE(driver.Tap(CAlertScreen::kName, "AlertOk_Deck"));
    // The alert has to be gone before the second tap, and its absence here also makes the later
    // check for a repeated warning meaningful.
    ASSERT_TRUE(driver.RunUntil([&] { return driver.FindScreen(CAlertScreen::kName) == nullptr; }, kLobbyDeckFrames));

    ASSERT_TRUE(Placed("Ready"));
    ASSERT_TRUE(driver.Tap("LobbyScreen", "Ready"));
    ASSERT_TRUE(driver.RunUntil([&] { return lobby->GetLobbyData()->GetPlayerReady(0); }, kLobbyDeckFrames));
    EXPECT_EQ(driver.FindScreen(CAlertScreen::kName), nullptr) << "the warning is given once";
    EXPECT_TRUE(StepLeft());
}

TEST_F(CLobbyDeckStepLaunch, ImposedPowersShowLockedSlotsWithoutThePowerChoice)
{
    Open(R"(, "ForceRandomisePowersSame": true)");
    EXPECT_EQ(driver.FindButton("LobbyScreen", "EditPowers"), nullptr);
    // The count is a hard stop because the next line reads the first holder by index.
    ASSERT_EQ(module->GetPowerSlotButtons().size(), 3u);
    ASSERT_TRUE(driver.RunUntil([&] { return module->GetPowerSlotHolders()[0]->GetState() == ePoppingState_Shown; }, kLobbyDeckFrames));
    // Each slot is tapped at its own centre, so a single slot that still opened a popup would be
    // caught by the checks after the loop.
    for (CSpriteChangeButton *slot : module->GetPowerSlotButtons())
    {
        CVec2 centre;
        ASSERT_TRUE(slot->GetWorldCentre(centre));
        driver.TapAt(centre);
    }
    // Gives a popup time to appear; checking straight after the taps could miss one that opens a
    // few frames later.
    driver.RunFrames(30);
    EXPECT_EQ(driver.FindScreen(CPowerSelectPopup::kName), nullptr) << "an imposed power cannot be changed";
    EXPECT_EQ(driver.FindScreen(CPowerInfoPopup::kName), nullptr);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_locked_powers.png").empty());
    }
}

// The deck the rules impose is read-only: taps that would place a card and the deck tabs change neither the
// shown deck nor the player's decks, and there is no bin to empty it.
TEST_F(CLobbyDeckStepLaunch, TheImposedDeckTakesNoPlacementAndHasNoBin)
{
    Open(R"(, "ForceRandomiseTowers": true)");
    CBattleCardDeckScreen *deck = module->GetDeckScreen();
    // The imposed deck is not shown at once. kNoDeckIndex means that the shown deck is none of the
    // player's own, and only then is the match deck worth recording.
    ASSERT_TRUE(driver.RunUntil([&] { return deck->GetShownDeckIndex() == CBattleCardDeckScreen::kNoDeckIndex; },
                                kLobbyDeckFrames));
    // Both decks are copied before any tap, so the final comparisons are made against values the
    // taps cannot alter.
    const std::vector<std::string> imposed = deck->GetMatchDeck();
    CPlayerProfileV1 *profile = driver.GetGame().GetSystemPointers()->m_pProfile;
    const std::vector<std::string> ownDeck = profile->GetDeck(0);
    ASSERT_TRUE(Placed("EditDeck"));
    ASSERT_TRUE(driver.Tap("LobbyScreen", "EditDeck"));
    ASSERT_TRUE(driver.RunUntil([&] { return deck->TakesInput(); }, kLobbyDeckFrames));
    CVec2 place;
    EXPECT_FALSE(driver.FindPlace(CBattleCardDeckScreen::kName, "Bin", place)) << "no bin for the imposed deck";
    // The world matrix is refreshed first, because the position read from it could otherwise be
    // out of date. Only x and y are kept, as a tap has no depth.
    const auto at = [](CUIListItem *item) {
        item->UpdateWorldMatrix(true);
        const CVec3 world = item->GetWorldPosition();
        return CVec2(world.x, world.y);
    };
    // Guards the read of the first collection item below.
    ASSERT_GT(deck->GetCollection()->GetItemCount(), 0);
    const CVec2 card = at(deck->GetCollection()->GetItem(0));
    const CVec2 slot = at(deck->GetDeckList()->GetItem(0));
    // Both orders are tried, card then slot and slot then card, because a placement could begin
    // from either end.
    for (const auto &taps : {std::pair<CVec2, CVec2>(card, slot), std::pair<CVec2, CVec2>(slot, card)})
    {
        driver.TapAt(taps.first);
        driver.RunFrames(20);
        driver.TapAt(taps.second);
        // Waits until the deck takes input again, so the second pair does not start while the
        // first is still being handled.
        ASSERT_TRUE(driver.RunUntil([&] { return deck->TakesInput(); }, kLobbyDeckFrames));
    }
    // The tab may or may not be there for an imposed deck. Either is accepted, and if it is there,
    // tapping it must change nothing.
    if (driver.FindPlace(CBattleCardDeckScreen::kName, "ChangeDeck 1", place))
    {
        driver.TapAt(place);
        driver.RunFrames(20);
    }
    // The four checks cover separate places a change could show: the shown index, the deck for the
    // match, the cards on screen and the player's saved first deck.
    EXPECT_EQ(deck->GetShownDeckIndex(), CBattleCardDeckScreen::kNoDeckIndex);
    EXPECT_EQ(deck->GetMatchDeck(), imposed);
    EXPECT_EQ(deck->GetShownCards(), imposed);
    EXPECT_EQ(profile->GetDeck(0), ownDeck);
    if (driver.HasGraphics())
    {
        EXPECT_FALSE(driver.SaveScreenshot("lobby_deck_step_imposed_deck.png").empty());
    }
}
