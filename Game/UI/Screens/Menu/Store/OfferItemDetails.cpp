/*
 * Looks a product up by its "ProductID" in the JSON catalogue and turns it into an offer record,
 * with the store's price in place of the catalogue's where the store has one. FindItem parses the
 * catalogue and points a reader into it, so the document must live as long as the reader.
 * ReadOffer also picks a price by currency and fills it into the description. Standard exceptions
 * raised on the way are logged, and the offer goes back with whatever was read until then.
 */
#include "Game/UI/Screens/Menu/Store/OfferItemDetails.h"

#include "Game/Store/PremiumItemsManager.h"
#include "Game/Store/ProductCatalogue.h"
#include "IAP/StoreInterface.h"
#include "IO/File/BaseFileIO.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <exception>
#include <stdexcept>

namespace OfferItemDetailsDetail
{
// The catalogue's element of that product id; null when there is none. Throws on a malformed catalogue.
const json_spirit::mObject *FindElement(const json_spirit::mValue &document, const std::string &itemName)
{
    if (document.type() != json_spirit::obj_type)
        throw std::runtime_error("the catalogue is not a JSON object");
    JSON_PropertyReader top;
    top.properties = &document.get_obj();
    json_spirit::mArray items;
    top.Read("Items", items);
    // Walks the document's own array, not the local copy in items: the returned pointer must stay
    // valid after this function ends.
    const auto &object = document.get_obj().at("Items").get_array();
    for (const json_spirit::mValue &element : object)
    {
        if (element.type() != json_spirit::obj_type)
            throw std::runtime_error("an element of \"Items\" is not an object");
        JSON_PropertyReader reader;
        reader.properties = &element.get_obj();
        std::string productId;
        reader.Read("ProductID", productId);
        // The first match wins. A malformed element before it throws, while one after it is never
        // reached.
        if (productId == itemName)
            return &element.get_obj();
    }
    return nullptr;
}

// Reads the catalogue into document and points the reader at the item; false when there is no such item.
bool FindItem(CBaseFileIO *fileIO, const std::string &itemName, json_spirit::mValue &document, JSON_PropertyReader &reader)
{
    // Without file access the answer is the same as for an unknown item, and the document stays
    // untouched.
    if (fileIO == nullptr)
        return false;
    CJSONWrapper wrapper(fileIO);
    wrapper.quietFailures = true;
    document = wrapper.ReadValue(CPremiumItemsManager::kCatalogueFile, fileIO->m_assetPolicy);
    // The reader only borrows the element, which is why the document is the caller's variable and
    // not a local here.
    reader.properties = FindElement(document, itemName);
    return reader.properties != nullptr;
}
} // namespace OfferItemDetailsDetail
using namespace OfferItemDetailsDetail;

