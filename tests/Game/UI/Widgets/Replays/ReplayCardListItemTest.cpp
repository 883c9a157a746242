/*
 * Checks what CReplayCardListItem shows for a match, from single texts up to complete cards with
 * the game's sheets. The first tests call its static helpers with plain values, and a card made
 * without game pointers then shows that the texts do not depend on assets. The ReplayCardThemes
 * fixture adds a game and tournament seasons read from JSON. There a card finds its season through
 * the open's id, asks for that season's sheet and keeps the ordinary look until UpdateTheme()
 * finds the sheet loaded. Towers and hand cards share one holder per player, and kept towers take
 * precedence over the hand.
 */
#include "Game/UI/Widgets/Replays/ReplayCardListItem.h"

#include "../../../App/ProfileSyncGame.h"

#include "Game/Definitions/Data/TournamentSeasonData.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(ReplayCardListItem, WhatTheCardShowsFromTheMatchAsATable)
{
    struct SLength
    {
        std::uint64_t ms;
        const char *text;
    };
    // Milliseconds are cut to whole seconds, not rounded: 59999 stays at 0:59. Minutes are not
    // carried into hours, so 3600000 gives 60:00.
    for (const SLength &c : {SLength {125000, "2:05"}, SLength {59999, "0:59"}, SLength {0, "0:00"},
                             SLength {3600000, "60:00"}})
        EXPECT_EQ(CReplayCardListItem::FormatLength(c.ms), c.text) << c.ms;

    struct SCount
    {
        std::uint64_t count;
        const char *text;
    };
    // Counts are uint64: grouped beyond the range of 32 bits too.
    for (const SCount &c : {SCount {999, "999"}, SCount {1000, "1,000"}, SCount {0, "0"},
                            SCount {4294967296ull, "4,294,967,296"},
                            SCount {std::numeric_limits<std::uint64_t>::max(), "18,446,744,073,709,551,615"}})
        EXPECT_EQ(CReplayCardListItem::GroupCount(c.count), c.text) << c.count;

    struct SMode
    {
        const char *mode;
        const char *title;
    };
    // The mode has to match exactly, capitals included. A mode that is not known gives an empty
    // title, for which the card itself keeps its default text.
    for (const SMode &c : {SMode {"Assault", "Assault"}, SMode {"Arena", "Battle Arena"},
                           SMode {"CardBattle", "Card Vorn"}, SMode {"assault", ""}, SMode {"", ""}})
        EXPECT_EQ(CReplayCardListItem::GameModeTitle(c.mode), c.title) << c.mode;

    // The search for "rules_" is case-sensitive.
    EXPECT_EQ(CReplayCardListItem::RoomIconSprite("Rules_Fast"), "rules_rules_fast");
    // A name that already contains "rules_" gets no second prefix. "Rules_Fast" above does not
    // match, so it is prefixed and put in lower case, which doubles the word.
    EXPECT_EQ(CReplayCardListItem::RoomIconSprite("rules_fast"), "rules_fast");
    EXPECT_EQ(CReplayCardListItem::RoomIconSprite("Gold"), "rules_gold");
}

TEST(ReplayCardListItem, LoadoutsKeepTheirTowersAndCentreOnTheKeptCount)
{
    struct SCase
    {
        std::vector<std::string> loadout;
        std::vector<std::string> kept;
        // Towers are 23 apart, so n kept towers start at -(n - 1) * 11.5: four give -34.5 and two
        // give -11.5. No towers give 0, where the formula alone would give +11.5.
        float holderX;
    };
    // "TestTower" and "RoadSpikes" are dropped, while a name that is not known at all is kept. The
    // order of the others does not change.
    const SCase cases[] = {
        {{"RodaReraru", "ZadiDaviv", "SniperRaziri", "DiscThrower"}, {"RodaReraru", "ZadiDaviv", "SniperRaziri", "DiscThrower"}, -34.5f},
        {{"TestTower", "RoadSpikes"}, {}, 0.0f},
        {{"IceTower", "RoadSpikes", "GooSprayer"}, {"IceTower", "GooSprayer"}, -11.5f},
        {{"NoSuchTower"}, {"NoSuchTower"}, 0.0f},
    };
    for (const SCase &c : cases)
    {
        const std::vector<std::string> kept = CReplayCardListItem::KeptLoadout(c.loadout);
        EXPECT_EQ(kept, c.kept);
        EXPECT_FLOAT_EQ(CReplayCardListItem::TowerHolderX(kept.size()), c.holderX);
    }
    EXPECT_FLOAT_EQ(CReplayCardListItem::HandHolderX(0), 0.0f);
    // Hand cards are 20 apart, so four start at -(4 - 1) * 10 = -30.
    EXPECT_FLOAT_EQ(CReplayCardListItem::HandHolderX(4), -30.0f);
}

