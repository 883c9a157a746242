/*
 * Checks when a player profile counts a battle card as unlocked. The fixture builds a list of
 * three cards from JSON, one free, one tied to a tower and one to be won, and the tests change the
 * profile's tower tiers and granted cards between queries.
 */
#include "Game/Objects/Profile/PlayerProfileV1.h"

#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/FlagTables.h"
#include "Game/Factories/TowerFactory.h"
#include "Support/LogCapture.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <gtest/gtest.h>

namespace
{
class CPlayerProfileV1CardTest : public testing::Test
{
protected:
    CPlayerProfileV1CardTest()
    {
        json_spirit::mValue cards;
        json_spirit::read(R"([{"Name": "Free", "UnlockMethod": "Unlocked"},
            {"Name": "Tower", "Tower": {"Type": "ZadiDaviv", "Upgrades": [1, 3]}},
            {"Name": "Won", "UnlockMethod": "Win", "UnlockWin": {"Count": 2}}])",
                          cards);
        // The tower factory is declared before the card list, which takes its address, and so it
        // already exists when the cards are built here.
        m_cards.RebuildCache(cards.get_array(), false);
        m_profile.m_pBattleCardList = &m_cards;
    }

    CTowerFactory m_towers;
    CBattleCardDataList m_cards {SBattleCardListSide {&m_towers, nullptr, nullptr, nullptr, nullptr}};
    CPlayerProfileV1 m_profile;
};

TEST_F(CPlayerProfileV1CardTest, EachUnlockMethodHasItsCondition)
{
    EXPECT_TRUE(m_profile.IsCardUnlocked("Free"));
    EXPECT_FALSE(m_profile.IsCardUnlocked("Tower"));
    EXPECT_FALSE(m_profile.IsCardUnlocked("Won"));

    // The card lists upgrades 1 and 3, so tier 2 is not enough and tier 3 unlocks it.
    m_profile.m_towerTiers[FlagNames::TowerType::kZadiDaviv] = 2;
    EXPECT_FALSE(m_profile.IsCardUnlocked("Tower"));
    m_profile.m_towerTiers[FlagNames::TowerType::kZadiDaviv] = 3;
    EXPECT_TRUE(m_profile.IsCardUnlocked("Tower"));

    // The grant in the profile is what unlocks this card. No wins are played or counted here.
    m_profile.m_unlockedCards.push_back("Won");
    EXPECT_TRUE(m_profile.IsCardUnlocked("Won"));
}

TEST_F(CPlayerProfileV1CardTest, AGrantedTowerCardStillNeedsItsTower)
{
    m_profile.m_unlockedCards.push_back("Tower");
    EXPECT_FALSE(m_profile.IsCardUnlocked("Tower"));
}

TEST_F(CPlayerProfileV1CardTest, AnUnknownCardAssertsAndIsLocked)
{
    CLogCapture log;
    EXPECT_FALSE(m_profile.IsCardUnlocked("Nope"));
    EXPECT_TRUE(log.Contains("CPlayerProfileV1::IsCardUnlocked() - _sCard not valid card id")) << log.Text();
}
}
