#include "Game/Launch/MenuTaps.h"
#include "Game/Launch/StartUpRun.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Analytics/QFAnalyticsBackEnd.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/PowerFactory.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BattleCards/BattleCardAnalytics.h"
#include "Game/UI/Widgets/BattleCards/BattleCardCollectionDisplay.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/BattleCards/BattleCardListItem.h"
#include "Game/UI/Screens/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/UI/Screens/Menu/BattleCards/CardPromotionPopup.h"
#include "Game/UI/Screens/Menu/Store/ClubJoinPopup.h"
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "IAP/StoreInterface.h"
#include "Game/UI/Screens/Menu/ConfirmationScreen.h"
#include "Game/UI/Screens/Menu/RoomSelectScreen.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Objects/UIList/UIList.h"
#include "Graphics/Particles/Particle.h"
#include "Graphics/Particles/ParticleEmitter.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        if (event.GetName() == "Purchase Started")
            purchases.push_back(event.GetValues());
    }
    std::vector<std::vector<std::pair<std::string, std::string>>> events;
    std::vector<std::vector<std::pair<std::string, std::string>>> purchases;
};

// Added again at each call: a new game's analytics start without it.
CDeckChangeLog &DeckChanges()
{
    static CDeckChangeLog *log = new CDeckChangeLog();
    QFAnalytics::Instance()->AddBackEnd(log, "deckScreenTest", "1", false);
    return *log;
}

