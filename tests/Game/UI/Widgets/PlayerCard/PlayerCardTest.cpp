/*
 * Runs player cards and the spy card inside a launched game with a loopback clan service, and
 * checks what they show. The fixture builds both before each test, and every card hangs under one
 * parent, which deletes the cards before the game goes away. A test sets a card up through its
 * constructor or a refresh, then steps time by hand for animations or runs the game until a clan
 * answer arrives. Clan requests are counted from the calls recorded by the loopback web API, so a
 * test can tell a stored answer from a new fetch.
 */
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"

#include "Game/UI/Widgets/UIGameRun.h"

#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Factories/TowerFactory.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/UI/Widgets/PlayerCard/SpyPlayerCard.h"
#include "servers/WebAPI/LoopbackGuild.h"
#include "Game/UI/Widgets/TowerButton.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Support/LogCapture.h"
#include "Support/WebAPI/SignedInSession.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/TransitionHandler.h"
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

// Sets the standard record alone; all else in the stats keeps its default, so there are no badges
// unless a test adds them.
SPlayerStats CardStats(unsigned long long wins, unsigned long long losses)
{
    SPlayerStats stats;
    stats.WinsStandard = wins;
    stats.LossesStandard = losses;
    return stats;
}

// Leaves the badge's count at its default; a test that needs one sets it afterwards.
SBadgeWinData CardBadge(const std::string &id, const std::string &type, long long rank)
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.rank = rank;
    return badge;
}

// Cards on the launched game's bundle, owned by one parent.
class PlayerCardTest : public ::testing::Test
{
protected:
    // The run has to load before its pointers and web API are used. When the assertion fails,
    // googletest skips the test body but still calls TearDown, which therefore has to cope with no
    // clan service.
    void SetUp() override
    {
        m_run = std::make_unique<CUIGameRun>();
        ASSERT_TRUE(m_run->loaded);
        m_pointers = m_run->game->GetSystemPointers();
        // The clans the cards show, asked of the loopback clan service by a signed-in viewer.
        m_clans = std::make_unique<CLoopbackGuild>(*m_run->api);
        // The service knows the viewer by this session and the client by the stored sign-in, so
        // both have to name the same user.
        m_clans->AddSession("session-viewer", "viewer");
        StoreSignedInSession("viewer");
        for (const bool striped : {true, false})
        {
            NGuild::SGuildCustomData custom;
            // The first pass makes clan A with four filled layers, the second makes clan B with an
            // empty second layer. Tests tell the clans apart by layers[1] and by how many layers
            // are drawn.
            custom.sSymbol.layers = {"Shield", striped ? "Stripes" : "", "Crown", "Ribbon"};
            (striped ? m_clanA : m_clanB) =
                m_clans->AddClan(striped ? "Clan A" : "Clan B", "owner", "OPEN", custom.ToJSON(-1));
        }
    }
    // Cards go first, while the game whose system pointers they were given still exists. The run
    // is then reset before the clan service, which is the reverse of the order the members' own
    // destruction would give.
    void TearDown() override
    {
        m_parent.DeleteChildren();
        StoreSignedInSession("");
        m_run.reset();
        m_clans.reset();
    }
    // Counts over the whole life of the run, so a test compares running totals: 1 after the first
    // clan, 2 after another.
    std::size_t ClanFetches() const
    {
        std::size_t count = 0;
        for (const SWebAPICall &call : m_run->api->GetCalls())
            count += call.path == "/guild/get/id/multi" ? 1 : 0;
        return count;
    }
    // The card is a raw allocation owned through m_parent, so tests keep plain pointers and never
    // delete them. With percentage set, the card shows a win rate in place of separate win and
    // loss counts.
    CPlayerCard *Card(const SPlayerStats &stats, bool percentage, bool mirrored, const std::string &clan = "")
    {
        auto *card = new CPlayerCard(m_pointers, nullptr, nullptr, kCardFolder, "", clan, stats, {15, 10, 13, 13},
                                     true, percentage, 0, mirrored, false);
        card->SetParent(&m_parent);
        return card;
    }

