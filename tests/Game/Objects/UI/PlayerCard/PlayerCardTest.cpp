/*
 * Exercises the player card on a loaded game run: its win and loss record, mirrored layout, ready
 * tick, clan symbol and keys burst. The fixture starts the run, swaps the guild fetch for a local
 * answer and owns the cards through one parent object. Nothing moves by itself here, so tests
 * drive time through Process and the transitions, and queued events through the event manager.
 * Clan symbols depend on that last step, since they reach waiting cards only when the queue is
 * processed.
 */
#include "Game/Objects/UI/PlayerCard/PlayerCard.h"

#include "Game/Objects/UI/UIGameRun.h"

#include "Events/EventManager.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/Guilds/FetchGuilds.h"
#include "Game/Objects/UI/Spinner.h"
#include "Game/Objects/UI/TransitionHandler.h"
#include "Math/Transitions/Transitions.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace PlayerCardTests
{
using UIGameRunSupport::CUIGameRun;

constexpr const char *kCardFolder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";

// Sets only the standard wins and losses; the other statistics keep their defaults.
SPlayerStats CardStats(unsigned long long wins, unsigned long long losses)
{
    SPlayerStats stats;
    stats.WinsStandard = wins;
    stats.LossesStandard = losses;
    return stats;
}

// Cards on the launched game's bundle, owned by one parent.
class PlayerCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_run = std::make_unique<CUIGameRun>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a game that
        // failed to load.
        ASSERT_TRUE(m_run->loaded);
        m_pointers = m_run->game->GetSystemPointers();
        // Answers each requested id at once with a symbol derived from it, so clan-a becomes
        // symbol-clan-a and a mix-up between clans would show.
        NGuild::SetGuildFetchSource([](const std::vector<std::string> &ids) {
            std::vector<NGuild::SFetchedGuild> guilds;
            for (const std::string &id : ids)
                guilds.push_back({id, "symbol-" + id});
            return guilds;
        });
    }
    // The order matters: cards go first because they hold pointers into the run, and the run goes
    // last. The fetch source is not part of the fixture, so it has to be reset by hand or it would
    // reach into later tests.
    void TearDown() override
    {
        m_parent.DeleteChildren();
        NGuild::SetGuildFetchSource(nullptr);
        m_run.reset();
    }
    // The returned pointer does not own the card. SetParent hands it to m_parent, whose children
    // are deleted in TearDown, so tests must not delete it.
    CPlayerCard *Card(const SPlayerStats &stats, bool percentage, bool mirrored, const std::string &clan = "")
    {
        auto *card = new CPlayerCard(m_pointers, nullptr, nullptr, kCardFolder, "", clan, stats, {15, 10, 13, 13},
                                     true, percentage, 0, mirrored, false);
        card->SetParent(&m_parent);
        return card;
    }

    std::unique_ptr<CUIGameRun> m_run;
    CGameSystemPointers *m_pointers = nullptr;
    CBasePositionableObject m_parent;
};

// The divisor is at least 1, so a card with no games shows 0% instead of dividing by zero. The
// rate is cut off, not rounded: 2 wins out of 3 games are 66.67 and show as 66%.
TEST_F(PlayerCardTest, TheWinRateCountsAGameOrLessAsOne)
{
    const struct
    {
        unsigned long long wins;
        unsigned long long losses;
        const char *rate;
    } cases[] = {{0, 0, "0%"}, {1, 0, "100%"}, {1, 1, "50%"}, {2, 1, "66%"}};
    for (const auto &c : cases)
    {
        CPlayerCard *card = Card(CardStats(c.wins, c.losses), true, false);
        EXPECT_EQ(card->GetWinText()->GetText(), c.rate) << c.wins << "/" << c.losses;
        // A percentage card has no separate loss text, so callers must expect null here.
        EXPECT_EQ(card->GetLossText(), nullptr);
    }
    CPlayerCard *counts = Card(CardStats(3, 2), false, false);
    EXPECT_EQ(counts->GetWinText()->GetText(), "3");
    EXPECT_EQ(counts->GetLossText()->GetText(), "2");
    EXPECT_EQ(counts->GetWinText()->GetColourTop(), CRGBA(0, 221, 0, 255));
    EXPECT_EQ(counts->GetLossText()->GetColourTop(), CRGBA(233, 0, 0, 255));
}

TEST_F(PlayerCardTest, ARefreshRewritesTheRecordOnlyWhenItChanged)
{
    CPlayerCard *card = Card(CardStats(4, 1), false, false);
    // A mark the card would overwrite if it wrote the record again.
    card->GetWinText()->SetColour(CRGBA(1, 2, 3, 255));
    // The record equals the one the card was built with, so the marked colour survives. With 5
    // wins below, text and colour are both written again.
    card->Refresh(nullptr, true, CardStats(4, 1), "", "", 0);
    EXPECT_EQ(card->GetWinText()->GetColourTop(), CRGBA(1, 2, 3, 255));
    card->Refresh(nullptr, true, CardStats(5, 1), "", "", 0);
    EXPECT_EQ(card->GetWinText()->GetText(), "5");
    EXPECT_EQ(card->GetWinText()->GetColourTop(), CRGBA(0, 221, 0, 255));
}

