#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalyticsBackEnd.h"
#include "Events/EventManager.h"
#include "Game/Events/GameEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UI/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/Objects/UI/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UI/BattleCards/BattleCardListItem.h"
#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/RoomSelectScreen.h"
#include "Game/Screens/StandInScreen.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace BattleCardDeckScreenLaunchDetail
{
using StartUpRunDetail::SIdleMenu;

constexpr int kDeckFrames = 3000;
constexpr double kStep = 1.0 / 60.0;

// Keeps the deck-change reports the screen sends; lives for the process, as the analytics keep it.
class CDeckChangeLog : public QFAnalyticsBackEnd
{
public:
    unsigned GetBackEndFlag() const override { return 2; }
    bool IsEnabled() const override { return true; }
    void LogEvent(const AnalyticsEventBuilder &event, bool, int) override
    {
        if (event.GetName() == "cardDeckChanged")
            events.push_back(event.GetValues());
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> events;
};

CDeckChangeLog &DeckChanges()
{
    static CDeckChangeLog *log = [] {
        auto *made = new CDeckChangeLog();
        QFAnalytics::Instance()->AddBackEnd(made, "deckScreenTest", "1", false);
        return made;
    }();
    return *log;
}

struct SDeckAtIdle
{
    CZorbsXR9Game &game() const { return idle.run.driver->GetGame(); }
    CGameSystemPointers *pointers() const { return game().GetSystemPointers(); }
    CPlayerProfileV1 *profile() const { return pointers()->m_pProfile; }
    CUIDriver &driver() const { return *idle.run.driver; }
    CBattleCardDeckScreen *deck() const
    {
        return dynamic_cast<CBattleCardDeckScreen *>(driver().FindScreen(CBattleCardDeckScreen::kName));
    }

    // A player past both tutorials: QUICK PLAY, the card battles, then the rooms' EDIT DECK.
    CBattleCardDeckScreen *Open()
    {
        CRoomSelectScreen::ResetStatics();
        if (idle.Reach() == nullptr)
            return nullptr;
        return OpenFromIdle();
    }
    CBattleCardDeckScreen *OpenFromIdle()
    {
        CRoomSelectScreen::ResetStatics();
        // The card room of the shipped servers' settings (the harness serves empty settings).
        json_spirit::mValue roomList;
        if (!json_spirit::read(R"([{"name":"CardArena","gameMode":"CardBattle","entryCost":0,"payout":30,)"
                               R"("enabled":true,"hidden":false,"RuleSet":"Default","ImageIndex":0,"Order":1}])",
                               roomList))
            return nullptr;
        pointers()->m_pRoomList->RebuildCache(roomList.get_array(), true);
        profile()->SetTutorialComplete(true);
        profile()->SetFeatureSeen("card_battle_tutorial", 1);
        if (!MenuTaps::TapPlayMode(idle, "CardBattleMode") ||
            !idle.run.RunUntil([&] { return idle.Child(CRoomSelectScreen::kName) != nullptr; }))
            return nullptr;
        auto *rooms = dynamic_cast<CRoomSelectScreen *>(idle.Child(CRoomSelectScreen::kName));
        pointers()->m_pEventManager->SendEvent(new CSKUSettingsProcessed(true));
        if (rooms == nullptr ||
            !idle.run.RunUntil([&] { return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Running; }) ||
            !MenuTaps::TapWhenStill(driver(), CRoomSelectScreen::kName, "Deck") ||
            !driver().RunUntilScreenRunning(CBattleCardDeckScreen::kName, kDeckFrames))
            return nullptr;
        return Idle() ? deck() : nullptr;
    }
    bool Idle()
    {
        return idle.run.RunUntil([&] { return deck() != nullptr && deck()->TakesInput(); });
    }
    static CVec2 Place(CUIListItem *item)
    {
        item->UpdateWorldMatrix(true);
        const CVec3 at = item->GetWorldPosition();
        return CVec2(at.x, at.y);
    }
    CVec2 Slot(int slot) const { return Place(deck()->GetDeckList()->GetItem(slot)); }
    // The collection's item showing that card.
    CVec2 Card(const std::string &name) const
    {
        CBattleCardCollectionDisplay *cards = deck()->GetCollection();
        for (int i = 0; i < cards->GetItemCount(); ++i)
            if (CBattleCardListItem *item = cards->GetCardItem(i);
                item->GetDisplay() != nullptr && item->GetDisplay()->GetCard()->name == name)
                return Place(item);
        ADD_FAILURE() << "card " << name << " is not in the collection";
        return CVec2(-100.0f, -100.0f);
    }
    void TapAt(const CVec2 &at)
    {
        driver().TapAt(at);
        driver().RunFrames(2);
    }
    bool Settled()
    {
        return idle.run.RunUntil([&] { return deck() == nullptr || deck()->TakesInput(); }) && deck() != nullptr;
    }
    bool Screenshot(const std::string &name)
    {
        return !driver().HasGraphics() || !driver().SaveScreenshot(name).empty();
    }

    SIdleMenu idle;
};
} // namespace BattleCardDeckScreenLaunchDetail

using namespace BattleCardDeckScreenLaunchDetail;

// The deck screen is reached by taps from the menu; a tap on a card and a tap on a slot place the card, saved at
// once; a tap on a slot then on a collection card replaces the slot's card; back returns to the card rooms.
// Leaving with a changed deck reports that deck once.
TEST(BattleCardDeckScreenLaunch, TapsPlaceCardsSavedAtOnceAndBackReturnsToTheRooms)
{
    CDeckChangeLog &changes = DeckChanges();
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    const std::vector<std::string> starter = at.pointers()->m_pBattleCardList->GetStartingCards();
    ASSERT_EQ(starter.size(), 6u);
    ASSERT_EQ(deck->GetShownDeckIndex(), 0);
    EXPECT_EQ(std::vector<std::string>(deck->GetShownCards().begin(), deck->GetShownCards().begin() + 6), starter);
    EXPECT_EQ(at.driver().ReadText(CBattleCardDeckScreen::kName, "sortMode"), "TOWER TYPE");
    EXPECT_EQ(at.driver().ReadText(CBattleCardDeckScreen::kName, "collectionCount").rfind("COLLECTION: ", 0), 0u);
    EXPECT_TRUE(at.Screenshot("battle_card_deck_screen.png"));
    const std::size_t reportsBefore = changes.events.size();

    struct Case
    {
        const char *label;
        bool slotFirst;
        int slot;
        const char *card;
        const char *after; // the slot's card afterwards
    };
    const Case cases[] = {
        {"slot then a card not in the deck: replaced", true, 0, "6", "6"},
        {"card then empty slot: placed", false, 6, "0", "0"},
        {"slot then a card in the deck: unchanged", true, 1, "6", "1"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(at.Settled());
        const CVec2 card = at.Card(c.card);
        if (c.slotFirst)
            at.TapAt(at.Slot(c.slot));
        else
            at.TapAt(card);
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kStateSelected; }));
        ASSERT_NE(deck->GetSelection(), nullptr);
        if (c.slotFirst)
        {
            EXPECT_TRUE(at.Screenshot("battle_card_deck_slot_selected.png"));
        }
        else
        {
            EXPECT_EQ(at.driver().ReadText(CBattleCardDeckScreen::kName, "hint"), "Tap slot in deck\n to replace card");
            EXPECT_TRUE(at.Screenshot("battle_card_deck_card_selected.png"));
        }
        at.driver().RunFrames(10);
        at.TapAt(c.slotFirst ? card : at.Slot(c.slot));
        EXPECT_EQ(at.profile()->GetCard(0, c.slot), c.after);
        // Saved at once, or by the next frame's retry when a save already ran within this second.
        EXPECT_TRUE(at.idle.run.RunUntil([&] { return !at.profile()->IsDirty(); }));
        EXPECT_FALSE(at.profile()->HasLastWriteFailed());
        ASSERT_TRUE(at.Settled());
        EXPECT_EQ(deck->GetSelection(), nullptr);
        EXPECT_EQ(deck->GetShownCards()[static_cast<std::size_t>(c.slot)], c.after);
    }
    // Two collection cards tapped one after the other only deselect.
    at.TapAt(at.Card("2"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kStateSelected; }));
    at.driver().RunFrames(10);
    at.TapAt(at.Card("5"));
    ASSERT_TRUE(at.Settled());
    EXPECT_EQ(at.profile()->GetCard(0, 0), "6");

    const std::size_t mark = at.idle.menu->GetStateHistory().size();
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.deck() == nullptr; }));
    const std::vector<CMainMenuScreen::eState> path = at.idle.HistorySince(mark);
    EXPECT_NE(std::find(path.begin(), path.end(), CMainMenuScreen::eSwitchToPending), path.end());
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) != nullptr; }))
        << "back goes to the card rooms it came from";
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return changes.events.size() > reportsBefore; }));
    at.driver().RunFrames(2);
    ASSERT_EQ(changes.events.size(), reportsBefore + 1) << "deck 0 changed, and only it";
    const auto &values = changes.events.back();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front().first, "deck_slot");
    EXPECT_EQ(values.front().second, "0");
}

