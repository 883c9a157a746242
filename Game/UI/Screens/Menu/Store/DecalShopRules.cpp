/*
 * Holds the decisions of the decal shop as plain functions of their arguments, so they keep no
 * state between calls. PlanCards is the entry to the list: it starts with the free card and lets
 * AddCards filter, split and place the entries, asking IsLocked and IsListed on the way. The plan
 * points into the caller's entries, so that vector must outlive the plan and stay unchanged.
 */
#include "Game/UI/Screens/Menu/Store/DecalShopRules.h"

#include "Graphics/Management/TextureTypes.h"
#include "Loc/LocFormat.h"

#include <algorithm>
#include <cmath>

namespace DecalShopRules
{
namespace
{
// A question that was not set answers no, so with an empty SOwnership every entry counts as
// locked.
bool Ask(const std::function<bool(const std::string &)> &question, const std::string &name)
{
    return question && question(name);
}

void AddCards(const std::vector<DecalList::SDecalEntry> &entries, const SOwnership &owned, const std::string &focus,
              SPlan &plan, int &bundleCards)
{
    for (const DecalList::SDecalEntry &entry : entries)
    {
        const bool locked = IsLocked(entry, owned);
        if (!entry.CanBePurchased && locked)
            continue;
        if (entry.IsBundle)
        {
            const bool someOwned = std::any_of(entry.Decals.begin(), entry.Decals.end(),
                                               [&owned](const DecalList::SDecalEntry &decal) {
                                                   return Ask(owned.ownsDecal, decal.Name);
                                               });
            // One owned decal is enough to split a bundle. Its decals then pass the same tests as
            // top-level entries, so one that is locked and cannot be purchased is still left out.
            if (!locked || someOwned)
            {
                AddCards(entry.Decals, owned, focus, plan, bundleCards);
                continue;
            }
        }
        if (!IsListed(entry, owned))
            continue;
        int index = 0;
        if (entry.IsBundle)
        {
            // The counter is shared with the nested calls and names the next place before the free
            // card: bundles A and B and decal c end up as A, B, null, c.
            index = bundleCards++;
            plan.cards.insert(plan.cards.begin() + index, &entry);
        }
        else
        {
            index = static_cast<int>(plan.cards.size());
            plan.cards.push_back(&entry);
        }
        if (entry.Name == focus)
            plan.focusIndex = index;
    }
}
} // namespace

bool IsLocked(const DecalList::SDecalEntry &entry, const SOwnership &owned)
{
    return entry.IsBundle ? !Ask(owned.ownsBundle, entry.Name) : !Ask(owned.ownsDecal, entry.Name);
}

bool IsListed(const DecalList::SDecalEntry &entry, const SOwnership &owned)
{
    const bool locked = IsLocked(entry, owned);
    // PurchaseID is tested before PackID. With CheckSKUForEnable, a locked entry is listed only
    // while it is a limited-time item; an owned one stays listed regardless.
    if (!entry.PurchaseID.empty())
        return !(entry.CheckSKUForEnable && locked &&
                 !Ask(owned.isLimitedTimeItem, entry.IsBundle ? entry.Name : entry.PurchaseID));
    if (!entry.PackID.empty())
        return !locked;
    return true;
}

SPlan PlanCards(const std::vector<DecalList::SDecalEntry> &entries, const SOwnership &owned, const std::string &focus)
{
    SPlan plan;
    plan.cards.push_back(nullptr);
    int bundleCards = 0;
    AddCards(entries, owned, focus, plan, bundleCards);
    return plan;
}

std::string DecoratePrice(const std::string &price, const std::string &currencyCode)
{
    std::string symbol;
    if (currencyCode == "GBP")
        symbol = "\u00a3";
    else if (currencyCode == "USD" || currencyCode == "AUD" || currencyCode == "NZD" || currencyCode == "CAD")
        symbol = "$";
    else if (currencyCode == "EUR")
        symbol = "\u20ac";
    // An empty price in a known currency would come back as the bare symbol, so callers test for
    // it first.
    if (symbol.empty() || price.find(symbol) != std::string::npos)
        return price;
    return symbol + price;
}

SPoint BundleDecalPosition(int index, int count)
{
    if (count <= 0)
        return {};
    const int perRow = (count + 1) / 2;
    const int half = (count + 1) / 2;
    // For 5 decals, indexes 0 to 2 fall in row 0 (2 / 2.5 = 0.8) and 3 and 4 in row 1. The x
    // values are -35, 0, 35, then -17.5 and 17.5; the rows lie at y -15 and 15.
    const int row = static_cast<int>(std::trunc(static_cast<float>(index) / (0.5f * static_cast<float>(count))));
    const int inRow = std::min(count - row * perRow, perRow);
    SPoint point;
    point.x = (static_cast<float>(inRow - 1) * -0.5f + static_cast<float>(index % half)) * 35.0f;
    point.y = (static_cast<float>(row) - 0.5f) * 30.0f;
    return point;
}

eStream StreamStep(bool active, int textureState)
{
    if (active && (textureState == eTextureState_New || textureState == eTextureState_Unloaded))
        return eStream::Load;
    // A card left while its texture is still loading gets Keep now and Release on a later step,
    // once the load has finished.
    if (!active && textureState == eTextureState_Finished)
        return eStream::Release;
    return eStream::Keep;
}

std::string OfferCountdown(std::int64_t remainingSeconds)
{
    if (remainingSeconds < 0)
        return "LAST CHANCE!";
    // Left-over seconds are dropped: 93784 gives 1d 2h 3m, and 0 still gives 0d 0h 0m.
    const auto days = static_cast<int>(remainingSeconds / 86400);
    const auto hours = static_cast<int>((remainingSeconds % 86400) / 3600);
    const auto minutes = static_cast<int>((remainingSeconds % 3600) / 60);
    return LocFormat::FormatArguments("Offer Ends: %id %ih %im", {days, hours, minutes});
}
} // namespace DecalShopRules