TEST_F(PlayerCardTest, AMirroredCardReflectsItsRecordAndMovesTheTextsFiveFurther)
{
    CPlayerCard *plain = Card(CardStats(1, 1), false, false);
    CPlayerCard *mirrored = Card(CardStats(1, 1), false, true);
    // The card takes the authored panel's size.
    EXPECT_FLOAT_EQ(plain->GetWidth(), 230.0f);
    const float plainX = plain->GetWinText()->GetPosition().x;
    EXPECT_GT(plainX, 0.0f);
    // Texts change sign and move 5 further out: a plain x of 40 would become -45. The tick only
    // changes sign.
    EXPECT_FLOAT_EQ(mirrored->GetWinText()->GetPosition().x, -(plainX + 5.0f));
    EXPECT_FLOAT_EQ(mirrored->GetLossText()->GetPosition().x, -(plain->GetLossText()->GetPosition().x + 5.0f));
    EXPECT_FLOAT_EQ(mirrored->GetReadyTick()->GetPosition().x, -plain->GetReadyTick()->GetPosition().x);
}

// The tick shrinks evenly from scale 10 to 1 in a quarter of a second. Halfway, at 0.125, it
// stands at 10 - 9 * 0.5 = 5.5.
TEST_F(PlayerCardTest, TheReadyTickStampsInAndASecondReadyRestartsIt)
{
    CPlayerCard *card = Card(CardStats(0, 0), false, false);
    CSprite *tick = card->GetReadyTick();
    EXPECT_FALSE(tick->IsShown());
    card->SetReady(true);
    EXPECT_TRUE(tick->IsShown());
    EXPECT_FALSE(card->GetSmallSpinner()->IsShown());
    card->Process(0.125f);
    EXPECT_FLOAT_EQ(tick->GetScale().x, 5.5f);
    card->SetReady(true);
    // A step of zero time applies the restarted animation's first frame, showing scale 10 again
    // instead of carrying on from 5.5.
    card->Process(0.0f);
    EXPECT_FLOAT_EQ(tick->GetScale().x, 10.0f);
    card->Process(0.25f);
    EXPECT_FLOAT_EQ(tick->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(tick->GetAlpha(CSprite::kAllCorners), 1.0f);
    card->HideReadyState();
    EXPECT_FALSE(tick->IsShown());
}

TEST_F(PlayerCardTest, OneClanFetchPerIdHoweverManyCardsShowIt)
{
    CPlayerCard *first = Card(CardStats(0, 0), false, false, "clan-a");
    CPlayerCard *second = Card(CardStats(0, 0), false, true, "clan-a");
    // Both cards exist before any event is processed, so the second one has to join the request
    // already made rather than start its own.
    EXPECT_EQ(NGuild::GetGuildFetchCount(), 1);
    m_pointers->m_pEventManager->ProcessQueuedEvents();
    EXPECT_EQ(first->GetClanSymbol(), "symbol-clan-a");
    EXPECT_EQ(second->GetClanSymbol(), "symbol-clan-a");
    CPlayerCard *late = Card(CardStats(0, 0), false, false, "clan-a");
    // No events are processed after creating this card: the symbol is already known and is set
    // during construction.
    EXPECT_EQ(late->GetClanSymbol(), "symbol-clan-a");
    EXPECT_EQ(NGuild::GetGuildFetchCount(), 1);
    // A refresh with a new id fetches that one; the same id again fetches nothing.
    first->Refresh(nullptr, true, CardStats(0, 0), "", "clan-b", 0);
    first->Refresh(nullptr, true, CardStats(0, 0), "", "clan-b", 0);
    EXPECT_EQ(NGuild::GetGuildFetchCount(), 2);
}

// The burst sits 45 to the left on a plain card and 45 to the right on a mirrored one. It grows,
// returns to normal size and stays until it is hidden.
TEST_F(PlayerCardTest, TheKeysBurstSwellsSettlesAndIsReplacedOrHidden)
{
    const struct
    {
        bool mirrored;
        float x;
    } cases[] = {{false, -45.0f}, {true, 45.0f}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.mirrored);
        CPlayerCard *card = Card(CardStats(0, 0), false, c.mirrored);
        card->ShowKeys(3);
        ASSERT_NE(card->GetKeys(), nullptr);
        // Fetched while the keys exist, because GetKeys is null after HideKeys and the holder is
        // still needed to count its children.
        CBasePositionableObject *holder = card->GetKeys()->GetParent();
        ASSERT_NE(holder, nullptr);
        const size_t withOne = holder->GetChildren().size();
        // A second call replaces the burst instead of stacking another, so the number of children
        // stays the same.
        card->ShowKeys(5);
        EXPECT_EQ(holder->GetChildren().size(), withOne);
        EXPECT_FLOAT_EQ(card->GetKeys()->GetPosition().x, c.x);
        CBasePositionableObject *count = card->GetKeys()->GetTarget();
        ASSERT_NE(count, nullptr);
        float largest = 0.0f;
        // Runs 90 frames of 1/60, or 1.5 seconds, updating both the transitions and the card. The
        // largest scale is recorded along the way because the final value of 1 alone would not
        // show that the count ever swelled.
        for (int frame = 0; frame < 90; ++frame)
        {
            m_pointers->m_pTransitions->Update(1.0f / 60.0f);
            card->ProcessAll(1.0f / 60.0f);
            largest = std::max(largest, count->GetScale().x);
        }
        EXPECT_GT(largest, 1.4f);
        EXPECT_FLOAT_EQ(count->GetScale().x, 1.0f);
        card->HideKeys();
        EXPECT_EQ(card->GetKeys(), nullptr);
        // Hiding takes the burst out of its holder at once, with no further frame needed.
        EXPECT_EQ(holder->GetChildren().size(), withOne - 1);
        // Hiding again with no burst present has to be harmless.
        card->HideKeys();
    }
}
} // namespace PlayerCardTests