// A deck slot held past half a second shows its card large, and the release hides it; a shorter hold does not.
// With a mouse-like pointer one release over a slot is one tap: the slot is selected, not selected and dropped.
TEST(BattleCardDeckScreenLaunch, AHoldPastHalfASecondPreviewsTheSlotAndAPointerReleaseIsOneTap)
{
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    struct Case
    {
        double seconds;
        bool preview;
    };
    for (const Case &c : {Case {0.4, false}, Case {0.6, true}})
    {
        SCOPED_TRACE(c.seconds);
        const CVec2 slot = at.Slot(1);
        at.driver().PressAt(slot);
        const int frames = static_cast<int>(c.seconds / kStep + 0.5);
        at.driver().RunFrames(frames);
        EXPECT_EQ(deck->GetPreview() != nullptr, c.preview);
        EXPECT_EQ(deck->GetMode() == CBattleCardDeckScreen::kStatePreview, c.preview);
        if (c.preview)
        {
            ASSERT_NE(deck->GetPreview()->GetCard(), nullptr);
            EXPECT_EQ(deck->GetPreview()->GetCard()->name, deck->GetShownCards()[1]);
            EXPECT_TRUE(at.Screenshot("battle_card_deck_preview.png"));
        }
        at.driver().ReleaseAt(slot);
        at.driver().RunFrames(3);
        EXPECT_EQ(deck->GetPreview(), nullptr);
        // A short hold is a tap; the release of a preview is none.
        EXPECT_EQ(deck->GetSelection() != nullptr, !c.preview);
        if (!c.preview)
        {
            at.driver().RunFrames(10);
            at.driver().PressBack();
        }
        ASSERT_TRUE(at.Settled());
    }

    at.driver().UsePointer(true);
    at.TapAt(at.Slot(2));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kStateSelected; }));
    ASSERT_NE(deck->GetSelection(), nullptr);
    EXPECT_EQ(deck->GetSelection()->GetCard()->name, deck->GetShownCards()[2]);
    at.driver().RunFrames(10);
    EXPECT_EQ(deck->GetMode(), CBattleCardDeckScreen::kStateSelected);
    at.driver().UsePointer(false);
    at.driver().PressBack();
    ASSERT_TRUE(at.Settled());

    // Leaving with deck 1 only reordered reports no change.
    CDeckChangeLog &changes = DeckChanges();
    const std::size_t reportsBefore = changes.events.size();
    std::vector<std::string> reordered = at.profile()->GetDeck(0);
    std::reverse(reordered.begin(), reordered.end());
    at.profile()->ReplaceDeck(0, reordered);
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CBattleCardDeckScreen::kName) == nullptr; }));
    at.driver().RunFrames(5);
    EXPECT_EQ(changes.events.size(), reportsBefore);
}