// No empty slot before a card.
bool NoGap(const std::vector<std::string> &deck)
{
    const auto firstEmpty = std::find(deck.begin(), deck.end(), std::string());
    return std::all_of(firstEmpty, deck.end(), [](const std::string &card) { return card.empty(); });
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
        if (MenuTaps::EnterCardRooms(idle) == nullptr || !MenuTaps::TapWhenStill(driver(), CRoomSelectScreen::kName, "Deck") ||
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
    // The popup's "Club" opens the club offer headed with the card unlocks' head start; "CANCEL" closes it.
    bool ClubOfferHeaded(const std::string &popup)
    {
        if (!MenuTaps::TapWhenStill(driver(), popup, "Club") || !driver().RunUntilPopupOpen(CClubJoinPopup::kName, kDeckFrames))
            return false;
        EXPECT_EQ(driver().ReadText(CClubJoinPopup::kName, "Title"), CardLockedPopupScreen::kClubOfferHeading);
        EXPECT_TRUE(Screenshot("card_club_offer.png"));
        return MenuTaps::TapWhenStill(driver(), CClubJoinPopup::kName, CClubJoinPopup::kLaterButton) &&
               idle.run.RunUntil([&] { return driver().FindScreen(CClubJoinPopup::kName) == nullptr; }) &&
               driver().RunUntilPopupOpen(popup, kDeckFrames);
    }
    // The card now comes with a tier of its tower; null when it has no tower section.
    SBattleCardTowerSection *MakeTierCard(const char *name, std::uint32_t tier) const
    {
        SBattleCardInfo *info = pointers()->m_pBattleCardList->GetInfo(name, true);
        if (info == nullptr)
            return nullptr;
        info->unlockMethod = CBattleCardDataList::kUnlock_Tower;
        auto *tower = static_cast<SBattleCardTowerSection *>(info->sections[CBattleCardDataList::kSection_Tower].get());
        if (tower != nullptr)
            tower->pathLevels = {tier, 0};
        return tower;
    }
    // A spotlight week of the card long over: the collection shows the card.
    bool ShowPastSpotlightCard(const std::string &card)
    {
        json_spirit::mValue events;
        if (!idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }) ||
            !json_spirit::read(R"([{"type":"zwqy_battleCardSpotlight","id":"past","metadata":{"cardID":")" + card +
                                   R"("},"rewards":[],"start":1600000000000,"end":1600000001000}])",
                               events))
            return false;
        CSpecialEvents::Instance()->LoadSpecialEventList(events);
        return true;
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
        int landing;       // the slot that holds the card afterwards
        const char *after; // that slot's card
        bool placed;
    };
    const Case cases[] = {
        {"slot then a card not in the deck: replaced", true, 0, "6", 0, "6", true},
        // Six cards fill slots 0 to 5: a card for an empty slot further on joins them.
        {"card then an empty slot past the cards: placed after them", false, 9, "0", 6, "0", true},
        {"slot then a card in the deck: unchanged", true, 1, "6", 1, "1", false},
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
        EXPECT_EQ(at.profile()->GetCard(0, c.landing), c.after);
        const CCompoundSprite *burst = deck->GetPlacementBurst();
        ASSERT_NE(burst, nullptr);
        if (c.placed)
        {
            // A copy of the card sets off from the collection card towards the slot, shrinking.
            const CBattleCardDisplayItem *flying = deck->GetFlyingCard();
            ASSERT_NE(flying, nullptr);
            EXPECT_EQ(flying->GetCard()->name, c.after);
            EXPECT_NEAR(flying->GetPosition().x, card.x, 12.0f);
            EXPECT_NEAR(flying->GetPosition().y, card.y, 12.0f);
            EXPECT_LT(flying->GetScale().x, 1.0f);
            // The slot keeps its old card (over the placed one, which waits at no size) until it fades out.
            const auto slotCard = [&](int slot) {
                auto *item = dynamic_cast<CBattleCardListItem *>(deck->GetDeckList()->GetItem(slot));
                return item != nullptr ? item->GetDisplay() : nullptr;
            };
            ASSERT_NE(slotCard(c.landing), nullptr);
            EXPECT_EQ(slotCard(c.landing)->GetScale().x, 0.0f) << "the placed card waits";
            if (c.slotFirst)
            {
                ASSERT_NE(deck->GetFadingSlotCard(), nullptr);
                EXPECT_EQ(deck->GetFadingSlotCard()->GetCard()->name, starter[static_cast<std::size_t>(c.slot)]);
                EXPECT_EQ(deck->GetFadingSlotCard()->GetColourMultiplier()[3], 1.0f);
            }
            else
                EXPECT_EQ(deck->GetFadingSlotCard(), nullptr) << "an empty slot has nothing to fade";
            const auto grown = [&] {
                return deck->GetFadingSlotCard() == nullptr && slotCard(c.landing) != nullptr &&
                       std::fabs(slotCard(c.landing)->GetScale().x - 1.0f) < 1e-3f;
            };
            if (c.slotFirst)
            {
                // The replaced deck card's enlarged copy fades into the placed card over its slot: the old copy
                // fades out while the new one fades in, in a tenth of a second.
                const SBattleCardInfo *replaced = deck->GetHighlight() != nullptr ? deck->GetHighlight()->GetCard() : nullptr;
                ASSERT_NE(replaced, nullptr);
                ASSERT_TRUE(at.idle.run.RunUntil([&] {
                    return deck->GetHighlight() != nullptr && deck->GetHighlight()->GetCard() != nullptr &&
                           deck->GetHighlight()->GetCard()->name == c.after;
                }));
                EXPECT_NEAR(deck->GetHighlight()->GetPosition().x, at.Slot(c.landing).x, 1.0f);
                EXPECT_EQ(deck->GetMode(), CBattleCardDeckScreen::kStateSettling);
                ASSERT_NE(deck->GetFadingHighlight(), nullptr);
                EXPECT_EQ(deck->GetFadingHighlight()->GetCard(), replaced);
                at.driver().RunFrameWithStep(0.05);
                ASSERT_NE(deck->GetFadingHighlight(), nullptr) << "still fading halfway";
                const float outAlpha = deck->GetFadingHighlight()->GetColourMultiplier()[3];
                const float inAlpha = deck->GetHighlight()->GetColourMultiplier()[3];
                EXPECT_GT(outAlpha, 0.0f);
                EXPECT_LT(outAlpha, 1.0f);
                EXPECT_NEAR(inAlpha, 1.0f - outAlpha, 1e-4f) << "one fades in as the other fades out";
                // The slot's old card fades out with it; the placed card waits for the fade.
                ASSERT_NE(deck->GetFadingSlotCard(), nullptr);
                EXPECT_GT(deck->GetFadingSlotCard()->GetColourMultiplier()[3], 0.0f);
                EXPECT_LT(deck->GetFadingSlotCard()->GetColourMultiplier()[3], 1.0f);
                EXPECT_EQ(slotCard(c.landing)->GetScale().x, 0.0f);
                EXPECT_TRUE(at.Screenshot("battle_card_deck_highlight_fade.png"));
                at.driver().RunFrameWithStep(0.06);
                EXPECT_EQ(deck->GetFadingHighlight(), nullptr) << "the old copy has gone";
                EXPECT_EQ(deck->GetFadingSlotCard(), nullptr) << "the slot's old card has faded out";
                ASSERT_NE(deck->GetHighlight(), nullptr);
                EXPECT_EQ(deck->GetHighlight()->GetColourMultiplier()[3], 1.0f) << "the new copy shows in full";
            }
            // The burst follows the placement a moment later (the cross-fade above has ended past that moment),
            // over the slot the card landed in, and goes once it has played.
            if (!c.slotFirst)
            {
                EXPECT_FALSE(burst->IsShown());
                // Into an empty slot the card grows in as the flight lands, after the wait and the fade.
                at.driver().RunFrameWithStep(0.35);
                EXPECT_EQ(slotCard(c.landing)->GetScale().x, 0.0f);
                EXPECT_FALSE(grown());
            }
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return burst->IsShown(); }));
            ASSERT_TRUE(at.idle.run.RunUntil(grown)) << "the placed card has grown in";
            const CVec2 landing = at.Slot(c.landing);
            EXPECT_NEAR(burst->GetPosition().x, landing.x, 1.0f);
            EXPECT_NEAR(burst->GetPosition().y, landing.y, 1.0f);
            EXPECT_TRUE(at.Screenshot("battle_card_deck_placement_burst.png"));
            ASSERT_TRUE(at.idle.run.RunUntil([&] { return !burst->IsShown(); }));
            EXPECT_EQ(deck->GetFlyingCard(), nullptr) << "the flight has ended at the slot";
        }
        else
        {
            at.driver().RunFrames(40);
            EXPECT_FALSE(burst->IsShown()) << "no card placed, no burst";
        }
        EXPECT_TRUE(NoGap(at.profile()->GetDeck(0)));
        // Saved at once, or by the next frame's retry when a save already ran within this second.
        EXPECT_TRUE(at.idle.run.RunUntil([&] { return !at.profile()->IsDirty(); }));
        EXPECT_FALSE(at.profile()->HasLastWriteFailed());
        ASSERT_TRUE(at.Settled());
        EXPECT_EQ(deck->GetSelection(), nullptr);
        EXPECT_EQ(deck->GetShownCards()[static_cast<std::size_t>(c.landing)], c.after);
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
    const std::string code = EncodeCardDeckForAnalytics(at.profile()->GetDeck(0), 1000);
    EXPECT_EQ(values, (std::vector<std::pair<std::string, std::string>> {{"deck_slot", "0"}, {"deck", code}}));
    EXPECT_EQ(code.find('1'), 0u) << "card 0 is on deck 1";
}