    std::unique_ptr<CUIGameRun> m_run;
    // Not owned; valid only while m_run lives.
    CGameSystemPointers *m_pointers = nullptr;
    CBasePositionableObject m_parent;
    std::unique_ptr<CLoopbackGuild> m_clans;
    // The ids AddClan returned, which cards take to ask for their clan.
    std::string m_clanA;
    std::string m_clanB;
};

// No games gives 0% and no division by zero. Two wins in three games is 66.67 and has to read 66%,
// so the rate is cut down, not rounded.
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
        // A percentage card has no loss text at all, so callers have to expect null here.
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
    // The same record again has to leave the mark alone. Changing the wins from 4 to 5 then writes
    // both the number and the usual win colour, which replaces the mark.
    card->Refresh(nullptr, true, CardStats(4, 1), "", "", 0);
    EXPECT_EQ(card->GetWinText()->GetColourTop(), CRGBA(1, 2, 3, 255));
    card->Refresh(nullptr, true, CardStats(5, 1), "", "", 0);
    EXPECT_EQ(card->GetWinText()->GetText(), "5");
    EXPECT_EQ(card->GetWinText()->GetColourTop(), CRGBA(0, 221, 0, 255));
}

// Texts land at -(x + 5): a text at 40 on the plain card would be at -45 on the mirrored one. The
// ready tick is only negated, without the extra 5.
TEST_F(PlayerCardTest, AMirroredCardReflectsItsRecordAndMovesTheTextsFiveFurther)
{
    CPlayerCard *plain = Card(CardStats(1, 1), false, false);
    CPlayerCard *mirrored = Card(CardStats(1, 1), false, true);
    // The card takes the authored panel's size.
    EXPECT_FLOAT_EQ(plain->GetWidth(), 230.0f);
    const float plainX = plain->GetWinText()->GetPosition().x;
    EXPECT_GT(plainX, 0.0f);
    EXPECT_FLOAT_EQ(mirrored->GetWinText()->GetPosition().x, -(plainX + 5.0f));
    EXPECT_FLOAT_EQ(mirrored->GetLossText()->GetPosition().x, -(plain->GetLossText()->GetPosition().x + 5.0f));
    EXPECT_FLOAT_EQ(mirrored->GetReadyTick()->GetPosition().x, -plain->GetReadyTick()->GetPosition().x);
}

TEST_F(PlayerCardTest, TheReadyTickStampsInAndASecondReadyRestartsIt)
{
    CPlayerCard *card = Card(CardStats(0, 0), false, false);
    CSprite *tick = card->GetReadyTick();
    EXPECT_FALSE(tick->IsShown());
    card->SetReady(true);
    EXPECT_TRUE(tick->IsShown());
    EXPECT_FALSE(card->GetSmallSpinner()->IsShown());
    card->Process(0.125f);
    // Halfway through a 0.25 s linear run from scale 10 down to 1: 10 - 9 x 0.5 = 5.5.
    EXPECT_FLOAT_EQ(tick->GetScale().x, 5.5f);
    card->SetReady(true);
    // A zero step moves no time, so the scale has to be the starting 10 again. Had the second
    // SetReady been ignored, it would still be 5.5.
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
    CPlayerCard *first = Card(CardStats(0, 0), false, false, m_clanA);
    CPlayerCard *second = Card(CardStats(0, 0), false, true, m_clanA);
    // Nothing is drawn yet, as the answer can only arrive once the game runs.
    EXPECT_EQ(first->GetClanSymbolDisplay(), nullptr);
    ASSERT_TRUE(m_run->RunUntil([&] { return second->GetClanSymbolDisplay() != nullptr; }));
    EXPECT_EQ(ClanFetches(), 1u);
    EXPECT_EQ(first->GetClanSymbol().layers[1], "Stripes");
    EXPECT_EQ(second->GetClanSymbol().layers[1], "Stripes");
    // Created after the answer came in, this card has its symbol straight from the constructor,
    // with no run in between and no further request.
    CPlayerCard *late = Card(CardStats(0, 0), false, false, m_clanA);
    EXPECT_EQ(late->GetClanSymbol().layers[1], "Stripes");
    EXPECT_NE(late->GetClanSymbolDisplay(), nullptr);
    EXPECT_EQ(ClanFetches(), 1u);
    // A refresh with a new id fetches that one; the same id again fetches nothing.
    first->Refresh(nullptr, true, CardStats(0, 0), "", m_clanB, 0);
    // Sent before the first request for this clan has been answered, so an id that is still being
    // fetched must not be asked for twice either.
    first->Refresh(nullptr, true, CardStats(0, 0), "", m_clanB, 0);
    // The condition is only meaningful because the refresh drops clan A's symbol; a symbol still
    // held would end the wait at once.
    ASSERT_TRUE(m_run->RunUntil([&] { return first->GetClanSymbolDisplay() != nullptr; }));
    EXPECT_EQ(ClanFetches(), 2u);
}