TEST(ReplayCardListItem, OpenTournamentBandsAndExpiryAsATable)
{
    struct SBand
    {
        std::int32_t stage, index, group, position;
        const char *name;
        const char *text;
    };
    // Index and position count from 0 and the text from 1. In a qualifier with index 6 and groups
    // of 4, the group is 6 / 4 + 1 = 2 and the place in it 6 % 4 + 1 = 3. The knockout ignores the
    // group size and shows 6 + 1 = 7, and the final shows no number but its round.
    const SBand bands[] = {
        {0, 6, 4, 0, "Qualifier", "Group 2 - Qualifier 3 - Round 1"},
        {1, 6, 4, 2, "Knockout", "Knockout 7 - Round 3"},
        {2, 6, 4, 1, "Final", "Final - Round 2"},
        {5, 0, 0, 0, "Final", "Final - Round 1"},
        // A group size below 1 has no group number and no remainder: no division by zero.
        {0, 6, 0, 0, "Qualifier", "Group X - Qualifier 7 - Round 1"},
        {0, 6, -3, 0, "Qualifier", "Group X - Qualifier 7 - Round 1"},
    };
    for (const SBand &c : bands)
        EXPECT_EQ(CReplayCardListItem::StageBandText(c.stage, c.index, c.group, c.position, c.name), c.text)
            << c.stage << " " << c.group;

    // The third value decides between the cases here: at 6000 and 9000 the text is "Expired", at
    // 2500 it still counts down in whole seconds. The null last argument is accepted in both.
    EXPECT_EQ(CReplayCardListItem::ExpiryText(1000, 5000, 6000, nullptr), "Expired");
    EXPECT_EQ(CReplayCardListItem::ExpiryText(1000, 5000, 9000, nullptr), "Expired");
    EXPECT_EQ(CReplayCardListItem::ExpiryText(1000, 5000, 2500, nullptr), "Expires in: 3 s");
}

TEST(ReplayCardListItem, ACardWithoutAssetsFillsItsTextsFromTheReplay)
{
    struct SCase
    {
        const char *name;
        const char *state;
        bool showFrame;
        const char *views;
        // The views text is filled even where it is hidden: a running match sets "Viewers: 7" from
        // the live count and does not show it.
        bool viewsShown;
        const char *length;
    };
    const SCase cases[] = {
        {"finished", "finished", true, "Views: 1,000", true, "2:05"},
        {"running", "running", true, "Viewers: 7", false, "[LIVE]"},
        {"no frame", "finished", false, "Views: 1,000", true, "2:05"},
    };
    for (const SCase &c : cases)
    {
        // The null pointers mean that the card has no textures or definitions to draw on.
        CReplayCardListItem card(CVec2(236.0f, 110.0f), nullptr, false, c.showFrame);
        auto replay = std::make_shared<Replays::CReplay>();
        replay->matchID = "M1";
        replay->state = c.state;
        replay->viewers = 7;
        replay->metadata.views = 1000;
        replay->metadata.likes = 12345;
        // 125 seconds, shown as 2:05 once the match is finished. While it is running, "[LIVE]"
        // takes the place of the length.
        replay->metadata.duration = 125000;
        replay->metadata.match_game_mode_string = "Defense";
        replay->metadata.tournament_id = "T1";
        card.SetReplay(replay);
        EXPECT_EQ(card.GetViewsText()->GetText(), c.views) << c.name;
        EXPECT_EQ(card.GetViewsText()->IsShown(), c.viewsShown) << c.name;
        EXPECT_EQ(card.GetLengthText()->GetText(), c.length) << c.name;
        EXPECT_EQ(card.GetLikesText()->GetText(), "12,345") << c.name;
        EXPECT_EQ(card.GetModeText()->GetText(), "Defense") << c.name;
        // The tournament icon depends on the tournament id alone, so it counts as shown even where
        // the info row is hidden.
        EXPECT_TRUE(card.GetTournamentIcon()->IsShown()) << c.name;
        EXPECT_EQ(card.GetInfoRow()->IsShown(), c.showFrame) << c.name;
        // The expiry text follows the third constructor argument, which is false for these cards
        // and true for the one below.
        EXPECT_FALSE(card.GetExpiryText()->IsShown()) << c.name;
    }
    // Missing metadata leaves the defaults; a second fill reports and refills.
    CReplayCardListItem card(CVec2(236.0f, 110.0f), nullptr, true, true);
    card.SetReplayFromFields("M2", "finished", "Nowhere", "", "Unknown", "", "A", "B", {}, {}, {}, {});
    // "Unknown" has no title, so the text the card was made with remains.
    EXPECT_EQ(card.GetModeText()->GetText(), "<GAME MODE>");
    EXPECT_FALSE(card.GetTournamentIcon()->IsShown());
    EXPECT_TRUE(card.GetExpiryText()->IsShown());
    card.SetReplayFromFields("M3", "running", "", "", "Assault", "", "A", "B", {}, {}, {}, {});
    // The card can be filled again: the second replay replaces the first, and the length text
    // follows the new state.
    EXPECT_EQ(card.GetReplay()->matchID, "M3");
    EXPECT_EQ(card.GetLengthText()->GetText(), "[LIVE]");
}

