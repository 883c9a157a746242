/*
 * Spends the player's medallions on tower tiers and one-use towers. Both purchases take the same
 * path: check the input, compare the balance with a price from the tower's first upgrade gateway,
 * spend, change the profile, save it, and only then send the balance event and the analytics
 * record. A refusal returns before the profile is changed, and the result code tells the caller
 * why. Tier levels, ranks and prices come from the static helpers of CTowersShopScreen.
 */
#include "Game/Screens/Generic/Menu/Store/TowerShopPurchases.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Events/GameEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerInfo.h"
#include "Game/Factories/TypeNames.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace TowerShopPurchasesDetail
{
// The gateway a tier purchase reads: one entry per tier step.
constexpr std::size_t kGatewayEntries = 4;

// Must run after the medallions are spent, because the event carries the balance read here. It
// needs a profile: the callers check for one first.
void SendPurchase(CGameSystemPointers &bundle, const std::string &itemName, std::uint32_t price)
{
    const CPlayerProfileV1 &profile = *bundle.m_pProfile;
    if (bundle.m_pEventManager != nullptr)
        bundle.m_pEventManager->SendEvent(new CMedallionsUpdated(profile.GetMedallions()));
    if (QFAnalytics *analytics = QFAnalytics::Instance())
        analytics->LogEvent(AnalyticsEventBuilder("medallionPurchase")
                                .AddAnalyticsString("item_name", itemName)
                                .AddAnalyticsUInt64("medallions", price)
                                .AddAnalyticsUInt64("current_energy", profile.GetEnergy())
                                .AddAnalyticsInt("max_energy", 0),
                            true, 0, 2);
}

void Save(CGameSystemPointers &bundle)
{
    bundle.m_pProfile->Save(bundle.m_pFileIO, nullptr);
}

// Marks the cards this tower tier unlocks as new and lists each once among the seen unlock popups.
// Without a card list the purchase goes on unannounced.
void AnnounceCards(CGameSystemPointers &bundle, std::uint64_t type, std::uint32_t tier)
{
    if (bundle.m_pBattleCardList == nullptr)
        return;
    CPlayerProfileV1 &profile = *bundle.m_pProfile;
    for (const std::string &card : bundle.m_pBattleCardList->GetCardsUnlockedByTower(type, tier))
    {
        profile.SetCardNew(card, true);
        std::vector<std::string> &seen = profile.m_social.SeenUnlockPopupCards;
        if (std::find(seen.begin(), seen.end(), card) == seen.end())
            seen.push_back(card);
    }
}
} // namespace TowerShopPurchasesDetail
using namespace TowerShopPurchasesDetail;

namespace TowerShopPurchases
{
// The level helper returns 0, 2, 3 or 4, so the tier bought here is 1, 3 or 4, and level 4 ends as
// AtMaxLevel.
STierPurchase BuyNextTier(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType)
{
    STierPurchase purchase;
    CPlayerProfileV1 *profile = bundle.m_pProfile;
    if (!QXAssert(profile != nullptr && info != nullptr && towerType != 0, "Tower tier purchase without a tower"))
        return purchase;
    // The unlock loop below reads entries up to index 3, so a shorter gateway is refused before
    // anything is spent.
    if (!QXAssert(info->upgradeGateway[0].size() >= kGatewayEntries, "Tower gateway has fewer than four entries"))
        return purchase;
    const std::uint32_t level = CTowersShopScreen::GetTowerTierLevel(info, towerType, *profile);
    purchase.tier = level + 1;
    if (purchase.tier >= 5)
    {
        QX_PRINT("Trying to upgrade a tower above max level!");
        purchase.result = eResult::AtMaxLevel;
        return purchase;
    }
    const std::int32_t rank = CTowersShopScreen::GetTierRank(info, purchase.tier);
    // The test for a positive rank comes first because a negative one would become a huge number
    // in the unsigned cast.
    if (rank > 0 && profile->GetBattleScore() < static_cast<std::uint64_t>(rank))
    {
        purchase.result = eResult::RankTooLow;
        return purchase;
    }
    // Filled in before the balance check, so a TooFewMedallions result also tells the caller the
    // price.
    purchase.price = CTowersShopScreen::GetTierPrice(info, purchase.tier);
    if (profile->GetMedallions() < purchase.price)
    {
        purchase.result = eResult::TooFewMedallions;
        return purchase;
    }
    const std::string name = TypeNames::Towers().FlagToString(0, towerType);
    const bool locked = profile->IsTowerLocked(towerType);
    profile->SpendMedallions(purchase.price,
                             StringHelper::Format("Unlock %s Tier %d", name.c_str(), static_cast<int>(purchase.tier)));
    // Tier 1 is announced with the cards of tier 2, since owning the tower already counts as level
    // 2.
    AnnounceCards(bundle, towerType, std::max<std::uint32_t>(purchase.tier, 2));
    if (locked)
        profile->UnlockTower(towerType, true);
    const std::vector<STowerUpgradeGate> &gateway = info->upgradeGateway[0];
    // Unlocks the bought tier and then each following one that is free. Buying tier 3 with rank
    // and xp 0 in entry 3 also unlocks tier 4; otherwise it stops at 3. The test for tier above 3
    // comes first, so entry 4 is never read.
    for (std::uint32_t tier = purchase.tier;; ++tier)
    {
        profile->UnlockTowerUpgrade(towerType, tier);
        if (tier > 3 || gateway[tier].rank != 0 || gateway[tier].xp != 0)
            break;
    }
    profile->MarkDirty();
    Save(bundle);
    profile->UpdateAchievements(bundle.m_pGameCenterInterface, nullptr);
    SendPurchase(bundle, StringHelper::Format("%sTier%d", name.c_str(), static_cast<int>(purchase.tier)),
                 purchase.price);
    purchase.result = eResult::Bought;
    return purchase;
}

// The price is the xp field of entry 0, the same one tiers 1 and 2 read. On false the caller's
// price is left as it was.
bool GetOneUsePrice(const STowerInfo *info, std::uint32_t &price)
{
    if (info == nullptr || info->upgradeGateway[0].empty())
        return false;
    price = info->upgradeGateway[0][0].xp;
    return true;
}

// Adds the tower to the inventory and leaves its lock and upgrades alone, so neither rank nor tier
// level is checked.
eResult BuyOneUseTower(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType)
{
    CPlayerProfileV1 *profile = bundle.m_pProfile;
    std::uint32_t price = 0;
    if (!QXAssert(profile != nullptr && towerType != 0 && GetOneUsePrice(info, price),
                  "One-use tower purchase without a tower or a price"))
        return eResult::Refused;
    if (profile->GetMedallions() < price)
        return eResult::TooFewMedallions;
    const std::string name = TypeNames::Towers().FlagToString(0, towerType);
    profile->SpendMedallions(price, StringHelper::Format("Unlock One Use Tower %s", name.c_str()));
    profile->AddTowerToInventory(towerType);
    profile->MarkDirty();
    Save(bundle);
    SendPurchase(bundle, name, price);
    return eResult::Bought;
}
} // namespace TowerShopPurchases

void TowerShopPurchases::AnnounceMedallionPurchase(CGameSystemPointers &bundle, const std::string &itemName,
                                                   std::uint32_t price)
{
    if (bundle.m_pProfile != nullptr)
        TowerShopPurchasesDetail::SendPurchase(bundle, itemName, price);
}