// The deck edited by dragging: a collection card onto an empty slot (also straight up from the collection,
// which scrolls it until the finger reaches the deck window), a deck card onto another card (the two change
// places) or onto an empty slot (it moves to the end of the cards), onto a collection card new to the deck
// (replaced) and out onto the collection (taken out, the cards behind it close up). The deck never keeps a gap
// between its cards; each change is saved at once; a drop anywhere else changes nothing.
TEST(BattleCardDeckScreenLaunch, CardsDraggedIntoOutOfAndWithinTheDeckAreSavedAtOnceAndLeaveNoGap)
{
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    // A finger pressed at from, moved sideways a little (or straight) and then to the end in steps.
    const auto drag = [&](const CVec2 &from, const CVec2 &to, bool straight) {
        at.driver().PressAt(from);
        at.driver().RunFrames(1);
        const CVec2 start = straight ? from : from + CVec2(to.x < from.x ? -20.0f : 20.0f, 0.0f);
        at.driver().MoveTo(start);
        at.driver().RunFrames(1);
        for (int step = 1; step <= 8; ++step)
        {
            at.driver().MoveTo(start + (to - start) * (static_cast<float>(step) / 8.0f));
            at.driver().RunFrames(1);
            if (step == 4)
            {
                EXPECT_NE(deck->GetDraggedCard(), nullptr) << "the card follows the finger";
            }
        }
        at.driver().ReleaseAt(to);
        at.driver().RunFrames(2);
        EXPECT_EQ(deck->GetDraggedCard(), nullptr);
    };
    const auto saved = [&] {
        return at.idle.run.RunUntil([&] { return !at.profile()->IsDirty(); }) && !at.profile()->HasLastWriteFailed();
    };
    using tCards = std::vector<std::string>;
    // The deck's cards up to its first empty slot, which must be followed by empty slots only.
    const auto cards = [&] {
        const tCards now = at.profile()->GetDeck(0);
        EXPECT_TRUE(NoGap(now));
        EXPECT_EQ(now.size(), CPlayerProfileV1::kDeckSlots);
        return tCards(now.begin(), std::find(now.begin(), now.end(), std::string()));
    };
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    const CVec2 collectionGap(width - 20.0f, height - 20.0f);
    ASSERT_EQ(cards(), (tCards {"0", "1", "2", "3", "5", "9"}));

    drag(at.Card("6"), at.Slot(6), false);
    EXPECT_EQ(cards(), (tCards {"0", "1", "2", "3", "5", "9", "6"}));
    EXPECT_TRUE(saved());
    EXPECT_TRUE(at.Screenshot("battle_card_deck_dragged_in.png"));
    ASSERT_TRUE(at.Settled());

    // Moved onto an empty slot: to the end of the cards.
    drag(at.Slot(0), at.Slot(10), false);
    EXPECT_EQ(cards(), (tCards {"1", "2", "3", "5", "9", "6", "0"}));
    EXPECT_TRUE(saved());
    ASSERT_TRUE(at.Settled());
    EXPECT_EQ(deck->GetShownCards(), at.profile()->GetDeck(0)) << "the window shows the deck as saved";

    // Onto another card: the two change places.
    drag(at.Slot(6), at.Slot(1), false);
    EXPECT_EQ(cards(), (tCards {"1", "0", "3", "5", "9", "6", "2"}));
    ASSERT_TRUE(at.Settled());

    // Out onto the collection's empty part, the last card and then one in the middle: taken out, the cards
    // behind it closing up; it is no longer marked.
    drag(at.Slot(6), collectionGap, false);
    EXPECT_EQ(cards(), (tCards {"1", "0", "3", "5", "9", "6"}));
    EXPECT_TRUE(saved());
    ASSERT_TRUE(at.Settled());
    drag(at.Slot(1), collectionGap, false);
    EXPECT_EQ(cards(), (tCards {"1", "3", "5", "9", "6"}));
    EXPECT_FALSE(at.profile()->IsCardInDeck(0, "0"));
    EXPECT_TRUE(saved());
    ASSERT_TRUE(at.Settled());
    EXPECT_TRUE(at.Screenshot("battle_card_deck_taken_out.png"));

    // Straight up from the collection into an empty slot: after the cards.
    drag(at.Card("0"), at.Slot(12), true);
    EXPECT_EQ(cards(), (tCards {"1", "3", "5", "9", "6", "0"}));
    ASSERT_TRUE(at.Settled());

    // A deck card onto a collection card already in the deck, or dropped over the strip: nothing changes.
    const tCards now = cards();
    drag(at.Slot(4), at.Card("1"), false);
    drag(at.Slot(4), CVec2(width * 0.5f, 88.0f), false);
    EXPECT_EQ(cards(), now);
    ASSERT_TRUE(at.Settled());
    // Onto a card new to the deck: replaced in its slot.
    drag(at.Slot(1), at.Card("2"), false);
    EXPECT_EQ(cards(), (tCards {"1", "2", "5", "9", "6", "0"}));
    EXPECT_FALSE(at.profile()->IsCardInDeck(0, "3"));
    EXPECT_TRUE(saved());
}

// A deck card tapped is chosen with its info button beside it, clear of the deck tabs: a tap on a tab ends the
// choice, and the next tap on it shows that deck.
TEST(BattleCardDeckScreenLaunch, ATappedDeckCardLeavesTheTabsFreeAndATapElsewhereEndsTheChoice)
{
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    at.TapAt(at.Slot(1));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kStateSelected; }));
    at.driver().RunFrames(10);
    CVec2 info;
    CVec2 tab;
    ASSERT_TRUE(at.driver().FindPlace(CBattleCardDeckScreen::kName, "ShowCardInfoScreen", info));
    ASSERT_TRUE(at.driver().FindPlace(CBattleCardDeckScreen::kName, "ChangeDeck 1", tab));
    EXPECT_GT(std::fabs(info.y - tab.y), 20.0f) << "the info button is not over the tabs";
    EXPECT_TRUE(at.Screenshot("battle_card_deck_deck_card_chosen.png"));
    at.TapAt(tab);
    ASSERT_TRUE(at.Settled());
    EXPECT_EQ(deck->GetSelection(), nullptr);
    EXPECT_EQ(deck->GetShownDeckIndex(), 0);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "ChangeDeck 1"));
    EXPECT_TRUE(at.idle.run.RunUntil([&] { return deck->GetShownDeckIndex() == 1; }));
}