// The game's bundle with its sheets and two seasons: "alpha" (a sheet the program ships) with the opens A1 and
// A2, and "beta" (no such sheet) with the open B1.
class ReplayCardThemes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game = std::make_unique<ProfileSyncTests::CSyncGame>();
        CTextureManager *textures = m_game->Pointers()->m_pTextureManager;
        ASSERT_NE(textures, nullptr);
        // The sheet descriptions are read only if the manager does not have them yet. HasTexture()
        // says that a sheet is described, not that it is loaded, and the theme test relies on that
        // difference.
        if (!textures->HasTexture(kAlpha))
        {
            ASSERT_TRUE(textures->LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        }
        ASSERT_TRUE(textures->HasTexture(kAlpha));
        json_spirit::mValue events;
        // The third season, SX, has a path in its theme name. The card refuses that name, so X1
        // belongs to a season and still asks for no sheet.
        ASSERT_TRUE(json_spirit::read(R"([
 {"type": "zwqy_qxseason", "id": "SA", "start": 1000, "end": 9000, "rewards": [],
  "metadata": {"season_theme": {"theme_name": "alpha"}, "opens": [
   {"id": "A1", "startTime": 1000, "endTime": 4000, "stages": [{"maxPlayerCount": 64}]},
   {"id": "A2", "startTime": 5000, "endTime": 9000, "stages": [{"maxPlayerCount": 8}]}]}},
 {"type": "zwqy_qxseason", "id": "SB", "start": 1000, "end": 9000, "rewards": [],
  "metadata": {"season_theme": {"theme_name": "beta"}, "opens": [
   {"id": "B1", "startTime": 1000, "endTime": 9000, "stages": [{"maxPlayerCount": 8}]}]}},
 {"type": "zwqy_qxseason", "id": "SX", "start": 1000, "end": 9000, "rewards": [],
  "metadata": {"season_theme": {"theme_name": "../alpha"}, "opens": [
   {"id": "X1", "startTime": 1000, "endTime": 9000, "stages": [{"maxPlayerCount": 8}]}]}}])",
                                      events));
        // The events have to be loaded first, as the season data is filled from them.
        m_events.LoadSpecialEventList(events);
        m_game->Pointers()->m_pTournamentSeasonData->UpdateFromEvents(&m_events);
    }
    // Members are destroyed in reverse order, which would take m_events away before the game.
    // Resetting the game here lets it go while the events its season data was filled from still
    // exist.
    void TearDown() override { m_game.reset(); }

    // With index 6, groups of 4 and position 1, a qualifier card reads "Group 2 - Qualifier 3 -
    // Round 2". The first player gets a single tower, so a themed holder has exactly one child.
    // The card uses the game's pointers and has to be gone before TearDown().
    std::unique_ptr<CReplayCardListItem> Card(const std::string &openID, std::int32_t stage)
    {
        auto replay = std::make_shared<Replays::CReplay>();
        replay->matchID = "M" + openID;
        replay->state = "finished";
        replay->metadata.match_game_mode_string = "Assault";
        replay->metadata.rules_icon = "rulesIcon_Speed";
        replay->metadata.open_id = openID;
        replay->metadata.open_stage = stage;
        replay->metadata.stage_tournament_index = 6;
        replay->metadata.stage_group_size = 4;
        replay->metadata.tournament_position = 1;
        replay->metadata.players[0].loadout = {"RodaReraru"};
        auto card = std::make_unique<CReplayCardListItem>(CVec2(236.0f, 110.0f), m_game->Pointers(), false, true);
        card->SetReplay(replay);
        return card;
    }
    CTextureManager &Textures() { return *m_game->Pointers()->m_pTextureManager; }

    static constexpr const char *kAlpha = "qx_open_ui_alpha";
    std::unique_ptr<ProfileSyncTests::CSyncGame> m_game;
    CSpecialEvents m_events;
};

