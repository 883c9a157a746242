#pragma once

#include <cstdint>
#include <map>
#include <string>

class CBaseFileIO;
class CStoreInterface;

// The offer details the club and starter-pack popups read of one catalogue item ("Assets/JSON/premium_items.json",
// the first element whose "ProductID" is the item's name). A read error (a required key missing, a value of the
// wrong type) is logged with the reader's name and ends the reading: what was read stays.
struct SClubOfferItemData
{
    std::string ProductId;
    std::string Description;
    std::string SubName;
    // The store's localised price when it has one, else the catalogue's "Cost".
    std::string Cost;
    std::int32_t TimeLimit = 0;
};

struct SOfferItemData
{
    std::string ProductId;
    // "Description" filled with (price, symbol, cost), or "Alt_Description" with (symbol, cost).
    std::string Description;
    std::string SubName;
    std::int32_t TimeLimit = 0;
    std::string Cost;
};

namespace OfferItemDetails
{
// "Description" (required), "SubName", "TimeLimit", "Cost" (required).
SClubOfferItemData ReadClubOffer(CBaseFileIO *fileIO, CStoreInterface *store, const std::string &itemName);
// "Description" or "Alt_Description", "SubName", "TimeLimit", "Cost" (required), "Value" prices by currency.
SOfferItemData ReadOffer(CBaseFileIO *fileIO, CStoreInterface *store, const std::string &itemName);
// The store's localised price of a product-table item; empty when the store does not know it.
std::string StorePrice(CStoreInterface *store, const std::string &itemName);
} // namespace OfferItemDetails