// The bottom-right corner's towers button leads to the tower shop, centred on the first tower, and the shop's back
// brings the deck screen in again: the panels slide in, the cards come in face down as they left and each turns
// into a new face once it has arrived.
TEST(BattleCardDeckScreenLaunch, TheTowersButtonOpensTheTowerShopWhoseBackReturnsToTheDeck)
{
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    auto *towers =
        dynamic_cast<CBasePositionableObject *>(at.driver().FindButton(CBattleCardDeckScreen::kName, "Towers"));
    ASSERT_NE(towers, nullptr);
    towers->UpdateWorldMatrix(true);
    const CVec3 corner = towers->GetWorldPosition();
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    // Its right and bottom edges 3 units in from the screen's.
    EXPECT_NEAR(corner.x + towers->GetHalfWidth() * towers->GetScale().x, width - 3.0f, 1.0f);
    EXPECT_NEAR(corner.y + towers->GetHalfHeight() * towers->GetScale().y, height - 3.0f, 1.0f);
    EXPECT_TRUE(at.Screenshot("battle_card_deck_towers_button.png"));

    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "Towers"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CTowersShopScreen::kName) != nullptr; }));
    auto *shop = dynamic_cast<CTowersShopScreen *>(at.idle.Child(CTowersShopScreen::kName));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetFocusTower(), "RodaReraru");
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return shop->GetShopState() == CTowersShopScreen::eIdle; }));
    ASSERT_EQ(at.deck(), deck) << "the deck screen waits for the shop's back";
    EXPECT_TRUE(deck->IsParked());
    EXPECT_TRUE(at.Screenshot("battle_card_deck_tower_shop.png"));

    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kStateReentering; }));
    EXPECT_FALSE(deck->IsParked());
    CBattleCardCollectionDisplay *cards = deck->GetCollection();
    ASSERT_GT(cards->GetItemCount(), 0);
    CBattleCardListItem *first = cards->GetCardItem(0);
    ASSERT_NE(first->GetDisplay(), nullptr);
    EXPECT_TRUE(first->GetDisplay()->IsLockedPlaceholder()) << "the card comes in face down, as it left";
    // Its new face pops in once its move has ended (after 0.4 s), within 0.2 s.
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->MovingCards() == 0; }));
    EXPECT_TRUE(at.Screenshot("battle_card_deck_entered_again.png"));
    ASSERT_TRUE(at.Idle()) << "the shop's back brings the deck screen in again";
    EXPECT_EQ(at.deck(), deck);
    ASSERT_TRUE(at.idle.run.RunUntil([&] {
        for (int i = 0; i < cards->GetItemCount(); ++i)
            if (cards->GetCardItem(i)->GetAnimator().IsAnimating())
                return false;
        return true;
    }));
    for (int i = 0; i < cards->GetItemCount(); ++i)
    {
        const CBattleCardDisplayItem *face = cards->GetCardItem(i)->GetDisplay();
        ASSERT_NE(face, nullptr) << i;
        EXPECT_FALSE(face->IsLockedPlaceholder()) << i;
        EXPECT_EQ(face->GetCard(), cards->GetShownCards()[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(face->GetScale().x, 1.0f) << i;
    }
    EXPECT_EQ(at.idle.Child(CTowersShopScreen::kName), nullptr);
    EXPECT_NE(at.driver().FindButton(CBattleCardDeckScreen::kName, "Towers"), nullptr);
    EXPECT_EQ(at.driver().GetGame().m_pScreenManager->CountScreensNamed(CBattleCardDeckScreen::kName), 1u)
        << "one deck screen";
    // Its back still leads to the card rooms it was opened from.
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.deck() == nullptr; }));
    EXPECT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) != nullptr; }));
}

// The screen comes in with its panels sliding in from off screen and the collection dealt in from the left,
// card by card; leaving, the cards flip face down and fall, nearest the bottom-left corner first, and the panels
// go after them.
TEST(BattleCardDeckScreenLaunch, TheCardsAreDealtInAndFlipFaceDownAndFallAsTheScreenLeaves)
{
    SDeckAtIdle at;
    CRoomSelectScreen::ResetStatics();
    ASSERT_NE(at.idle.Reach(), nullptr);
    ASSERT_NE(MenuTaps::EnterCardRooms(at.idle), nullptr);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CRoomSelectScreen::kName, "Deck"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.deck() != nullptr && at.deck()->GetCollection() != nullptr; }));
    CBattleCardDeckScreen *deck = at.deck();
    const float width = static_cast<float>(GetScreenMetrics()->logicalWidth);
    const float height = static_cast<float>(GetScreenMetrics()->logicalHeight);
    CBattleCardCollectionDisplay *cards = deck->GetCollection();
    ASSERT_GT(cards->GetItemCount(), 2);
    const auto face = [&](int i) { return cards->GetCardItem(i)->GetDisplay(); };
    // The last card dealt is still on its way, from the left.
    ASSERT_GT(deck->MovingCards(), 1);
    const int last = cards->GetItemCount() - 1;
    EXPECT_LT(face(last)->GetPosition().x, -1.0f) << "dealt from the left";
    EXPECT_LT(deck->GetDeckPanelY(), 0.0f) << "the deck panel comes down from above";
    EXPECT_FALSE(deck->TakesInput());
    // The panels are in, the cards still on their way; the first one is dealt before the last.
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetDeckPanelY() == 0.0f; }));
    EXPECT_GT(deck->MovingCards(), 0);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return face(0)->GetPosition().x == 0.0f; }));
    EXPECT_LT(face(last)->GetPosition().x, -1.0f);
    EXPECT_TRUE(at.Screenshot("battle_card_deck_dealing.png"));

    ASSERT_TRUE(at.Idle());
    EXPECT_EQ(deck->MovingCards(), 0);
    EXPECT_FLOAT_EQ(deck->GetDeckPanelY(), 0.0f);
    for (int i = 0; i < cards->GetItemCount(); ++i)
    {
        EXPECT_FLOAT_EQ(face(i)->GetPosition().x, 0.0f) << "card " << i << " in its cell";
        EXPECT_FLOAT_EQ(face(i)->GetPosition().y, 0.0f) << "card " << i << " in its cell";
    }
    EXPECT_GT(deck->GetBackPlace().x, 0.0f);
    EXPECT_LT(deck->GetTowersPlace().x, width);

    at.driver().PressBack();
    ASSERT_EQ(deck->GetMode(), CBattleCardDeckScreen::kModeClosing);
    // The first card turned face down is on its way down while the panels still stand.
    int turned = -1;
    ASSERT_TRUE(at.idle.run.RunUntil([&] {
        for (int i = 0; i < cards->GetItemCount() && turned < 0; ++i)
            if (face(i) != nullptr && face(i)->IsLockedPlaceholder() && face(i)->GetPosition().y > 10.0f)
                turned = i;
        return turned >= 0;
    }));
    EXPECT_FLOAT_EQ(deck->GetDeckPanelY(), 0.0f) << "the panels wait for the cards";
    EXPECT_TRUE(at.Screenshot("battle_card_deck_leaving.png"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.deck() == nullptr || deck->GetDeckPanelY() < -height * 0.5f; }));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.deck() == nullptr; }));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CRoomSelectScreen::kName) != nullptr; }));
}

