/*
 * Sells tower tiers, card tiers and one-use towers for medallions. Each purchase first checks its
 * input and the balance, and a refusal returns before the profile is touched. After that the order
 * is fixed: spend, unlock or add to the inventory, mark the profile dirty, save, then report
 * through SendPurchase. The state shared by these functions is the profile in the system bundle.
 */
#include "Game/UI/Screens/Menu/Store/TowerShopPurchases.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/TowerInfo.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Store/TowersShopScreen.h"
#include "IAP/StoreInterface.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>

namespace TowerShopPurchasesDetail
{
// The gateway a tier purchase reads: one entry per tier step.
constexpr std::size_t kGatewayEntries = 4;

// Call it after SpendMedallions, since the event carries the balance read here and listeners
// should get the reduced one. The profile is dereferenced unchecked, so callers must have tested
// it; a missing event manager or analytics instance just skips that part.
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

// Flags the cards that a tower tier unlocks as new and records each once in the profile's list of
// seen cards. The extra card is added only if the tier's own list lacks it. Without a card list
// nothing is flagged, not even the extra card.
void AnnounceCards(CGameSystemPointers &bundle, std::uint64_t type, std::uint32_t tier,
                   const std::string &extra = std::string())
{
    if (bundle.m_pBattleCardList == nullptr)
        return;
    CPlayerProfileV1 &profile = *bundle.m_pProfile;
    std::vector<std::string> cards = bundle.m_pBattleCardList->GetCardsUnlockedByTower(type, tier);
    if (!extra.empty() && std::find(cards.begin(), cards.end(), extra) == cards.end())
        cards.push_back(extra);
    for (const std::string &card : cards)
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
// Buys the tier after the current level. The returned tier is the one paid for, even if the loop
// below opens further ones, and the price is filled in before the balance check so that a caller
// can show it on TooFewMedallions.
STierPurchase BuyNextTier(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType)
{
    STierPurchase purchase;
    CPlayerProfileV1 *profile = bundle.m_pProfile;
    if (!QXAssert(profile != nullptr && info != nullptr && towerType != 0, "Tower tier purchase without a tower"))
        return purchase;
    // The unlock loop reads this gateway up to index 3, so a shorter one is refused before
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
    // Zero or less means no rank is required. The test for a positive rank must come first,
    // because a negative one would become a huge number in the unsigned cast.
    if (rank > 0 && profile->GetBattleScore() < static_cast<std::uint64_t>(rank))
    {
        purchase.result = eResult::RankTooLow;
        return purchase;
    }
    purchase.price = CTowersShopScreen::GetTierPrice(info, purchase.tier);
    if (profile->GetMedallions() < purchase.price)
    {
        purchase.result = eResult::TooFewMedallions;
        return purchase;
    }
    const std::string name = TypeNames::Towers().FlagToString(0, towerType);
    // Read before any unlocking, so that UnlockTower is called only for a tower that was locked
    // when the purchase began.
    const bool locked = profile->IsTowerLocked(towerType);
    profile->SpendMedallions(purchase.price,
                             StringHelper::Format("Unlock %s Tier %d", name.c_str(), static_cast<int>(purchase.tier)));
    // Buying tier 1 announces the cards of tier 2; higher tiers announce their own.
    AnnounceCards(bundle, towerType, std::max<std::uint32_t>(purchase.tier, 2));
    if (locked)
        profile->UnlockTower(towerType, true);
    const std::vector<STowerUpgradeGate> &gateway = info->upgradeGateway[0];
    // gateway[tier] is the gate of the tier that follows, and a gate with neither rank nor xp is
    // opened along with the paid tier. If tier 1 is bought, gateway[1] is all zero and gateway[2]
    // asks for xp, tiers 1 and 2 open and the loop stops. Testing tier > 3 first keeps the index
    // within the four entries.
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

// Adds up the steps still locked, up to tier 4. Step 2 is never charged: with only step 1 open,
// going to tier 4 costs the prices of steps 3 and 4. If all the charged steps are open, the price
// is 0.
std::uint32_t CardTierUnlockPrice(const STowerInfo *info, std::uint64_t towerType, const CPlayerProfileV1 &profile,
                                  std::uint32_t tier)
{
    std::uint32_t price = 0;
    for (std::uint32_t step = 1; step <= std::min<std::uint32_t>(tier, 4); ++step)
        if (step != 2 && profile.IsTowerUpgradeLocked(towerType, step))
            price += CTowersShopScreen::GetTierPrice(info, step);
    return price;
}

// Jumps straight to the tier a card needs, raised to at least 2 and cut to at most 4. Unlike
// BuyNextTier it has no rank check, and the steps in between are paid for in one sum.
STierPurchase UnlockCardTiers(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType,
                              std::uint32_t tier, const std::string &card)
{
    STierPurchase purchase;
    CPlayerProfileV1 *profile = bundle.m_pProfile;
    if (!QXAssert(profile != nullptr && info != nullptr && towerType != 0, "Card tier unlock without a tower"))
        return purchase;
    purchase.tier = std::clamp<std::uint32_t>(tier, 2, 4);
    // Has to be worked out before the unlock loop, because steps that are already open cost
    // nothing.
    purchase.price = CardTierUnlockPrice(info, towerType, *profile, purchase.tier);
    if (profile->GetMedallions() < purchase.price)
    {
        purchase.result = eResult::TooFewMedallions;
        return purchase;
    }
    const std::string name = TypeNames::Towers().FlagToString(0, towerType);
    const int shownTier = static_cast<int>(purchase.tier);
    profile->SpendMedallions(purchase.price, StringHelper::Format("Card Unlock %s straight to Tier %d", name.c_str(), shownTier));
    AnnounceCards(bundle, towerType, purchase.tier, card);
    for (std::uint32_t step = 2; step <= purchase.tier; ++step)
    {
        // Skipping open steps keeps tiers the player already had from being added as new items.
        if (!profile->IsTowerUpgradeLocked(towerType, step))
            continue;
        profile->UnlockTower(towerType, true);
        profile->UnlockTowerUpgrade(towerType, step);
        profile->AddNewItem(name, static_cast<std::int32_t>(step));
    }
    profile->MarkDirty();
    Save(bundle);
    SendPurchase(bundle, StringHelper::Format("CardUnlock%sTier%d", name.c_str(), shownTier), purchase.price);
    // Queued last, so a listener finds the tiers already unlocked in the profile.
    if (bundle.m_pEventManager != nullptr)
        bundle.m_pEventManager->QueueEvent(new CTowerCardUnlockedEvent(towerType));
    purchase.result = eResult::Bought;
    return purchase;
}

// For a one-use tower the xp of the first gate is the medallion price. On false the output is left
// unchanged.
bool GetOneUsePrice(const STowerInfo *info, std::uint32_t &price)
{
    if (info == nullptr || info->upgradeGateway[0].empty())
        return false;
    price = info->upgradeGateway[0][0].xp;
    return true;
}

// Adds the tower to the inventory instead of unlocking it, and does not ask whether one is already
// there, so it can be bought repeatedly.
eResult BuyOneUseTower(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType)
{
    CPlayerProfileV1 *profile = bundle.m_pProfile;
    std::uint32_t price = 0;
    // GetOneUsePrice fills in the price inside the asserted condition, so that condition has to be
    // evaluated in every build. It stands last, after the profile and type tests.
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

// Lets other screens report a purchase they have already carried out: it neither spends nor saves.
// The null test is needed because SendPurchase reads the profile unchecked.
void TowerShopPurchases::AnnounceMedallionPurchase(CGameSystemPointers &bundle, const std::string &itemName,
                                                   std::uint32_t price)
{
    if (bundle.m_pProfile != nullptr)
        TowerShopPurchasesDetail::SendPurchase(bundle, itemName, price);
}