// The burst sits at x -45, or 45 on a mirrored card. Showing keys again replaces the burst, so the
// holder's child count stays the same, and hiding takes exactly one child away.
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
        CBasePositionableObject *holder = card->GetKeys()->GetParent();
        ASSERT_NE(holder, nullptr);
        const size_t withOne = holder->GetChildren().size();
        card->ShowKeys(5);
        EXPECT_EQ(holder->GetChildren().size(), withOne);
        // The burst is read from the card again, since the second ShowKeys replaced the object
        // returned earlier.
        EXPECT_FLOAT_EQ(card->GetKeys()->GetPosition().x, c.x);
        CBasePositionableObject *count = card->GetKeys()->GetTarget();
        ASSERT_NE(count, nullptr);
        float largest = 0.0f;
        for (int frame = 0; frame < 90; ++frame)
        {
            // The game's transition pool is stepped by hand before the card in each frame. Ninety
            // frames of 1/60 s make 1.5 s, enough for the count to swell past 1.4 and come back to
            // 1. The peak is tracked because the frame it falls on is not fixed.
            m_pointers->m_pTransitions->Update(1.0f / 60.0f);
            card->ProcessAll(1.0f / 60.0f);
            largest = std::max(largest, count->GetScale().x);
        }
        EXPECT_GT(largest, 1.4f);
        EXPECT_FLOAT_EQ(count->GetScale().x, 1.0f);
        card->HideKeys();
        EXPECT_EQ(card->GetKeys(), nullptr);
        EXPECT_EQ(holder->GetChildren().size(), withOne - 1);
        // Hiding with no burst shown has to do nothing.
        card->HideKeys();
    }
}
TEST_F(PlayerCardTest, SkippingGrowsTheBubbleThenSaysSkipAndShrinksItAwayAfter)
{
    for (bool mirrored : {false, true})
    {
        SCOPED_TRACE(mirrored);
        CPlayerCard *card = Card(CardStats(0, 0), false, mirrored);
        CCompoundSprite *bubble = card->GetSpeechBubble();
        ASSERT_NE(bubble, nullptr) << "the authored speech bubble loads";
        EXPECT_FALSE(bubble->IsShown());
        EXPECT_FALSE(card->GetSkipText()->IsShown());
        EXPECT_EQ(card->GetSkipText()->GetText(), "Skip!");
        // Mirroring flips the bubble through a negative x scale, so code that scales it has to
        // keep the sign.
        EXPECT_FLOAT_EQ(bubble->GetScale().x, mirrored ? -1.0f : 1.0f);
        EXPECT_LT(bubble->GetPosition().y, 0.0f);

        card->SetSkipping(true);
        EXPECT_TRUE(bubble->IsShown());
        card->ProcessAll(0.1f);
        EXPECT_FALSE(card->GetSkipText()->IsShown()) << "the bubble is still growing";
        // With the 0.1 s above this makes 0.6 s, by which time the bubble is fully grown and the
        // text may appear.
        for (int frame = 0; frame < 10; ++frame)
            card->ProcessAll(0.05f);
        EXPECT_TRUE(card->GetSkipText()->IsShown());

        // The way out runs in the opposite order: the text goes at once, while the bubble stays
        // shown until it has finished shrinking.
        card->SetSkipping(false);
        EXPECT_FALSE(card->GetSkipText()->IsShown());
        card->ProcessAll(0.05f);
        EXPECT_TRUE(bubble->IsShown()) << "the bubble is still shrinking";
        for (int frame = 0; frame < 10; ++frame)
            card->ProcessAll(0.05f);
        EXPECT_FALSE(bubble->IsShown());
        EXPECT_FALSE(card->GetSkipText()->IsShown());
    }
}