// A new screen size (a rotation; on the desktop, the window resized) puts Back and Towers in their corners of
// the new screen.
TEST(BattleCardDeckScreenLaunch, ANewScreenSizePutsBackAndTowersInTheNewCorners)
{
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    SScreenMetrics *metrics = GetScreenMetrics();
    const float width = static_cast<float>(metrics->logicalWidth);
    const float viewWidth = static_cast<float>(metrics->fullLogicalWidth);
    const float viewHeight = static_cast<float>(metrics->fullLogicalHeight);
    const CVec2 back = deck->GetBackPlace();
    const CVec2 towers = deck->GetTowersPlace();
    struct Case
    {
        const char *label;
        float less;
    };
    for (const Case &c : {Case {"smaller", 40.0f}, Case {"as before", 0.0f}})
    {
        SCOPED_TRACE(c.label);
        metrics->SetViewSize(viewWidth - c.less, viewHeight - c.less);
        ASSERT_FLOAT_EQ(static_cast<float>(metrics->logicalWidth), width - c.less);
        at.game().OnScreenSizeChanged();
        at.driver().RunFrames(1);
        EXPECT_NEAR(deck->GetBackPlace().x, back.x, 0.5f);
        EXPECT_NEAR(deck->GetBackPlace().y, back.y - c.less, 0.5f);
        EXPECT_NEAR(deck->GetTowersPlace().x, towers.x - c.less, 0.5f);
        EXPECT_NEAR(deck->GetTowersPlace().y, towers.y - c.less, 0.5f);
    }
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
    won->unlockWin.count = 5;
    std::vector<std::string> &unlocked = at.profile()->m_social.UnlockedCards;
    unlocked.erase(std::remove(unlocked.begin(), unlocked.end(), "6"), unlocked.end());
    ASSERT_TRUE(at.idle.run.RunUntil([] { return QXManager::Instance()->IsServerTimeSynced(); }));
    // Card 4 is this week's card, running from a second ago for a week.
    const std::int64_t now = QXManager::Instance()->GetServerTime();
    json_spirit::mValue events;
    ASSERT_TRUE(json_spirit::read(
        R"([{"type":"zwqy_battleCardSpotlight","id":"past","metadata":{"cardID":"6"},"rewards":[],)"
        R"("start":1600000000000,"end":1600000001000},)"
        R"({"type":"zwqy_battleCardSpotlight","id":"now","metadata":{"cardID":"4"},"rewards":[],"start":)" +
            std::to_string(now - 1000) + R"(,"end":)" + std::to_string(now + 7 * 24 * 3600 * 1000LL) + "}]",
        events));
    CSpecialEvents::Instance()->LoadSpecialEventList(events);
    at.profile()->m_social.CardUnlockProgress["6"] = 2;
    // The rooms showed this week's card a moment ago: they do not show it again on the way to the deck.
    at.profile()->m_social.LastPromoPopupTime = static_cast<std::uint64_t>(now);
    at.profile()->m_social.LastPromoPopupCard = "4";
    CBattleCardDeckScreen *deck = at.OpenFromIdle();
    ASSERT_NE(deck, nullptr);
    ASSERT_TRUE(deck->GetCollection()->ContainsCard("6"));
    EXPECT_TRUE(at.Screenshot("battle_card_deck_won_cards_locked.png"));
    // This week's card, not won yet, leads the collection.
    ASSERT_NE(deck->GetCollection()->GetSpotlightCard(), nullptr);
    EXPECT_EQ(deck->GetCollection()->GetSpotlightCard()->name, "4");
    ASSERT_FALSE(deck->GetCollection()->GetShownCards().empty());
    EXPECT_EQ(deck->GetCollection()->GetShownCards().front()->name, "4");
    const SBattleCardInfo *card6 = at.pointers()->m_pBattleCardList->GetInfo("6", true);
    {
        const std::vector<std::string> before = at.profile()->GetDeck(0);
        at.TapAt(at.Card("6"));
        EXPECT_EQ(deck->GetSelection(), nullptr) << "a locked card is never selected";
        ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardLockedPopupScreen::kName, kDeckFrames));
        auto *popup = dynamic_cast<CardLockedPopupScreen *>(at.driver().FindScreen(CardLockedPopupScreen::kName));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsWinLayout());
        EXPECT_EQ(at.driver().ReadText(CardLockedPopupScreen::kName, "setName"), "BASIC SET CARD");
        EXPECT_EQ(at.driver().ReadText(CardLockedPopupScreen::kName, "wins"),
                  card6->GetWinGameTypeName() + " Wins\n2/" + std::to_string(card6->GetWinsRequired(false)));
        EXPECT_TRUE(at.Screenshot("card_locked_popup_win.png"));
        EXPECT_EQ(at.profile()->GetDeck(0), before);
        EXPECT_TRUE(at.ClubOfferHeaded(CardLockedPopupScreen::kName));
        at.driver().PressBack();
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CardLockedPopupScreen::kName) == nullptr; }));
        ASSERT_NE(at.deck(), nullptr) << "the popup closes over the deck screen";
    }
    {
        // This week's card opens the card of the week: last week's and this week's columns, the count of the week.
        ASSERT_TRUE(at.Settled());
        ASSERT_TRUE(deck->GetCollection()->ContainsCard("4"));
        at.TapAt(at.Card("4"));
        ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardPromotionPopup::kName, kDeckFrames));
        auto *week = dynamic_cast<CardPromotionPopup *>(at.driver().FindScreen(CardPromotionPopup::kName));
        ASSERT_NE(week, nullptr);
        EXPECT_EQ(week->GetBuiltColumns(), (std::vector<float> {-60.0f, 60.0f}));
        const SBattleCardInfo *card4 = at.pointers()->m_pBattleCardList->GetInfo("4", true);
        EXPECT_EQ(at.driver().ReadText(CardPromotionPopup::kName, "count1"),
                  "0/" + std::to_string(card4->GetWinsRequired(true)));
        EXPECT_EQ(at.driver().ReadText(CardPromotionPopup::kName, "count0"),
                  "2/" + std::to_string(card6->GetWinsRequired(false)));
        EXPECT_FALSE(at.driver().ReadText(CardPromotionPopup::kName, "countdown").empty());
        EXPECT_EQ(at.driver().FindButton(CardPromotionPopup::kName, "ViewAll"), nullptr) << "the deck screen is open";
        EXPECT_TRUE(at.Screenshot("card_promotion_popup.png"));
        EXPECT_TRUE(at.ClubOfferHeaded(CardPromotionPopup::kName)) << "last week's card offers the club";
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardPromotionPopup::kName, "Back"));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CardPromotionPopup::kName) == nullptr; }));
        ASSERT_NE(at.deck(), nullptr);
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

    // Once this week's card is won, next week's card (6, not won) leads the collection instead.
    unlocked.push_back("4");
    ASSERT_TRUE(json_spirit::read(
        R"([{"type":"zwqy_battleCardSpotlight","id":"now","metadata":{"cardID":"4"},"rewards":[],"start":)" +
            std::to_string(now - 1000) + R"(,"end":)" + std::to_string(now + 7 * 24 * 3600 * 1000LL) + "}," +
            R"({"type":"zwqy_battleCardSpotlight","id":"next","metadata":{"cardID":"6"},"rewards":[],"start":)" +
            std::to_string(now + 7 * 24 * 3600 * 1000LL + 1) + R"(,"end":)" +
            std::to_string(now + 14 * 24 * 3600 * 1000LL) + "}]",
        events));
    CSpecialEvents::Instance()->LoadSpecialEventList(events);
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.deck() == nullptr && at.idle.Child(CRoomSelectScreen::kName) != nullptr; }));
    auto *rooms = dynamic_cast<CRoomSelectScreen *>(at.idle.Child(CRoomSelectScreen::kName));
    ASSERT_NE(rooms, nullptr);
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return rooms->GetRoomSelectState() == CRoomSelectScreen::eRoomSelect_Running; }));
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CRoomSelectScreen::kName, "Deck"));
    ASSERT_TRUE(at.driver().RunUntilScreenRunning(CBattleCardDeckScreen::kName, kDeckFrames))
        << (at.driver().FindScreen(CardPromotionPopup::kName) != nullptr ? "the card of the week is open" : "");
    ASSERT_TRUE(at.Idle());
    CBattleCardCollectionDisplay *again = at.deck()->GetCollection();
    ASSERT_NE(again->GetSpotlightCard(), nullptr);
    EXPECT_EQ(again->GetSpotlightCard()->name, "6");
    ASSERT_FALSE(again->GetShownCards().empty());
    EXPECT_EQ(again->GetShownCards().front()->name, "6");
}