TEST_F(ReplayCardThemes, AnOpenTournamentMatchTakesItsSeasonsLookOnceTheSheetIsLoadedAsATable)
{
    struct SCase
    {
        const char *name;
        const char *openID;
        std::int32_t stage;
        const char *sheet; // the season sheet asked for
        bool themed;       // with that sheet loaded
        const char *title;
        // Null where the card never gets a stage band; those rows leave the loop before the text
        // is compared.
        const char *band;
    };
    // The number in the title is the place of the open within its season, so A2 gives 2. For B1
    // the card still asks for a sheet by name, although there is none to load.
    const SCase cases[] = {
        {"qualifier of the first open", "A1", 0, kAlpha, true, "TAVROCK OPEN 1", "Group 2 - Qualifier 3 - Round 2"},
        {"knockout of the second open", "A2", 1, kAlpha, true, "TAVROCK OPEN 2", "Knockout 7 - Round 2"},
        {"final", "A1", 4, kAlpha, true, "TAVROCK OPEN 1", "Final - Round 2"},
        {"a season whose sheet the program lacks", "B1", 0, "qx_open_ui_beta", false, "Assault", nullptr},
        {"a refused theme name", "X1", 0, "", false, "Assault", nullptr},
        {"an open no season holds", "Z9", 0, "", false, "Assault", nullptr},
        {"no open", "", 0, "", false, "Assault", nullptr},
    };
    // The first half of the test needs the sheet unloaded; if it were loaded already, the cards
    // would be themed as soon as they were filled.
    ASSERT_FALSE(Textures().IsTextureLoaded(kAlpha));
    // The cards are kept, because the second loop has to change these same cards, not new ones.
    std::vector<std::unique_ptr<CReplayCardListItem>> cards;
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        cards.push_back(Card(c.openID, c.stage));
        CReplayCardListItem *card = cards.back().get();
        EXPECT_EQ(card->GetThemeSheet(), c.sheet);
        // Until the sheet is loaded: the ordinary look, the rule icon and the lobby's pieces.
        EXPECT_FALSE(card->IsThemed());
        // Asking too early changes nothing and returns false, so the call can be repeated until
        // the sheet is there.
        EXPECT_FALSE(card->UpdateTheme());
        EXPECT_EQ(card->GetModeText()->GetText(), "Assault");
        EXPECT_EQ(card->GetStageText(), nullptr);
        EXPECT_EQ(card->GetRulesIconName(), "rulesIcon_Speed");
        EXPECT_EQ(card->GetTowerRecessSheet(), "lobby_screen");
        ASSERT_NE(card->GetFrame(), nullptr);
        EXPECT_EQ(card->GetFrame()->GetPiece(CNineSlice::ePiece_TopRight)->GetSpriteInfo()->name, "notes_corner_01");
    }

    // Only this one sheet becomes loaded, so the card for B1 goes on waiting for its own and keeps
    // the ordinary look.
    ASSERT_TRUE(Textures().MarkTextureLoaded(kAlpha));
    for (std::size_t k = 0; k < std::size(cases); ++k)
    {
        const SCase &c = cases[k];
        SCOPED_TRACE(c.name);
        CReplayCardListItem *card = cards[k].get();
        // The return value says whether the card is themed now, not whether this call changed it:
        // the repeated call below returns true as well.
        EXPECT_EQ(card->UpdateTheme(), c.themed);
        EXPECT_EQ(card->IsThemed(), c.themed);
        EXPECT_EQ(card->GetModeText()->GetText(), c.title);
        if (!c.themed)
        {
            EXPECT_EQ(card->GetStageText(), nullptr);
            EXPECT_EQ(card->GetRulesIconName(), "rulesIcon_Speed");
            continue;
        }
        ASSERT_NE(card->GetStageText(), nullptr);
        EXPECT_EQ(card->GetStageText()->GetText(), c.band);
        EXPECT_TRUE(card->GetRulesIconName().empty()) << "the stage band takes the rule icon's place";
        EXPECT_EQ(card->GetTitleIconSheet(), kAlpha);
        EXPECT_FALSE(card->GetTournamentIcon()->IsShown());
        EXPECT_EQ(card->GetTowerRecessSheet(), kAlpha);
        EXPECT_EQ(card->GetTowerHolder(0)->GetChildren().size(), 1u);
        ASSERT_NE(card->GetFrame(), nullptr);
        // The same corner had another sprite in the first loop, so the frame was really replaced
        // by the season's pieces.
        EXPECT_EQ(card->GetFrame()->GetPiece(CNineSlice::ePiece_TopRight)->GetSpriteInfo()->name, "panel_corner_01");
        EXPECT_TRUE(card->GetFrame()->IsShown());
        // Themed once: a later update changes nothing.
        EXPECT_TRUE(card->UpdateTheme());
    }
    // A card made while the sheet is loaded is themed at once.
    EXPECT_TRUE(Card("A1", 0)->IsThemed());
}
// The card with the game's sheets and towers: a running match shows generic tower icons, four kept towers show
// three centred on four, and without its frame flag the card's frame and info row stay hidden.
TEST_F(ReplayCardThemes, ACardWithItsAssetsAsATable)
{
    struct SCase
    {
        const char *name;
        const char *state;
        bool showFrame;
        const char *length;
        // Compared as a yes or no for each icon, so where it is false no shown tower may have the
        // generic icon.
        bool generic; // every shown tower has the generic icon
    };
    const SCase cases[] = {
        {"running: [LIVE] and generic icons", "running", true, "[LIVE]", true},
        {"finished: the towers' own icons", "finished", true, "2:05", false},
        {"no frame", "finished", false, "2:05", false},
    };
    const std::vector<std::string> four = {"RodaReraru", "ZadiDaviv", "SniperRaziri", "DiscThrower"};
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CReplayCardListItem card(CVec2(236.0f, 110.0f), m_game->Pointers(), false, c.showFrame);
        auto replay = std::make_shared<Replays::CReplay>();
        replay->matchID = "MF";
        replay->state = c.state;
        replay->metadata.duration = 125000;
        replay->metadata.match_game_mode_string = "Assault";
        // Both players get the same four towers, so one set of expectations serves both holders.
        replay->metadata.players[0].loadout = four;
        replay->metadata.players[1].loadout = four;
        card.SetReplay(replay);
        EXPECT_EQ(card.GetLengthText()->GetText(), c.length);
        ASSERT_NE(card.GetFrame(), nullptr) << "the bundle's sheet gives the card its frame";
        EXPECT_EQ(card.GetFrame()->IsShown(), c.showFrame);
        EXPECT_EQ(card.GetInfoRow()->IsShown(), c.showFrame);
        for (int player = 0; player < 2; ++player)
        {
            CBasePositionableObject *holder = card.GetTowerHolder(player);
            ASSERT_NE(holder, nullptr);
            // Four kept names give -(4 - 1) * 11.5 = -34.5, although only three recesses follow.
            // Centring on the three would give -23.
            EXPECT_FLOAT_EQ(holder->GetPosition().x, -34.5f) << "centred on the four kept names";
            ASSERT_EQ(holder->GetChildren().size(), 3u) << "three of the four are shown";
            float x = 0.0f;
            for (const CBasePositionableObject &recess : holder->GetChildren())
            {
                // Recesses count from the holder, not from the card: 0, 23 and 46.
                EXPECT_FLOAT_EQ(recess.GetPosition().x, x);
                x += 23.0f;
                ASSERT_EQ(recess.GetChildren().size(), 1u);
                // The children are known only as positionable objects, so the cast also checks
                // that the recess holds a sprite.
                const auto *icon = dynamic_cast<const CSprite *>(&recess.GetChildren().front());
                ASSERT_NE(icon, nullptr);
                ASSERT_NE(icon->GetSpriteInfo(), nullptr);
                EXPECT_EQ(icon->GetSpriteInfo()->name == "icon_generic_tower", c.generic) << icon->GetSpriteInfo()->name;
            }
        }
    }
}