// Bin asks first: deck 1 resets to the starter cards, deck n is emptied and, when it was the current deck,
// deck 1 becomes current. The sort arrows wrap round the seven modes.
TEST(BattleCardDeckScreenLaunch, TheBinResetsOrClearsAfterTheQuestionAndTheSortWraps)
{
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    CPlayerProfileV1 *profile = at.profile();
    const std::vector<std::string> starter = at.pointers()->m_pBattleCardList->GetStartingCards();
    // Deck 2 full and current; deck 1 with a card of its own in the first slot.
    std::vector<std::string> full(CPlayerProfileV1::kDeckSlots, starter[0]);
    profile->ReplaceDeck(1, full);
    profile->SetCurrentDeckIndex(1);
    profile->AddCardToDeck(0, "6", 0);

    struct Case
    {
        int deck;
        const char *title;
        std::vector<std::string> after;
        std::uint32_t current;
    };
    std::vector<std::string> reset = starter;
    reset.resize(CPlayerProfileV1::kDeckSlots);
    const Case cases[] = {
        {0, "RESET DECK?", reset, 1},
        {1, "CLEAR DECK?", std::vector<std::string>(CPlayerProfileV1::kDeckSlots), 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "ChangeDeck " + std::to_string(c.deck)) ||
                    deck->GetShownDeckIndex() == c.deck);
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetShownDeckIndex() == c.deck; }));
        ASSERT_TRUE(at.Settled());
        at.driver().RunFrames(20);
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "Bin"));
        ASSERT_TRUE(at.driver().RunUntilPopupOpen(CConfirmationScreen::kName, kDeckFrames));
        EXPECT_EQ(at.driver().ReadText(CConfirmationScreen::kName, "title"), c.title);
        EXPECT_EQ(profile->GetDeck(c.deck) == c.after, false) << "nothing changes before the answer";
        if (c.deck == 0)
        {
            EXPECT_TRUE(at.Screenshot("battle_card_deck_reset_question.png"));
        }
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CConfirmationScreen::kName, "ConfirmYes_Bin"));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return profile->GetDeck(c.deck) == c.after; }));
        EXPECT_EQ(profile->GetCurrentDeckIndex(), c.current);
        EXPECT_EQ(deck->GetShownCards(), c.after);
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CConfirmationScreen::kName) == nullptr; }));
    }

    struct Sort
    {
        const char *button;
        std::int32_t mode;
        const char *name;
    };
    for (const Sort &s : {Sort {"Sort_Left", 6, "POWER TYPE"}, Sort {"Sort_Right", 0, "TOWER TYPE"},
                          Sort {"Sort_Right", 1, "ZORB TYPE"}})
    {
        SCOPED_TRACE(s.button);
        ASSERT_TRUE(at.Settled());
        at.driver().RunFrames(15);
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, s.button));
        at.driver().RunFrames(2);
        EXPECT_EQ(deck->GetCollection()->GetSortMode(), s.mode);
        EXPECT_EQ(at.driver().ReadText(CBattleCardDeckScreen::kName, "sortMode"), s.name);
    }
}

