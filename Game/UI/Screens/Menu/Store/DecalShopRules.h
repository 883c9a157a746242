#pragma once

#include "Game/UI/Widgets/Decals/DecalList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The decal shop's rules without its screen: which entries of the decal list become cards and in what order,
// the price texts, the bundle pictures' places, the texture streaming step and the starter offer's countdown.
namespace DecalShopRules
{
// What the list asks of the player's profile and of the catalogue.
struct SOwnership
{
    std::function<bool(const std::string &)> ownsDecal;
    std::function<bool(const std::string &)> ownsBundle;
    // The catalogue's limited-time question for a bundle's name or a decal's purchase id.
    std::function<bool(const std::string &)> isLimitedTimeItem;
};

// The list's cards in order; a null entry is the free-medallions card. focusIndex is the list index the focus
// decal had right after its insertion (-1 when it is not listed); later insertions in front leave it.
struct SPlan
{
    std::vector<const DecalList::SDecalEntry *> cards;
    int focusIndex = -1;
};

// Not owned: for a bundle its name is not among the owned bundles, else the decal is not owned.
bool IsLocked(const DecalList::SDecalEntry &entry, const SOwnership &owned);
// Whether a card of the entry is shown (the bundle split aside).
bool IsListed(const DecalList::SDecalEntry &entry, const SOwnership &owned);
// The free-medallions card first, bundles inserted in front of it in file order, single decals at the end; a
// bundle the player owns or owns a decal of is listed as its single decals.
SPlan PlanCards(const std::vector<DecalList::SDecalEntry> &entries, const SOwnership &owned, const std::string &focus);

// The store's price with its currency's symbol in front unless the text holds it already: "£" for GBP, "$" for
// USD, AUD, NZD and CAD, "€" for EUR; other codes add nothing.
std::string DecoratePrice(const std::string &price, const std::string &currencyCode);

struct SPoint
{
    float x = 0.0f;
    float y = 0.0f;
};
// Decal index of a bundle of count decals on its card: two rows, the first holding the larger half; y grows
// downward.
SPoint BundleDecalPosition(int index, int count);

// One streaming step of a card's texture: load it when the card is in view or animating and it is not loaded
// (never loaded or unloaded), release it when neither and it is loaded; loading textures are left alone.
enum class eStream
{
    Keep,
    Load,
    Release,
};
eStream StreamStep(bool active, int textureState);

// "Offer Ends: %id %ih %im" of the remaining whole seconds, "LAST CHANCE!" below 0.
std::string OfferCountdown(std::int64_t remainingSeconds);
} // namespace DecalShopRules
