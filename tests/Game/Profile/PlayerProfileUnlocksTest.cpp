/*
 * Checks how a profile unlocks towers, upgrade tiers, decal bundles, skins and the club
 * membership. Each test works on a new profile connected to an event manager, calls the unlock
 * methods, and compares the stored lists and sets with the expected contents. Repeated calls are
 * the common theme: a second unlock must not add a duplicate, lower a tier or grant a bundle
 * again. CEventCount and CAnalyticsRecords watch the events and analytics, and must exist before
 * the calls they are to observe.
 */
#include "Game/Profile/PlayerProfileV1.h"

#include "Events/EventManager.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "PlayerProfileTestSupport.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace PlayerProfileUnlocksTests
{
using PlayerProfileTests::CAnalyticsRecords;
using PlayerProfileTests::CEventCount;
namespace TowerType = FlagNames::TowerType;

class CPlayerProfileUnlocksTest : public testing::Test
{
protected:
    CPlayerProfileUnlocksTest()
    {
        // Only the event manager is set; the other system pointers keep their default values.
        SPlayerProfileSystems systems;
        systems.eventManager = &m_events;
        m_profile.SetSystemPointers(nullptr, systems);
    }

    // Declared before m_profile, so the manager is still alive when the profile is destroyed.
    CEventManager m_events;
    CPlayerProfileV1 m_profile;
};

TEST_F(CPlayerProfileUnlocksTest, TheCobraTowerGrantsItsPremiumOnce)
{
    // An ordinary tower brings no premium, so the one found later comes from kCobraRaziri.
    m_profile.UnlockTower(TowerType::kDiscThrower, true);
    EXPECT_TRUE(m_profile.m_items.Premiums.empty());

    m_profile.UnlockTower(TowerType::kCobraRaziri, true);
    m_profile.UnlockTower(TowerType::kCobraRaziri, true);
    EXPECT_EQ(m_profile.m_items.Premiums, (std::set<std::string>{"CobraTower"}));
    // Towers is a list and would accept duplicates, so the entries are counted: two unlocks must
    // leave one.
    EXPECT_EQ(std::count(m_profile.m_unlocks.Towers.begin(), m_profile.m_unlocks.Towers.end(), TowerType::kCobraRaziri),
              1);

    // Locking it again keeps the premium; a premium taken away is not granted back by another unlock call.
    m_profile.UnlockTower(TowerType::kCobraRaziri, false);
    EXPECT_TRUE(m_profile.IsTowerLocked(TowerType::kCobraRaziri));
    EXPECT_TRUE(m_profile.HasPremium("CobraTower"));
    // The premium is taken away while its tower is locked, and then another tower is unlocked.
    // That call must not bring the premium back.
    m_profile.SetPremium("CobraTower", false);
    m_profile.UnlockTower(TowerType::kDiscThrower, true);
    EXPECT_FALSE(m_profile.HasPremium("CobraTower"));
}

TEST_F(CPlayerProfileUnlocksTest, TiersNeverGoDown)
{
    // The stored tier is the highest one requested: 4 and then 2 leaves 4. RodaReraru starts at
    // tier 2, so a request for 1 leaves it at 2.
    m_profile.UnlockTowerUpgrade(TowerType::kDiscThrower, 4);
    m_profile.UnlockTowerUpgrade(TowerType::kDiscThrower, 2);
    m_profile.UnlockTowerUpgrade(TowerType::kRodaReraru, 1);
    struct Case
    {
        std::uint64_t tower;
        std::uint32_t tier;
        bool locked;
    };
    // A tier is locked when it lies above the stored one: with 4 stored, 4 is open and 5 is
    // locked. kCobraRaziri is not a starter tower and has no stored tier, so even tier 0 is
    // locked.
    for (const Case c : {Case{TowerType::kDiscThrower, 4, false}, Case{TowerType::kDiscThrower, 5, true},
                         Case{TowerType::kRodaReraru, 2, false}, Case{TowerType::kRodaReraru, 3, true},
                         Case{TowerType::kCobraRaziri, 0, true}})
    {
        SCOPED_TRACE(testing::Message() << c.tower << " tier " << c.tier);
        EXPECT_EQ(m_profile.IsTowerUpgradeLocked(c.tower, c.tier), c.locked);
    }
}

TEST_F(CPlayerProfileUnlocksTest, TowerTypeZeroIsRefused)
{
    CLogCapture log;
    // A new profile already holds the starter towers and their tiers, so the lists are compared
    // with copies taken beforehand and not with empty ones.
    const auto towers = m_profile.m_unlocks.Towers;
    const auto upgrades = m_profile.m_unlocks.TowerUpgrades;
    m_profile.UnlockTower(0, true);
    m_profile.UnlockTowerUpgrade(0, 3);
    m_profile.AddTowerToInventory(0);
    EXPECT_EQ(m_profile.m_unlocks.Towers, towers);
    EXPECT_EQ(m_profile.m_unlocks.TowerUpgrades, upgrades);
    EXPECT_TRUE(m_profile.m_items.TowerInventory.empty());
    EXPECT_TRUE(log.Contains("Bad tower type Unlock")) << log.Text();
    EXPECT_TRUE(log.Contains("Bad tower type Unlock Upgrade")) << log.Text();
}

// Pending bundles are kept by name, so setting a second does not displace the first. Each is
// granted once, and a bundle without decals is still granted.
TEST_F(CPlayerProfileUnlocksTest, TwoPendingBundlesAreBothGrantedOnce)
{
    CEventCount<CDecalBundleUnlocked> unlocked(&m_events);
    CAnalyticsRecords analytics;
    m_profile.SetPendingDecalBundle("Stars", {"StarA", "StarB"});
    m_profile.SetPendingDecalBundle("Waves", {});

    EXPECT_TRUE(m_profile.UnlockPendingDecalBundle("Stars"));
    EXPECT_FALSE(m_profile.UnlockPendingDecalBundle("Stars"));
    // Without a name the call takes a bundle that is still pending, here Waves, and answers false
    // once none is left.
    EXPECT_TRUE(m_profile.UnlockPendingDecalBundle());
    EXPECT_FALSE(m_profile.UnlockPendingDecalBundle());

    EXPECT_EQ(m_profile.m_unlocks.DecalBundles, (std::set<std::string>{"Stars", "Waves"}));
    EXPECT_EQ(m_profile.m_unlocks.Decals, (std::set<std::string>{"StarA", "StarB"}));
    EXPECT_TRUE(m_profile.m_unlocks.pendingDecalBundles.empty());
    // Four unlock calls send two events, because the two that found nothing send none.
    EXPECT_EQ(unlocked.count, 2);
    // Analytics, unlike the event, is sent for the failed unlocks too, with empty fields. Every
    // decal name is followed by a comma, the last one included. The previous fields describe the
    // same bundle name, so they stay empty for Waves although Stars was set before it. The first
    // expected record is written as two adjacent literals, which the language joins into one
    // string.
    EXPECT_EQ(analytics.records,
              (std::vector<std::string>{
                  "SetPendingDecalBundle@2 decal_bundle=Stars decals=StarA,StarB, previous_decal_bundle= "
                  "previous_decals=",
                  "SetPendingDecalBundle@2 decal_bundle=Waves decals= previous_decal_bundle= previous_decals=",
                  "UnlockPendingDecalBundle@2 decal_bundle=Stars decals=StarA,StarB,",
                  "UnlockPendingDecalBundle@2 decal_bundle= decals=",
                  "UnlockPendingDecalBundle@2 decal_bundle=Waves decals=",
                  "UnlockPendingDecalBundle@2 decal_bundle= decals=",
              }));
    EXPECT_FALSE(m_profile.IsDecalBundleLocked("Waves"));
    EXPECT_FALSE(m_profile.IsDecalLocked("StarB"));
}

TEST_F(CPlayerProfileUnlocksTest, ABundleSetAgainReplacesItsOwnDecalsOnly)
{
    CAnalyticsRecords analytics;
    m_profile.SetPendingDecalBundle("Stars", {"Old"});
    m_profile.SetPendingDecalBundle("Stars", {"New"});
    // An empty bundle name is reported to analytics, which makes three records, but nothing is
    // stored for it.
    m_profile.SetPendingDecalBundle("", {"Nothing"});
    ASSERT_EQ(analytics.records.size(), 3u);
    EXPECT_EQ(
        analytics.records[1],
        "SetPendingDecalBundle@2 decal_bundle=Stars decals=New, previous_decal_bundle=Stars previous_decals=Old,");
    EXPECT_EQ(m_profile.m_unlocks.pendingDecalBundles,
              (std::map<std::string, std::vector<std::string>>{{"Stars", {"New"}}}));
}

TEST_F(CPlayerProfileUnlocksTest, TheClubMembershipChangesOnlyThisProfile)
{
    // A second profile shows that the membership belongs to the profile and is not shared between
    // instances.
    CPlayerProfileV1 other;
    CEventCount<CClubPurchased> purchased(&m_events);
    m_profile.SetClubRoomEntryPremium(true);
    EXPECT_TRUE(m_profile.HasClubRoomEntryPremium());
    EXPECT_FALSE(other.HasClubRoomEntryPremium());
    m_profile.SetClubRoomEntryPremium(false);
    EXPECT_FALSE(m_profile.HasClubRoomEntryPremium());
    // The event is sent when the membership is taken away as well as when it is given, hence two.
    EXPECT_EQ(purchased.count, 2);
}

TEST_F(CPlayerProfileUnlocksTest, InventoryAndSkins)
{
    // Inventory towers are counted, so adding the same one twice gives 2. Skins are either
    // unlocked or not, so "Gold" appears once.
    m_profile.AddTowerToInventory(TowerType::kSniperRaziri);
    m_profile.AddTowerToInventory(TowerType::kSniperRaziri);
    EXPECT_EQ(m_profile.GetTowerInventoryCount(TowerType::kSniperRaziri), 2);

    m_profile.UnlockTowerSkin("Gold");
    m_profile.UnlockTowerSkin("Gold");
    m_profile.UnlockProjectileSkin("Fire");
    m_profile.SetTowerSkinActive("A", true);
    m_profile.SetTowerSkinActive("B", true);
    // Activating A a second time must not store it twice, or the single deactivation below could
    // leave one A behind.
    m_profile.SetTowerSkinActive("A", true);
    m_profile.SetTowerSkinActive("A", false);
    EXPECT_EQ(m_profile.m_unlocks.TowerSkinUnlocks, (std::vector<std::string>{"Gold"}));
    EXPECT_EQ(m_profile.m_unlocks.ProjectileSkinUnlocks, (std::vector<std::string>{"Fire"}));
    EXPECT_EQ(m_profile.m_unlocks.ActiveTowerSkins, (std::vector<std::string>{"B"}));
}
} // namespace PlayerProfileUnlocksTests
