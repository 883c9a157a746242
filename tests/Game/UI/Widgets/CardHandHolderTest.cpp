/*
 * Builds a CardHandHolder over five power cards and checks its buttons, positions, stencil states
 * and the records it sends. The game's record sink copies card changes into m_sent, so a test can
 * count what the hand announced and when. Two kinds of time are in play: slot locks are measured
 * against m_profile.m_matchClock, which the tests set by hand, while the fan, the end of a lock
 * and the turning next card are moved on with Frame. A test of a lock therefore sets the clock and
 * refreshes the slot, and a test of an animation runs frames.
 */
#include "Game/UI/Widgets/CardHandHolder.h"

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Match/Side/Game.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/Match/Waves/RoundManager.h"
#include "Graphics/Buttons/ColouredButton.h"
#include "Graphics/Objects/DebugCircle.h"
#include "Graphics/Objects/StateObject.h"

#include "Game/UI/Widgets/Match/HudWidgetFixture.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// The local side's hand of five power cards, its match and the records the hand sends.
class CardHandHolderTest : public CHudWidgetFixture
{
protected:
    // The base fixture is constructed before this initialiser list runs, which is why Side() can
    // already be used to create the game.
    CardHandHolderTest() : m_game(std::make_unique<CGame>(Side(), 0, nullptr))
    {
        Side()->m_pActiveGame = m_game.get();
        // The pointer form of dynamic_cast gives null for any other record type, so those are
        // dropped. The record arrives by reference and is copied to outlast the call.
        m_game->SetRecordSink([this](const SNetworkEventData &record) {
            if (const auto *cards = dynamic_cast<const SOpponentCardsChanged *>(&record))
                m_sent.push_back(*cards);
        });
        // Seven cards serve a hand of five: 0 to 4 fill the slots, 5 is the next card, and 6 is in
        // neither place, so a test can swap it in and recognise it.
        for (std::size_t i = 0; i < m_cards.size(); ++i)
        {
            m_cards[i].name = "card_" + std::to_string(i);
            auto power = std::make_unique<SBattleCardSection>();
            power->sectionType = 2;
            power->cost = 10;
            m_cards[i].sections[2] = std::move(power);
        }
    }
    // This body runs before m_game is destroyed, so the side is not left pointing at a dead game.
    ~CardHandHolderTest() override { Side()->m_pActiveGame = nullptr; }

    // The hand is given addresses inside m_cards, and tests compare those same addresses later.
    // The fixture's array must therefore outlive the returned hand, which holds as long as the
    // hand is a local of the test.
    std::unique_ptr<CardHandHolder> MakeHand()
    {
        std::array<const SBattleCardInfo *, CardHandHolder::kSlotCount> hand {};
        for (std::size_t i = 0; i < hand.size(); ++i)
            hand[i] = &m_cards[i];
        return std::make_unique<CardHandHolder>(Side(), m_opponent->m_pRoundManager, &m_textures, nullptr, nullptr,
                                                hand, &m_cards[5], 0);
    }
    // Looks through either the start states or the end states for an exact pair. A packed value
    // has to be passed whole, since no part of it is masked out.
    static bool HasState(CStateObject &object, bool start, std::uint32_t state, std::uint32_t value)
    {
        for (const auto &entry : start ? object.GetStartStates() : object.GetEndStates())
            if (entry->m_state == state && entry->m_value == value)
                return true;
        return false;
    }

    CTestMatchSide m_opponent;
    std::unique_ptr<CGame> m_game;
    std::array<SBattleCardInfo, 7> m_cards;
    std::vector<SOpponentCardsChanged> m_sent;
};
} // namespace

TEST_F(CardHandHolderTest, TellsTheOpponentItsCardsAndIgnoresSlotsAboveFour)
{
    std::unique_ptr<CardHandHolder> hand = MakeHand();
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0].CardNames, (std::vector<std::string> {"card_0", "card_1", "card_2", "card_3", "card_4"}));
    // No slot has a cooldown yet, so the lock list is left empty; the second record, sent after
    // slot 3 gets one, has five entries with true at index 3.
    EXPECT_TRUE(m_sent[0].SlotUnlocked.empty());

    m_profile.StartHandSlotCooldown(3, 10.0);
    hand->SetCard(1, &m_cards[6]);
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent[1].CardNames[1], "card_6");
    EXPECT_EQ(m_sent[1].SlotUnlocked, (std::vector<bool> {false, false, false, true, false}));

    // Five is the first index past the last slot. The calls must return quietly, and the record
    // count staying at 2 shows that SetCard announced nothing for it.
    hand->SetCard(5, &m_cards[6]);
    hand->PopInCard(5);
    hand->HideCardButton(5);
    hand->RefreshCardState(5);
    EXPECT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(hand->GetCard(5), nullptr);
    EXPECT_EQ(hand->GetCardButton(5), nullptr);
    EXPECT_EQ(hand->GetCardIndex(nullptr), -1);
    EXPECT_EQ(hand->GetCardIndex(hand->GetCardButton(4)), 4);
    // For an index without a slot the position falls back to that of the holder itself.
    const CVec3 holder = hand->GetAccumulatedPosition();
    EXPECT_EQ(hand->GetCardPosition(7).x, holder.x);
}

