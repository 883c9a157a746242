#pragma once

#include <cstdint>
#include <string>

class CBasePositionableObject;
class CGameSystemPointers;
struct SItemCostData;
struct SProductInfo;

// The price text of a store item sold for real money: the store's localised price with its currency symbol
// in front when the text lacks it, or the item's own price text when the store does not know the product or
// gives no price text.
std::string GetProductPriceText(const SItemCostData *item, CGameSystemPointers *pointers);
// The store's localised price of a product with its currency symbol in front when the text lacks it; empty
// when the store gives no price text.
std::string GetProductPriceText(const SProductInfo &product);

// An amount with the icon of the value-display type and, when the item now gives more than it used to, the
// former amount struck through 14 units above it. The caller puts the new object into its tree.
CBasePositionableObject *CreateAmountDisplay(std::int32_t type, std::int64_t formerAmount, std::int64_t amount,
                                             CGameSystemPointers *pointers, bool large);