TEST_F(ReplayCardThemes, ACardModeLoadoutShowsTheHandsCardsAsATable)
{
    struct SShown
    {
        const char *card;
        eBattleCardDisplayType type;
        // Relative to the holder: place in the hand times 20, counted before unknown cards are
        // left out.
        float x;
    };
    struct SCase
    {
        const char *name;
        std::vector<std::string> loadout;
        std::vector<std::uint32_t> hand;
        std::vector<SShown> shown; // empty with towers: the towers are shown instead
        std::size_t towers;
        // Centred on the size of the whole hand at -(n - 1) * 10: five cards give -40 although
        // four are shown, and three give -20 although two of them are unknown.
        float holderX;
    };
    // Cards 0 tower, 2 Zorbs, 3 power, 6 tower and Zorbs; 7 and 4294967295 are no cards.
    const SCase cases[] = {
        {"one card of each kind",
         {"TestTower", "RoadSpikes"},
         {0, 2, 3, 6},
         {{"0", eBattleCardDisplay_Tower, 0.0f},
          {"2", eBattleCardDisplay_Zorb, 20.0f},
          {"3", eBattleCardDisplay_Power, 40.0f},
          {"6", eBattleCardDisplay_Split, 60.0f}},
         0,
         -30.0f},
        {"five cards show four, centred on five",
         {"TestTower"},
         {2, 2, 0, 0, 3},
         {{"2", eBattleCardDisplay_Zorb, 0.0f},
          {"2", eBattleCardDisplay_Zorb, 20.0f},
          {"0", eBattleCardDisplay_Tower, 40.0f},
          {"0", eBattleCardDisplay_Tower, 60.0f}},
         0,
         -40.0f},
        {"unknown cards leave their places empty", {}, {7, 0, 4294967295u}, {{"0", eBattleCardDisplay_Tower, 20.0f}}, 0, -20.0f},
        {"no hand", {"RoadSpikes"}, {}, {}, 0, 0.0f},
        {"a kept tower shows towers, never the hand", {"TestTower", "RodaReraru"}, {0, 2}, {}, 1, 0.0f},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CReplayCardListItem card(CVec2(236.0f, 110.0f), m_game->Pointers(), false, true);
        // Both players get the same loadout but only one hand is filled, so the second holder
        // shows whether the hand leaks over to the other player.
        card.SetReplayFromFields("MC", "finished", "", "", "CardBattle", "", "A", "B", c.loadout, c.loadout, c.hand,
                                 {});
        for (int player = 0; player < 2; ++player)
        {
            CBasePositionableObject *holder = card.GetTowerHolder(player);
            ASSERT_NE(holder, nullptr);
            const auto &children = holder->GetChildren();
            // Only the host has a hand.
            const std::size_t expected = c.towers > 0 ? c.towers : (player == 0 ? c.shown.size() : 0u);
            ASSERT_EQ(children.size(), expected) << player;
            EXPECT_FLOAT_EQ(holder->GetPosition().x, player == 0 || c.towers > 0 ? c.holderX : 0.0f) << player;
            // Tower recesses are no card displays, and the second player's holder is empty here,
            // so the checks below would not apply.
            if (c.towers > 0 || player == 1)
                continue;
            std::size_t k = 0;
            for (const CBasePositionableObject &child : children)
            {
                const auto *display = dynamic_cast<const CBattleCardDisplayItem *>(&child);
                ASSERT_NE(display, nullptr) << k;
                ASSERT_NE(display->GetCard(), nullptr) << k;
                // The count was asserted above, so k stays within the shown list. For the hand 7,
                // 0, 4294967295 the only child is card "0" at x = 20, its second place.
                EXPECT_EQ(display->GetCard()->name, c.shown[k].card) << k;
                EXPECT_EQ(display->GetDisplayType(), c.shown[k].type) << k;
                EXPECT_TRUE(display->IsMini()) << k;
                EXPECT_FLOAT_EQ(display->GetPosition().x, c.shown[k].x) << k;
                EXPECT_FLOAT_EQ(display->GetScale().x, 0.55f) << k;
                ++k;
            }
        }
    }
}
} // namespace