TEST_F(CardHandHolderTest, ALockShowsAsAClockWindowFromTheTop)
{
    std::unique_ptr<CardHandHolder> hand = MakeHand();
    // Starting the 20 second lock at clock 0 makes the clock readings below equal to the time
    // elapsed.
    m_profile.m_matchClock = 0.0;
    m_profile.StartHandSlotCooldown(2, 20.0);
    hand->SetCard(2, &m_cards[6]);
    CStateObject *writer = hand->GetStencilWriter(2);
    ASSERT_NE(writer, nullptr);
    EXPECT_TRUE(writer->IsShown());
    EXPECT_TRUE(hand->GetStencilEnd(2)->IsShown());
    // Slot 2 writes and tests reference 3, the stencil always passing while it writes.
    EXPECT_TRUE(HasState(*writer, true, 15, 1));
    // The low half of the value is the reference, here one above the slot's index, and the high
    // half differs between start and end: 7 while writing, 5 afterwards.
    EXPECT_TRUE(HasState(*writer, true, 16, (7u << 16) | 3u));
    EXPECT_TRUE(HasState(*writer, true, 18, 2));
    EXPECT_TRUE(HasState(*writer, false, 16, (5u << 16) | 3u));
    EXPECT_TRUE(HasState(*hand->GetStencilEnd(2), true, 15, 0));
    EXPECT_FLOAT_EQ(hand->GetClockSector(2)->GetAngle(), -90.0f);

    struct SCase
    {
        double clock;
        float sweep;
    };
    // The sweep is 360 degrees times the elapsed share of the lock: 10 of 20 seconds gives 180 and
    // 15 gives 270. At 25 the sum would be 450, so the last case shows that it is held at a full
    // circle.
    for (const SCase &test : {SCase {0.0, 0.0f}, SCase {10.0, 180.0f}, SCase {15.0, 270.0f}, SCase {25.0, 360.0f}})
    {
        m_profile.m_matchClock = test.clock;
        // No frame runs in this loop, so the refresh alone has to bring the new clock reading into
        // the sweep.
        hand->RefreshCardState(2);
        EXPECT_FLOAT_EQ(hand->GetClockSector(2)->m_sweep, test.sweep) << test.clock;
    }

    // The lock ends: a full window, which then grows to three times its radius and goes.
    m_profile.LockHandSlot(2);
    SideEvents()->SendEvent(new CardHandUnlockedEvent());
    EXPECT_FLOAT_EQ(hand->GetClockSector(2)->m_sweep, 360.0f);
    // After 0.01 seconds the window has hardly grown, so its scale is still within 0.1 of 1. The
    // six frames that follow add 0.6 seconds, enough to reach 3 and hide the writer.
    Frame(*hand, 0.0f);
    Frame(*hand, 0.01f);
    EXPECT_NEAR(hand->GetClockSector(2)->GetScale().x, 1.0f, 0.1f);
    for (int i = 0; i < 6; ++i)
        Frame(*hand, 0.1f);
    EXPECT_FALSE(writer->IsShown());
    EXPECT_FLOAT_EQ(hand->GetClockSector(2)->GetScale().x, 3.0f);

    // A locked slot's card cannot be selected.
    m_profile.StartHandSlotCooldown(0, 40.0);
    hand->Open();
    hand->SelectCard(hand->GetCardButton(0));
    EXPECT_EQ(hand->GetSelected(), nullptr);
    // Selecting the unlocked neighbour on the same open fan shows that the refusal came from the
    // lock.
    hand->SelectCard(hand->GetCardButton(1));
    EXPECT_EQ(hand->GetSelected(), hand->GetCardButton(1));
}