TEST_F(PlayerCardTest, TheFeaturedBadgeOrElseTheBestOneIsShownAndOnlyRebuiltWhenItChanges)
{
    SPlayerStats stats = CardStats(0, 0);
    CPlayerCard *none = Card(stats, false, false);
    EXPECT_EQ(none->GetBadgeHolder(), nullptr);

    // No featured badge: the first in the badge order (a ladder badge before a world one).
    stats.Badges = {CardBadge("silverx1", "WORLD", 5), CardBadge("gold", "LADDER_RATING", 40)};
    CPlayerCard *card = Card(stats, false, true);
    // Gold stands second in the list, so the choice comes from the badge order and not from the
    // position in the list.
    EXPECT_EQ(card->GetShownBadge().id, "gold");
    CBasePositionableObject *holder = card->GetBadgeHolder();
    ASSERT_NE(holder, nullptr);
    // The avatar's lower outer corner: the left one on a mirrored card.
    EXPECT_LE(holder->GetPosition().x, 0.0f);
    EXPECT_EQ(holder->GetChildren().size(), 2u) << "the plate and the badge";

    card->UpdateStats(stats, 0);
    // Comparing the holder's address shows that the badge was not rebuilt, which equal contents
    // alone would not.
    EXPECT_EQ(card->GetBadgeHolder(), holder) << "an unchanged badge is kept";
    stats.FeaturedBadge = CardBadge("diamond", "FRIENDS", -1);
    stats.FeaturedBadge.count = 3;
    card->UpdateStats(stats, 0);
    // The list still holds gold, so a featured badge goes before any listed one.
    EXPECT_EQ(card->GetShownBadge().id, "diamond");
    ASSERT_NE(card->GetBadgeHolder(), nullptr);

    // A badge without a type that no definition knows cannot be drawn: reported, and no badge is shown.
    CLogCapture log;
    stats.FeaturedBadge = CardBadge("no_such_badge", "", -1);
    card->UpdateStats(stats, 0);
    // The list still has badges that can be drawn, yet the card does not fall back to them, and
    // the diamond shown before is taken away as well.
    EXPECT_EQ(card->GetBadgeHolder(), nullptr);
    EXPECT_EQ(log.Count("Missing or invalid badge icon"), 1u);
}