// The deck's info button opens the chosen card's information: its set named with the set's icon, no unlocked
// banner (the card is only shown, not unlocked), the sparkles of a long frame moved on by at most 0.5 s; its
// "Close" returns to the deck with the card still chosen.
TEST(BattleCardDeckScreenLaunch, TheInfoButtonNamesTheCardsSetAndClosesByItsButton)
{
    SDeckAtIdle at;
    CBattleCardDeckScreen *deck = at.Open();
    ASSERT_NE(deck, nullptr);
    struct Case
    {
        const char *card;
        const char *label;
        const char *icon; // "" none
        bool defensive;   // the power card's power made a category 1 power
    };
    const Case cases[] = {
        {"0", "BASIC SET CARD", "", false},
        {"1", "VETERAN SET CARD", "icon_veteran", false},
        {"3", "OFFENSIVE POWER CARD", "large_power_card_attack", false},
        {"3", "DEFENSIVE POWER CARD", "large_power_card_attack_defence", true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.label);
        const SBattleCardInfo *card = at.pointers()->m_pBattleCardList->GetInfo(c.card, true);
        ASSERT_NE(card, nullptr);
        SPowerInfo *power = nullptr;
        std::uint64_t category = 0;
        if (const SBattleCardSection *section = card->sections[CBattleCardDataList::kSection_Power].get())
        {
            power = at.pointers()->m_pPowerFactory->GetInfoForType(section->type);
            ASSERT_NE(power, nullptr);
            category = power->category;
            if (c.defensive)
                power->category = FlagNames::PowerCategory::kCard;
        }
        ASSERT_TRUE(at.Settled());
        at.TapAt(at.Card(c.card));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return deck->GetMode() == CBattleCardDeckScreen::kStateSelected; }));
        ASSERT_NE(deck->GetSelection(), nullptr);
        EXPECT_EQ(deck->GetSelection()->GetCard(), card);
        at.driver().RunFrames(10);
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "ShowCardInfoScreen"));
        ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardInformationPopupScreen::kName, kDeckFrames));
        auto *popup = dynamic_cast<CardInformationPopupScreen *>(at.driver().FindScreen(CardInformationPopupScreen::kName));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(at.driver().ReadText(CardInformationPopupScreen::kName, "setLabel"), c.label);
        EXPECT_EQ(at.driver().ReadText(CardInformationPopupScreen::kName, "description"), card->description);
        EXPECT_TRUE(at.driver().ReadText(CardInformationPopupScreen::kName, "banner").empty());
        if (*c.icon == '\0')
        {
            EXPECT_EQ(popup->GetSetIcon(), nullptr);
        }
        else
        {
            ASSERT_NE(popup->GetSetIcon(), nullptr);
            ASSERT_NE(popup->GetSetIcon()->GetSpriteInfo(), nullptr);
            EXPECT_EQ(popup->GetSetIcon()->GetSpriteInfo()->name, c.icon);
        }
        ASSERT_NE(popup->GetCardDisplay(), nullptr);
        EXPECT_NE(popup->GetCardDisplay()->GetFrame(), nullptr) << "the card's frame layout is shipped";
        at.driver().RunFrames(30);
        // A 2 s frame moves the sparkles on by 0.5 s only.
        float oldest = 0.0f;
        for (const auto &particle : popup->GetSparkles()->GetParticles())
            if (!particle->m_dead)
                oldest = std::max(oldest, particle->m_age);
        at.driver().RunFrameWithStep(2.0);
        for (const auto &particle : popup->GetSparkles()->GetParticles())
            if (!particle->m_dead)
            {
                EXPECT_LE(particle->m_age, oldest + 0.5f + 1e-3f);
            }
        EXPECT_TRUE(at.Screenshot(std::string("card_information_popup_") + c.card + (c.defensive ? "_defensive" : "") + ".png"));
        ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardInformationPopupScreen::kName, "Close"));
        ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CardInformationPopupScreen::kName) == nullptr; }));
        EXPECT_EQ(deck->GetMode(), CBattleCardDeckScreen::kStateSelected);
        // Back lets go of the card.
        at.driver().PressBack();
        ASSERT_TRUE(at.Settled());
        EXPECT_EQ(deck->GetSelection(), nullptr);
        if (power != nullptr)
            power->category = category;
    }
}