TEST_F(CardHandHolderTest, OnlyADragRisingOverEighteenDegreesPlays)
{
    std::unique_ptr<CardHandHolder> hand = MakeHand();
    CBaseButton *card = hand->GetCardButton(1);
    // Screen y grows downwards, so the sine is negated to make positive angles rise: 90 degrees
    // gives a drag of (0, -40).
    auto towards = [](float degrees) {
        const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
        return CVec2(40.0f * std::cos(radians), -40.0f * std::sin(radians));
    };
    struct SCase
    {
        CVec2 drag;
        bool plays;
    };
    // The angle is measured from the nearer horizontal: 17 and 19 degrees lie on either side of
    // the limit, and 160 plays because it rises 20 degrees towards the left. A drag of no length
    // has no direction and does not play.
    const SCase cases[] = {
        {CVec2(40.0f, 0.0f), false},  {CVec2(-40.0f, 0.0f), false}, {towards(17.0f), false},
        {towards(19.0f), true},        {towards(160.0f), true},      {CVec2(0.0f, 40.0f), false},
        {CVec2(0.0f, 0.0f), false},
    };
    const CVec2 start(100.0f, 200.0f);
    for (const SCase &test : cases)
        EXPECT_EQ(hand->IsDragOut(start, start + test.drag, card), test.plays) << test.drag.x << ", " << test.drag.y;
    // A rise of 60 degrees is well over the limit, so the two refusals here can come only from the
    // missing card and from the slot's cooldown.
    EXPECT_FALSE(hand->IsDragOut(start, start + towards(60.0f), nullptr));
    m_profile.StartHandSlotCooldown(1, 30.0);
    EXPECT_FALSE(hand->IsDragOut(start, start + towards(60.0f), card));
}

TEST_F(CardHandHolderTest, ASecondOpeningKeepsTheFanOpenForAnotherStretch)
{
    std::unique_ptr<CardHandHolder> hand = MakeHand();
    hand->Open();
    EXPECT_TRUE(hand->IsOpen());
    EXPECT_FALSE(hand->GetSlotDisplay(0)->IsMini());
    for (int i = 0; i < 10; ++i)
        Frame(*hand, 0.1f);
    // The first opening is 1.0 second old here. After 14 more frames the fan is 2.4 seconds past
    // it but 1.4 past this call; it closes within the next two frames, so the stretch counts from
    // the latest opening.
    hand->Open();
    for (int i = 0; i < 14; ++i)
        Frame(*hand, 0.1f);
    EXPECT_TRUE(hand->IsOpen());
    // The cards lie on the fan: scaled 0.5 and turned along the arc.
    EXPECT_FLOAT_EQ(hand->GetCardButton(4)->GetScale().x, 0.5f);
    EXPECT_NEAR(hand->GetCardButton(4)->GetPosition().x - hand->GetCardButton(3)->GetPosition().x, 30.5f, 0.1f);
    for (int i = 0; i < 2; ++i)
        Frame(*hand, 0.1f);
    EXPECT_FALSE(hand->IsOpen());
    // IsOpen turns false before the cards are back in place; one more frame gives them their small
    // display, full scale and closed position.
    Frame(*hand, 0.1f);
    EXPECT_TRUE(hand->GetSlotDisplay(0)->IsMini());
    EXPECT_FLOAT_EQ(hand->GetCardButton(0)->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(hand->GetCardButton(0)->GetPosition().y, hand->GetClosedLayout(0).y);
}

TEST_F(CardHandHolderTest, ANewNextCardTurnsOverAfterAPause)
{
    std::unique_ptr<CardHandHolder> hand = MakeHand();
    // Card 5 is already the next card from MakeHand, so setting it again must not start the turn.
    hand->SetNextCard(&m_cards[5]);
    EXPECT_FALSE(hand->GetNextLockedLook()->IsShown());
    hand->SetNextCard(&m_cards[6]);
    // The face takes the new card at once but stays hidden behind the locked look until the turn
    // reaches it.
    EXPECT_EQ(hand->GetNextFace()->GetCard(), &m_cards[6]);
    EXPECT_FALSE(hand->GetNextFace()->IsShown());
    EXPECT_TRUE(hand->GetNextLockedLook()->IsShown());
    Frame(*hand, 0.2f);
    EXPECT_TRUE(hand->GetNextLockedLook()->IsShown());
    // Frame times add up to 0.27 seconds here, when the locked look is already widening. At 0.30
    // the face has replaced it, and at 0.35 the face is back at scale 1.
    Frame(*hand, 0.07f);
    EXPECT_GT(hand->GetNextLockedLook()->GetScale().x, 1.0f);
    Frame(*hand, 0.03f);
    EXPECT_TRUE(hand->GetNextFace()->IsShown());
    EXPECT_FALSE(hand->GetNextLockedLook()->IsShown());
    Frame(*hand, 0.05f);
    EXPECT_FLOAT_EQ(hand->GetNextFace()->GetScale().x, 1.0f);
}
