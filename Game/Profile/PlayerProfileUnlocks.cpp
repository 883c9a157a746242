// What the player owns: tower types and tiers, decals and bundles, premiums, one-use towers and skins.
#include "Game/Profile/PlayerProfileV1.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>

namespace PlayerProfileUnlocks
{
const char *const kCobraPremium = "CobraTower";
const char *const kClubRoomEntry = "ClubRoomEntry";

// Each name followed by a comma: "A,B," for A and B, "" for none.
std::string DecalListText(const std::vector<std::string> &decals)
{
    std::string text;
    for (const std::string &decal : decals)
        text += decal + ",";
    return text;
}

// Both decal records leave through this one call, so they are sent with the same arguments.
void SendDecalRecord(AnalyticsEventBuilder &event) { QFAnalytics::Instance()->LogEvent(event, true, 0, 2); }

bool Contains(const std::vector<std::string> &names, const std::string &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The lists are plain vectors, so uniqueness rests on this check. The order of first insertion is
// kept: adding "A", "B" and then "A" again leaves "A", "B".
void AppendOnce(std::vector<std::string> &names, const std::string &name)
{
    if (!Contains(names, name))
        names.push_back(name);
}
} // namespace PlayerProfileUnlocks

// Adds or removes one owned tower. A type is appended only when it is absent, and the removal
// relies on that: it erases a single entry, and IsTowerLocked would still find a second one.
void CPlayerProfileV1::UnlockTower(const std::uint64_t &towerType, bool unlock)
{
    if (towerType == 0)
    {
        QXAssert(false, "Bad tower type Unlock");
        return;
    }
    std::vector<std::uint64_t> &towers = m_unlocks.Towers;
    const auto found = std::find(towers.begin(), towers.end(), towerType);
    if (!unlock)
    {
        // The upgrade record and a premium granted with the tower stay.
        if (found != towers.end())
            towers.erase(found);
        return;
    }
    // Returning here keeps a repeated unlock from listing the type twice, and also from granting
    // the premium again after SetPremium took it away.
    if (found != towers.end())
        return;
    towers.push_back(towerType);
    if (towerType == FlagNames::TowerType::kCobraRaziri)
        m_items.Premiums.insert(PlayerProfileUnlocks::kCobraPremium);
}

// Records a tier without adding the tower to the owned list. A tower can therefore have a tier on
// record and still be locked, which is why the card check asks about both.
void CPlayerProfileV1::UnlockTowerUpgrade(const std::uint64_t &towerType, std::uint32_t tier)
{
    if (towerType == 0)
    {
        QXAssert(false, "Bad tower type Unlock Upgrade");
        return;
    }
    // One record per tower holds the highest tier reached: with 3 stored, a request for 2 leaves 3
    // and a request for 4 makes it 4.
    for (STowerUpgrade &upgrade : m_unlocks.TowerUpgrades)
    {
        if (upgrade.towerType == towerType)
        {
            upgrade.tier = std::max(upgrade.tier, tier);
            return;
        }
    }
    m_unlocks.TowerUpgrades.push_back({towerType, tier});
}

bool CPlayerProfileV1::IsTowerLocked(const std::uint64_t &towerType) const
{
    return std::find(m_unlocks.Towers.begin(), m_unlocks.Towers.end(), towerType) == m_unlocks.Towers.end();
}

bool CPlayerProfileV1::IsTowerUpgradeLocked(const std::uint64_t &towerType, std::uint32_t tier) const
{
    for (const STowerUpgrade &upgrade : m_unlocks.TowerUpgrades)
    {
        // A stored tier covers the ones below it: with 2 on record, tiers 0 to 2 are unlocked and
        // 3 is locked.
        if (upgrade.towerType == towerType)
            return upgrade.tier < tier;
    }
    return true;
}

void CPlayerProfileV1::AddDecal(const std::string &decal) { m_unlocks.Decals.insert(decal); }

bool CPlayerProfileV1::IsDecalLocked(const std::string &decal) const { return m_unlocks.Decals.count(decal) == 0; }

void CPlayerProfileV1::AddDecalBundle(const std::string &bundle) { m_unlocks.DecalBundles.insert(bundle); }

bool CPlayerProfileV1::IsDecalBundleLocked(const std::string &bundle) const
{
    return m_unlocks.DecalBundles.count(bundle) == 0;
}

void CPlayerProfileV1::SetPendingDecalBundle(const std::string &bundle, const std::vector<std::string> &decals)
{
    // Looked up before the assignment at the end, because the analytics record reports the decals
    // this name held until now.
    const auto previous = m_unlocks.pendingDecalBundles.find(bundle);
    const bool wasPending = previous != m_unlocks.pendingDecalBundles.end();
    AnalyticsEventBuilder event("SetPendingDecalBundle");
    event.AddAnalyticsString("decal_bundle", bundle)
        .AddAnalyticsString("decals", PlayerProfileUnlocks::DecalListText(decals))
        .AddAnalyticsString("previous_decal_bundle", wasPending ? bundle : std::string())
        .AddAnalyticsString("previous_decals",
                            wasPending ? PlayerProfileUnlocks::DecalListText(previous->second) : std::string());
    PlayerProfileUnlocks::SendDecalRecord(event);
    // An empty name stands for "nothing pending" and is never a bundle.
    if (!bundle.empty())
        m_unlocks.pendingDecalBundles[bundle] = decals;
}

bool CPlayerProfileV1::UnlockPendingDecalBundle(const std::string &bundle)
{
    const auto pending = m_unlocks.pendingDecalBundles.find(bundle);
    const bool found = pending != m_unlocks.pendingDecalBundles.end();
    // The record is sent whether or not the bundle was pending; its fields are blank when it was
    // not.
    AnalyticsEventBuilder event("UnlockPendingDecalBundle");
    event.AddAnalyticsString("decal_bundle", found ? bundle : std::string())
        .AddAnalyticsString("decals", found ? PlayerProfileUnlocks::DecalListText(pending->second) : std::string());
    PlayerProfileUnlocks::SendDecalRecord(event);
    if (!found)
        return false;
    // The decals are moved out first because erasing destroys the entry that holds them. The entry
    // goes before the grant because the grant sends an event, and an observer that calls back in
    // must not find this bundle still pending.
    const std::vector<std::string> decals = std::move(pending->second);
    // The name is used again after this, so the argument must not refer to the map's own key,
    // which is destroyed here.
    m_unlocks.pendingDecalBundles.erase(pending);
    GrantDecalBundle(bundle, decals);
    return true;
}

bool CPlayerProfileV1::UnlockPendingDecalBundle()
{
    // With nothing pending the lookup is bound to fail; the call is made for its analytics record
    // and its false result.
    if (m_unlocks.pendingDecalBundles.empty())
        return UnlockPendingDecalBundle(std::string());
    // Each grant erases its entry, and observers of the event may add new ones: take the names first.
    std::vector<std::string> bundles;
    for (const auto &[bundle, decals] : m_unlocks.pendingDecalBundles)
        bundles.push_back(bundle);
    // The result is not needed: if an observer of an earlier grant already unlocked one of these
    // names, its call grants nothing. A bundle made pending under a new name during the loop is
    // not in the list and waits for a later call.
    for (const std::string &bundle : bundles)
        UnlockPendingDecalBundle(bundle);
    return true;
}

void CPlayerProfileV1::GrantDecalBundle(const std::string &bundle, const std::vector<std::string> &decals)
{
    // Bundle and decals are stored before the event goes out, so an observer asking IsDecalLocked
    // already gets the new answer. Decals owned before are unaffected by the second insert.
    m_unlocks.DecalBundles.insert(bundle);
    m_unlocks.Decals.insert(decals.begin(), decals.end());
    SendProfileEvent(new CDecalBundleUnlocked(bundle));
}

bool CPlayerProfileV1::HasPremium(const std::string &premium) const { return m_items.Premiums.count(premium) != 0; }

void CPlayerProfileV1::SetPremium(const std::string &premium, bool owned)
{
    if (owned)
        m_items.Premiums.insert(premium);
    else
        m_items.Premiums.erase(premium);
}

bool CPlayerProfileV1::HasClubRoomEntryPremium() const { return HasPremium(PlayerProfileUnlocks::kClubRoomEntry); }

void CPlayerProfileV1::SetClubRoomEntryPremium(bool owned)
{
    // Must come before the card check, which has to see the new membership; the event goes last,
    // so observers find both changes made.
    SetPremium(PlayerProfileUnlocks::kClubRoomEntry, owned);
    // The membership counts towards card unlocks.
    UnlockEarnedCards();
    SendProfileEvent(new CClubPurchased());
}

void CPlayerProfileV1::AddTowerToInventory(std::uint64_t towerType)
{
    // Indexing creates a missing entry at 0, so the first tower of a type gives a count of 1. Type
    // 0 is ignored without an assertion, unlike in UnlockTower.
    if (towerType != 0)
        ++m_items.TowerInventory[towerType];
}

void CPlayerProfileV1::UnlockProjectileSkin(const std::string &skin)
{
    PlayerProfileUnlocks::AppendOnce(m_unlocks.ProjectileSkinUnlocks, skin);
}

void CPlayerProfileV1::UnlockTowerSkin(const std::string &skin)
{
    PlayerProfileUnlocks::AppendOnce(m_unlocks.TowerSkinUnlocks, skin);
}

void CPlayerProfileV1::UnlockProfileSkin(const std::string &skin)
{
    PlayerProfileUnlocks::AppendOnce(m_unlocks.ProfileSkinUnlocks, skin);
}

void CPlayerProfileV1::UnlockGuildSymbolComponent(const std::string &component)
{
    PlayerProfileUnlocks::AppendOnce(m_social.UnlockedGuildSymbolComponents, component);
}

void CPlayerProfileV1::SetTowerSkinActive(const std::string &skin, bool active)
{
    // The skins in use are a list of their own: switching one off leaves TowerSkinUnlocks alone,
    // so it stays owned.
    std::vector<std::string> &skins = m_unlocks.ActiveTowerSkins;
    if (active)
        PlayerProfileUnlocks::AppendOnce(skins, skin);
    else
        skins.erase(std::remove(skins.begin(), skins.end(), skin), skins.end());
}