// A card of a tower tier: the locked popup offers the tier for medallions and the tower's tiers in the store.
// Too few medallions ask for more and spend nothing; enough unlock the card in one step, play the unlock and show
// the card's information. "Buy" only asks the store: the tiers arrive with the queue's grant, once, and then the
// popup plays the unlock. A deck slot is bought the same way: the new deck tab appears with the grant.
TEST(BattleCardDeckScreenLaunch, TheLockedPopupUnlocksWithMedallionsOrTheStoreAndADeckSlotIsBought)
{
    SDeckAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    CGameSystemPointers *bundle = at.pointers();
    CPlayerProfileV1 *profile = at.profile();
    CStoreInterface *store = at.driver().GetGame().m_pStoreInterface;
    ASSERT_NE(store, nullptr);
    // Card 6 (Roda Reraru) and card 1 (Zadi Daviv) now need tier 3 of towers the player owns to tier 2.
    struct SCard
    {
        const char *name;
        std::uint64_t tower;
    };
    const SCard medallionCard {"6", 0x2};
    const SCard storeCard {"1", 0x4};
    for (const SCard &card : {medallionCard, storeCard})
    {
        ASSERT_NE(at.MakeTierCard(card.name, 3), nullptr);
        ASSERT_TRUE(profile->IsTowerUpgradeLocked(card.tower, 3));
    }
    // Card 6 is not marked visible.
    ASSERT_TRUE(at.ShowPastSpotlightCard("6"));
    profile->m_levels.VornCore = 100000;
    // Seen already: the sign-up offer of that score stays away.
    profile->m_social.HasSeenLinkNag = true;
    const STowerInfo *roda = bundle->m_pTowerFactory->GetInfoForType(medallionCard.tower);
    const std::uint32_t price = TowerShopPurchases::CardTierUnlockPrice(roda, medallionCard.tower, *profile, 3);
    ASSERT_GT(price, 0u);
    profile->m_levels.Medallions = price - 1;
    CBattleCardDeckScreen *deck = at.OpenFromIdle();
    ASSERT_NE(deck, nullptr);

    EXPECT_TRUE(at.Screenshot("battle_card_deck_tier_cards_locked.png"));
    // Medallions: one short asks for more; enough unlock at once.
    at.TapAt(at.Card(medallionCard.name));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardLockedPopupScreen::kName, kDeckFrames));
    EXPECT_EQ(at.driver().ReadText(CardLockedPopupScreen::kName, "unlockLabel"), "Get Tier 3");
    EXPECT_EQ(at.driver().ReadText(CardLockedPopupScreen::kName, "unlockPrice"), std::to_string(price));
    EXPECT_TRUE(at.Screenshot("card_locked_popup_tier.png"));
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardLockedPopupScreen::kName, "Unlock"));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CConfirmationScreen::kName, kDeckFrames));
    EXPECT_EQ(at.driver().ReadText(CConfirmationScreen::kName, "title"), CardLockedPopupScreen::kNotEnoughTitle);
    EXPECT_EQ(profile->GetMedallions(), price - 1u);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CConfirmationScreen::kName, "ConfirmNo"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CConfirmationScreen::kName) == nullptr; }));
    profile->m_levels.Medallions = price + 5;
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardLockedPopupScreen::kName, "Unlock"));
    EXPECT_EQ(profile->GetMedallions(), 5u) << "spent once, in the tap's frame";
    EXPECT_FALSE(profile->IsTowerUpgradeLocked(medallionCard.tower, 3));
    EXPECT_TRUE(at.idle.run.RunUntil([&] { return !profile->IsDirty(); }));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardInformationPopupScreen::kName, kDeckFrames))
        << "the unlock ends in the card's information";
    EXPECT_TRUE(at.driver().ReadText(CardInformationPopupScreen::kName, "banner").empty()) << "no power card";
    EXPECT_EQ(at.driver().FindScreen(CardLockedPopupScreen::kName), nullptr);
    EXPECT_EQ(profile->GetMedallions(), 5u);
    EXPECT_TRUE(deck->GetCollection()->ContainsCard(medallionCard.name));
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardInformationPopupScreen::kName, "Close"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CardInformationPopupScreen::kName) == nullptr; }));

    // The store: nothing changes until the queue grants the payment; then the popup plays the unlock.
    ASSERT_TRUE(at.Settled());
    at.TapAt(at.Card(storeCard.name));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardLockedPopupScreen::kName, kDeckFrames));
    auto *popup = dynamic_cast<CardLockedPopupScreen *>(at.driver().FindScreen(CardLockedPopupScreen::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetProductId(), "zwqvorn_ZadiDaviv_3_4");
    EXPECT_EQ(at.driver().ReadText(CardLockedPopupScreen::kName, "buyLabel"), "Buy Tier 3 & 4 For");
    CDeckChangeLog &analytics = DeckChanges();
    const std::size_t purchasesBefore = analytics.purchases.size();
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardLockedPopupScreen::kName, "Buy"));
    EXPECT_TRUE(profile->IsTowerUpgradeLocked(storeCard.tower, 3)) << "nothing before the grant";
    ASSERT_EQ(analytics.purchases.size(), purchasesBefore + 1) << "the store is asked once";
    EXPECT_EQ(analytics.purchases.back(), (std::vector<std::pair<std::string, std::string>> {
                                              {"ID", "zwqvorn_ZadiDaviv_3_4"}, {"Originating Screen", CardLockedPopupScreen::kName}}));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return !profile->IsTowerUpgradeLocked(storeCard.tower, 4); }));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardInformationPopupScreen::kName, kDeckFrames));
    EXPECT_TRUE(at.driver().GetGame().GetPurchaseQueue().Empty());
    EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
    EXPECT_EQ(profile->GetMedallions(), 5u);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CardInformationPopupScreen::kName, "Close"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CardInformationPopupScreen::kName) == nullptr; }));

    // A fourth deck slot: the question shows the store's price; the tab comes with the grant.
    ASSERT_TRUE(at.Settled());
    ASSERT_EQ(profile->GetNumDecks(), 3u);
    at.driver().RunFrames(20);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "AddDeck"));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CConfirmationScreen::kName, kDeckFrames));
    EXPECT_EQ(at.driver().ReadText(CConfirmationScreen::kName, "title"), "ADD DECK SLOT");
    EXPECT_TRUE(at.Screenshot("battle_card_deck_add_slot_question.png"));
    EXPECT_EQ(profile->GetNumDecks(), 3u) << "nothing before the answer";
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CConfirmationScreen::kName, "ConfirmYes_AddDeck"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return profile->GetNumDecks() == 4u && deck->GetShownDeckIndex() == 3; }));
    at.driver().RunFrames(30);
    EXPECT_EQ(profile->GetNumDecks(), 4u) << "granted once";
    EXPECT_FALSE(deck->IsBusy());
    EXPECT_NE(at.driver().FindButton(CBattleCardDeckScreen::kName, "ChangeDeck 3"), nullptr);
    EXPECT_TRUE(at.Screenshot("battle_card_deck_fourth_deck.png"));
    // The fifth and last: "AddDeck" goes.
    ASSERT_TRUE(at.Settled());
    at.driver().RunFrames(20);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CBattleCardDeckScreen::kName, "AddDeck"));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CConfirmationScreen::kName, kDeckFrames));
    store->ScriptAnswer(CStoreInterface::eAnswer::Pay);
    ASSERT_TRUE(MenuTaps::TapWhenStill(at.driver(), CConfirmationScreen::kName, "ConfirmYes_AddDeck"));
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return profile->GetNumDecks() == 5u && deck->GetShownDeckIndex() == 4; }));
    at.driver().RunFrames(30);
    CVec2 place;
    EXPECT_TRUE(at.driver().FindPlace(CBattleCardDeckScreen::kName, "ChangeDeck 4", place));
    EXPECT_FALSE(at.driver().FindPlace(CBattleCardDeckScreen::kName, "AddDeck", place)) << "no sixth deck";
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.idle.Child(CBattleCardDeckScreen::kName) == nullptr; }));
}