namespace OfferItemDetails
{
// Empty when the product table has no such row, when there is no store, or when the store does not
// know the product. Callers take an empty result as the sign to keep the catalogue's cost.
std::string StorePrice(CStoreInterface *store, const std::string &itemName)
{
    const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(itemName);
    const std::optional<SProductInfo> product =
        row != nullptr && store != nullptr ? store->FindProductInfo(row->productId) : std::nullopt;
    return product ? product->price : std::string();
}

SClubOfferItemData ReadClubOffer(CBaseFileIO *fileIO, CStoreInterface *store, const std::string &itemName)
{
    SClubOfferItemData offer;
    try
    {
        json_spirit::mValue document;
        JSON_PropertyReader reader;
        if (!FindItem(fileIO, itemName, document, reader))
            return offer;
        // Set only after the item was found, so an offer for an unknown item comes back with its
        // default ProductId.
        offer.ProductId = itemName;
        reader.Read("Description", offer.Description);
        reader.TryRead("SubName", offer.SubName);
        reader.TryRead("TimeLimit", offer.TimeLimit);
        reader.Read("Cost", offer.Cost);
        if (const std::string price = StorePrice(store, itemName); !price.empty())
            offer.Cost = price;
    }
    catch (const std::exception &error)
    {
        // The fields read before the failure stay in the offer, so a filled ProductId does not
        // prove that the rest is complete.
        QX_PRINT("SClubOfferItemData CClubJoinPopup::GetOfferItemDetails(std::string): %s", error.what());
    }
    return offer;
}

SOfferItemData ReadOffer(CBaseFileIO *fileIO, CStoreInterface *store, const std::string &itemName)
{
    SOfferItemData offer;
    try
    {
        json_spirit::mValue document;
        JSON_PropertyReader reader;
        if (!FindItem(fileIO, itemName, document, reader))
            return offer;
        offer.ProductId = itemName;
        bool alternative = false;
        // The alternative text is tried only when "Description" cannot be read. The flag matters
        // further down, because that text takes two arguments instead of three.
        if (!reader.TryRead("Description", offer.Description))
            alternative = reader.TryRead("Alt_Description", offer.Description);
        reader.TryRead("SubName", offer.SubName);
        reader.TryRead("TimeLimit", offer.TimeLimit);
        reader.Read("Cost", offer.Cost);
        std::map<std::string, std::string> prices;
        json_spirit::mArray values;
        if (reader.TryRead("Value", values))
            for (const json_spirit::mValue &value : values)
            {
                if (value.type() != json_spirit::obj_type)
                    throw std::runtime_error("an element of \"Value\" is not an object");
                JSON_PropertyReader entry;
                entry.properties = &value.get_obj();
                std::string currency;
                std::string price;
                entry.Read("Currency", currency);
                entry.Read("Price", price);
                // When a currency is listed twice, the later price replaces the earlier one.
                prices[currency] = price;
            }
        // Done before the early return below, so an offer without a "Value" list still gets the
        // store's price.
        if (const std::string price = StorePrice(store, itemName); !price.empty())
            offer.Cost = price;
        if (prices.empty())
            return offer;
        // The price listed for the store's currency goes before "Default". With Default 9.99 and
        // EUR 8.99, a store selling in EUR gives 8.99 and one selling in GBP gives 9.99; with
        // neither entry the price stays empty.
        const auto fallback = prices.find("Default");
        std::string price = fallback != prices.end() ? fallback->second : std::string();
        std::string symbol;
        // The product is looked up again because StorePrice hands back only the price text, and
        // the currency code is needed here.
        const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(offer.ProductId);
        if (const std::optional<SProductInfo> product =
                row != nullptr && store != nullptr ? store->FindProductInfo(row->productId) : std::nullopt)
        {
            symbol = CStoreInterface::GetCurrencySymbol(product->currencyCode);
            if (const auto local = prices.find(product->currencyCode); local != prices.end())
                price = local->second;
        }
        // A cost that already begins with the symbol must not get it twice: "$" before "$4.99"
        // would read "$$4.99".
        if (!symbol.empty() && offer.Cost.compare(0, symbol.size(), symbol) == 0)
            symbol.clear();
        if (offer.Description.empty())
            return offer;
        // The catalogue's text is a pattern with text placeholders only; anything else is shown as written.
        const std::vector<LocFormat::SArgument> args =
            alternative ? std::vector<LocFormat::SArgument>{symbol, offer.Cost}
                        : std::vector<LocFormat::SArgument>{price, symbol, offer.Cost};
        // Checked before formatting, so a description that does not fit its arguments is kept
        // unformatted and logged. The order of the arguments is fixed: price, symbol, cost, or
        // just symbol and cost for the alternative text.
        if (LocFormat::FitsArguments(offer.Description, args))
            offer.Description = LocFormat::FormatArguments(offer.Description, args);
        else
            QX_PRINT("Offer %s: its description does not take the price arguments", itemName.c_str());
    }
    catch (const std::exception &error)
    {
        QX_PRINT("SOfferItemData CStarterPackPopup::GetOfferItemDetails(std::string): %s", error.what());
    }
    return offer;
}
} // namespace OfferItemDetails