TEST_F(PlayerCardTest, TheSpyCardShowsTheOpponentsTowersAndIgnoresASlotPastTheBonus)
{
    CTowerFactory *towers = m_pointers->m_pTowerFactory;
    ASSERT_NE(towers, nullptr);
    std::uint64_t type = 0;
    // Tower types are single bits. The scan takes the lowest one the factory knows, so the test is
    // not tied to one tower being defined; if none is, type stays 0 and the assertion below stops
    // the test.
    for (std::uint64_t bit = 2; bit <= 0x400000 && type == 0; bit <<= 1)
        if (towers->GetInfoForType(bit) != nullptr)
            type = bit;
    ASSERT_NE(type, 0u);

    auto *spy = new CSpyPlayerCard(m_pointers->m_pTextureManager, towers, m_pointers->m_pInput, CVec2(200.0f, 40.0f));
    spy->SetParent(&m_parent);
    EXPECT_FLOAT_EQ(spy->GetWidth(), 200.0f);
    for (std::uint32_t slot = 0; slot < CSpyPlayerCard::kSlotCount; ++slot)
    {
        CTowerButton *button = spy->GetSlot(slot);
        ASSERT_NE(button, nullptr);
        // Slots are 38 apart, starting at -75: -75, -37, 1 and 39.
        EXPECT_FLOAT_EQ(button->GetPosition().x, -75.0f + 38.0f * static_cast<float>(slot));
        EXPECT_FLOAT_EQ(button->GetScale().x, 0.6f);
        EXPECT_NE(button->GetIcon()->GetSpriteInfo(), nullptr) << "the slot's placeholder";
        EXPECT_EQ(button->GetTowerType(), 0u);
    }
    // Kept to prove that clearing the slot later brings back this very sprite, not just some
    // sprite.
    const SSpriteInfo *placeholder = spy->GetSlot(3)->GetIcon()->GetSpriteInfo();

    spy->SetTower(3, type);
    EXPECT_EQ(spy->GetSlot(3)->GetTowerType(), type);
    EXPECT_NE(spy->GetSlot(3)->GetIcon()->GetSpriteInfo(), placeholder);

    CLogCapture log;
    // Slot 3 is the last one, so index 4 is the first out of range. It has to log once and change
    // no slot; slots 0 to 2 are checked for that, as slot 3 already holds a tower.
    spy->SetTower(4, type);
    EXPECT_EQ(log.Count("Invalid index for spy player selected tower loadout slot"), 1u);
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(spy->GetSlot(slot)->GetTowerType(), 0u);
    EXPECT_EQ(spy->GetSlot(4), nullptr);

    // Type 0 empties a slot.
    spy->SetTower(3, 0);
    EXPECT_EQ(spy->GetSlot(3)->GetTowerType(), 0u);
    EXPECT_EQ(spy->GetSlot(3)->GetIcon()->GetSpriteInfo(), placeholder);
}
TEST_F(PlayerCardTest, TheClanSymbolGoesOverTheAvatarAsTallAsItUnderTheBadge)
{
    SPlayerStats stats = CardStats(0, 0);
    stats.FeaturedBadge = CardBadge("gold", "WORLD", 2);
    CPlayerCard *card = Card(stats, false, false, m_clanA);
    ASSERT_TRUE(m_run->RunUntil([&] { return card->GetClanSymbolDisplay() != nullptr; }));
    CBasePositionableObject *symbol = card->GetClanSymbolDisplay();
    ASSERT_NE(symbol, nullptr);
    // Four authored layers and the player card's mask on top.
    ASSERT_EQ(symbol->GetChildren().size(), 5u);
    EXPECT_GT(symbol->GetHeight(), 0.0f);
    // The symbol is scaled to the avatar's height by one factor for both axes, so it is not
    // stretched.
    EXPECT_NEAR(symbol->GetScaledSize().y, card->GetAvatar()->GetScaledSize().y, 0.01f);
    EXPECT_FLOAT_EQ(symbol->GetScale().x, symbol->GetScale().y);
    // Children in drawing order, later ones on top, so the place in this list tells what covers
    // what.
    std::vector<const CBasePositionableObject *> content;
    for (const CBasePositionableObject &child : card->GetAvatar()->GetParent()->GetChildren())
        content.push_back(&child);
    const auto avatarAt = std::find(content.begin(), content.end(), card->GetAvatar());
    ASSERT_NE(avatarAt, content.end());
    ASSERT_NE(std::next(avatarAt), content.end());
    EXPECT_EQ(*std::next(avatarAt), symbol) << "right over the avatar";
    EXPECT_EQ(content.back(), card->GetBadgeHolder()) << "the badge stays on top";

    // A clan whose layer is empty draws one layer fewer; a refresh to it replaces the symbol.
    card->Refresh(nullptr, true, stats, "", m_clanB, 0);
    // Waiting works only because the refresh removed the old symbol; with that one still held, the
    // wait would end at once and the count would be 5. Clan B has three filled layers and the
    // mask, which makes 4.
    ASSERT_TRUE(m_run->RunUntil([&] { return card->GetClanSymbolDisplay() != nullptr; }));
    EXPECT_EQ(card->GetClanSymbolDisplay()->GetChildren().size(), 4u);
}
// Golden and a made-up name have to act alike: a skin with no layout leaves the panel 230 wide,
// both when the card is constructed with it and when a refresh names it.
TEST_F(PlayerCardTest, ASkinWithoutALayoutKeepsTheColourPanel)
{
    for (const char *skin : {"Golden", "NoSuchSkin"})
    {
        SCOPED_TRACE(skin);
        auto *card = new CPlayerCard(m_pointers, nullptr, nullptr, kCardFolder, skin, "", CardStats(0, 0),
                                     {15, 10, 13, 13}, false, false, 0, false, false);
        card->SetParent(&m_parent);
        EXPECT_FLOAT_EQ(card->GetWidth(), 230.0f);
        card->Refresh(nullptr, false, CardStats(0, 0), skin, "", 0);
        EXPECT_FLOAT_EQ(card->GetWidth(), 230.0f);
    }
}
} // namespace PlayerCardTests