// The card locked popup lists the other cards its tier brings. One held past half a second is shown large above
// the list until the touch ends; a shorter hold shows nothing, and neither changes the profile.
TEST(BattleCardDeckScreenLaunch, AnExtraCardOfTheLockedPopupIsZoomedWhileHeldPastHalfASecond)
{
    SDeckAtIdle at;
    ASSERT_NE(at.idle.Reach(), nullptr);
    CPlayerProfileV1 *profile = at.profile();
    // Cards 6 and 1 both come with tier 3 of the Roda Reraru, which the player owns to tier 2.
    for (const char *name : {"6", "1"})
    {
        SBattleCardTowerSection *tower = at.MakeTierCard(name, 3);
        ASSERT_NE(tower, nullptr);
        tower->type = 0x2;
    }
    ASSERT_TRUE(profile->IsTowerUpgradeLocked(0x2, 3));
    ASSERT_TRUE(at.ShowPastSpotlightCard("6"));
    profile->m_levels.VornCore = 100000;
    // Seen already: the sign-up offer of that score stays away.
    profile->m_social.HasSeenLinkNag = true;
    CBattleCardDeckScreen *deck = at.OpenFromIdle();
    ASSERT_NE(deck, nullptr);
    at.TapAt(at.Card("6"));
    ASSERT_TRUE(at.driver().RunUntilPopupOpen(CardLockedPopupScreen::kName, kDeckFrames));
    auto *popup = dynamic_cast<CardLockedPopupScreen *>(at.driver().FindScreen(CardLockedPopupScreen::kName));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(at.driver().ReadText(CardLockedPopupScreen::kName, "extraCards"), "+ Unlocks 1 extra card");
    ASSERT_NE(popup->GetExtraCards(), nullptr);
    ASSERT_EQ(popup->GetExtraCards()->GetItemCount(), 1);
    const CVec2 extra = SDeckAtIdle::Place(popup->GetExtraCards()->GetItem(0));
    const std::uint64_t medallions = profile->GetMedallions();

    struct Case
    {
        double seconds;
        bool zoom;
    };
    for (const Case &c : {Case {0.4, false}, Case {0.6, true}})
    {
        SCOPED_TRACE(c.seconds);
        at.driver().PressAt(extra);
        at.driver().RunFrames(static_cast<int>(c.seconds / kStep + 0.5));
        EXPECT_EQ(popup->IsZoomShown(), c.zoom);
        if (c.zoom)
        {
            ASSERT_NE(popup->GetZoomCard(), nullptr);
            ASSERT_NE(popup->GetZoomCard()->GetCard(), nullptr);
            EXPECT_EQ(popup->GetZoomCard()->GetCard()->name, "1");
            EXPECT_TRUE(at.Screenshot("card_locked_popup_extra_card_zoom.png"));
        }
        at.driver().ReleaseAt(extra);
        at.driver().RunFrames(2);
        EXPECT_FALSE(popup->IsZoomShown());
        // The fade lasts 0.2 s; then the zoom is gone.
        at.driver().RunFrames(20);
        EXPECT_EQ(popup->GetZoomCard(), nullptr);
        EXPECT_EQ(at.driver().FindScreen(CardLockedPopupScreen::kName), popup) << "the popup stays open";
        EXPECT_EQ(at.driver().FindScreen(CConfirmationScreen::kName), nullptr);
    }
    EXPECT_EQ(profile->GetMedallions(), medallions);
    EXPECT_TRUE(profile->IsTowerUpgradeLocked(0x2, 3));
    at.driver().PressBack();
    ASSERT_TRUE(at.idle.run.RunUntil([&] { return at.driver().FindScreen(CardLockedPopupScreen::kName) == nullptr; }));
}