// A locked card never enters the deck: its tap opens the locked-card popup. A selected card's info button opens
// the card information popup, whose back returns to the deck screen.
TEST(BattleCardDeckScreenLaunch, ALockedCardOpensItsPopupAndTheInfoButtonOpensTheCardInformation)
{
    SDeckAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    // Card 6 is won by playing and not won yet; a spotlight week long over shows it in the collection.
    SBattleCardInfo *won = at.pointers()->m_pBattleCardList->GetInfo("6", true);
    ASSERT_NE(won, nullptr);
    won->unlockMethod = CBattleCardDataList::kUnlock_Win;
    std::vector<std::string> &unlocked = at.profile()->m_social.UnlockedCards;
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), "6"), unlocked.end());
    ASSERT_TRUE(at.idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    json_spirit::mValue events;
    ASSERT_TRUE(json_spirit::read(
        R"([{"type":"zwqy_battleCardSpotlight","id":"past","metadata":{"cardID":"6"},"rewards":[],)"
        R"("start":1600000000000,"end":1600000001000}])",
        events));
    CSpecialEvents::Instance()->LoadSpecialEventList(events);
    CBattleCardDeckScreen *deck = at.OpenFromIdle();
    ASSERT_NE(deck, nullptr);
    ASSERT_TRUE(deck->GetCollection()->ContainsCard("6"));
    {
        const std::vector<std::string> before = at.profile()->GetDeck(0);
        at.TapAt(at.Card("6"));
        EXPECT_EQ(deck->GetSelection(), nullptr) << "a locked card is never selected";
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("CardLockedPopupScreen") != nullptr; }));
        EXPECT_EQ(at.profile()->GetDeck(0), before);
        at.driver().PressBack();
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen("CardLockedPopupScreen") == nullptr; }));
        ASSERT_NE(at.deck(), nullptr) << "the popup closes over the deck screen";
    }

    ASSERT_TRUE(at.Settled());
    at.TapAt(at.Card("0"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kStateSelected; }));
    at.driver().RunFrames(10);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "ShowCardInfoScreen"));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardInformationPopupScreen::kName, kDeckFrames));
    const SBattleCardInfo *card = at.pointers()->m_pBattleCardList->GetInfo("0", true);
    EXPECT_EQ(at.driver().ReadText(CardInformationPopupScreen::kName, "description"), card->description);
    EXPECT_TRUE(at.Screenshot("battle_card_deck_card_information.png"));
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardInformationPopupScreen::kName, "Close"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CardInformationPopupScreen::kName) == nullptr; }));
    ASSERT_NE(at.deck(), nullptr);
    EXPECT_EQ(deck->GetMode(), CBattleCardDeckScreen::kStateSelected) << "back on the deck screen, the card still chosen";
    at.driver().PressBack();
    ASSERT_TRUE(at.Settled());
    EXPECT_EQ(deck->GetSelection(), nullptr);
}
