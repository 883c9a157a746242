#pragma once

#include <cstdint>
#include <string>

class CGameSystemPointers;
class CPlayerProfileV1;
struct STowerInfo;

// Medallion purchases of the tower shop and the one-use tower popup. Each changes the live profile in one
// step (spend, unlocks, tiers, cards), saves it once, then sends CMedallionsUpdated with the new balance and
// the analytics event "medallionPurchase". Main thread only.
namespace TowerShopPurchases
{
enum class eResult
{
    Bought,
    // Tier above 4: nothing bought, the card is refreshed.
    AtMaxLevel,
    // The battle score is below the tier's rank: nothing bought, no message.
    RankTooLow,
    // The not-enough-medallions message is the caller's.
    TooFewMedallions,
    // A missing definition, profile or gateway entry, or a tower type 0: nothing spent (asserted).
    Refused,
};

struct STierPurchase
{
    eResult result = eResult::Refused;
    std::uint32_t tier = 0;
    std::uint32_t price = 0;
};

// The tower's next tier: a locked tower gets tier 1, and tiers whose gateway entries are all zero come with
// the tier bought. The tower's battle cards met at max(tier, 2) are marked new and announced.
STierPurchase BuyNextTier(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType);

// The medallions a card unlock up to the tier costs: over tiers 1..tier still locked, tier 1 its price, tier 2
// nothing, tiers 3 and 4 their own prices.
std::uint32_t CardTierUnlockPrice(const STowerInfo *info, std::uint64_t towerType, const CPlayerProfileV1 &profile,
                                  std::uint32_t tier);
// A card's unlock with medallions: the tower and its tiers up to max(tier, 2) (at most 4) for
// CardTierUnlockPrice, the tier's cards and the card itself marked new and announced, one save, then
// CTowerCardUnlockedEvent is queued. Spend reason "Card Unlock %s straight to Tier %d".
STierPurchase UnlockCardTiers(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType,
                              std::uint32_t tier, const std::string &card);

// The one-use tower's price: the "XP" of its first gateway entry; false without one.
bool GetOneUsePrice(const STowerInfo *info, std::uint32_t &price);
// One more one-use tower of the type for its price (spend reason "Unlock One Use Tower %s").
eResult BuyOneUseTower(CGameSystemPointers &bundle, const STowerInfo *info, std::uint64_t towerType);
// After a medallion purchase: CMedallionsUpdated with the new balance and the analytics event
// "medallionPurchase" (item name, medallions spent, energy, "max_energy" 0).
void AnnounceMedallionPurchase(CGameSystemPointers &bundle, const std::string &itemName, std::uint32_t price);
} // namespace TowerShopPurchases
