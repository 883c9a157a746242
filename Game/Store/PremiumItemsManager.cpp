/*
 * Turns the store's JSON catalogue into item records, hands the products built from them to the
 * store interface, and answers questions about price, availability and sales. Load or LoadDocument
 * comes first: ReadItems fills m_Items, then RegisterProducts looks those items up, adds tower
 * unlocks the catalogue lacks and passes the list to the store. UpdateFromSKUData separately takes
 * server settings, which lookups lay over the catalogue without changing it. The sale queries read
 * the active special events at the time given by the source from SetEventSource. The store and
 * event objects are held by plain pointer and must outlive their use here.
 */
#include "Game/Store/PremiumItemsManager.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TypeNames.h"
#include "Game/Store/ProductCatalogue.h"
#include "IAP/StoreInterface.h"
#include "IO/File/BaseFileIO.h"
#include "Loc/LocFormat.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/md5wrapper.h"
#include "Utilities/FlagStringConvertor/FlagStringConvertor.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <stdexcept>

namespace StoreItemTags
{
namespace
{
// The position decides the bit, so a name inserted in the middle would shift the bit of each name
// after it. "ALL" is an ordinary entry with a bit of its own, not a mask of the others.
const char *const kTagNames[] = {"",        "AD",      "IAP",   "CLUB",     "MEDALLIONS", "ENERGY", "TOGGLE",
                                 "INVENTORY", "TOWER", "ZORB",  "SPECIAL",  "CLAN",       "PACK",   "COSMETIC",
                                 "SKIN",    "CHAT",    "DECAL", "PROFILE",  "POWERS",     "ALL"};
}

// Gives the flag for one tag, matched exactly and with case. "AD" at index 1 gives 1, "IAP" gives
// 2 and "CLUB" gives 4. An unknown name gives 0, which changes nothing when it is ORed into a set
// of tags.
std::uint64_t Bit(const std::string &name)
{
    // Index 0 is the empty name and is skipped, so an empty tag has no bit and the shift below
    // never goes negative.
    for (std::size_t index = 1; index < std::size(kTagNames); ++index)
    {
        if (name == kTagNames[index])
            return 1ull << (index - 1);
    }
    return 0;
}
} // namespace StoreItemTags

namespace PremiumItemsCatalogue
{
constexpr const char *kClubStarterPack = "ClubStarterPack";
// These two name catalogue entries whose CostInCents becomes the price of tower unlocks that have
// no entry of their own.
constexpr const char *kFullUnlockDefault = "FullTowerUnlockCostDefault";
constexpr const char *kPartUnlockDefault = "PartTowerUnlockCostDefault";
constexpr const char *kMedallions = "Medallions";
constexpr const char *kConvertEnergy = "ConvertEnergy";

// A whole decimal number and nothing else.
std::optional<std::uint32_t> ReadWhole(const std::string &text)
{
    std::uint32_t value = 0;
    const char *end = text.data() + text.size();
    // from_chars takes no leading space or sign for an unsigned value and stops at the first
    // character that is no digit. So "250" is read, "1,000" fails because it stops at the comma,
    // and 4294967296 fails as out of range.
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

// The description's placeholders filled as data; a text that does not fit its arguments stays as it is.
void FillDescription(SItemCostData &item, bool alternative, const std::string &symbol)
{
    // The order of the arguments is what the catalogue texts rely on: price, symbol, cost for
    // "Description", but symbol, cost for "Alt_Description". Changing it would put the wrong
    // values into existing texts.
    std::vector<LocFormat::SArgument> args;
    if (!alternative)
        args.emplace_back(item.Price);
    args.emplace_back(symbol);
    args.emplace_back(item.Cost);
    if (!LocFormat::FitsArguments(item.Description, args))
    {
        QX_PRINT("Store item %s: its description does not take the price arguments; shown as written",
                 item.ProductID.c_str());
        return;
    }
    item.Description = LocFormat::FormatArguments(item.Description, args);
}

// The result refers into the element, so the element must stay alive while a reader points at it.
// The key serves only the error text.
const json_spirit::mObject &AsObject(const json_spirit::mValue &element, const char *key)
{
    if (element.type() != json_spirit::obj_type)
        throw std::runtime_error(std::string("an element of \"") + key + "\" is not an object");
    return element.get_obj();
}

// The strings of an array, in order; anything else in it is a reading error.
std::vector<std::string> ReadStrings(const json_spirit::mArray &array, const char *key)
{
    std::vector<std::string> strings;
    for (const json_spirit::mValue &element : array)
    {
        if (element.type() != json_spirit::str_type)
            throw std::runtime_error(std::string("an element of \"") + key + "\" is not a string");
        strings.push_back(element.get_str());
    }
    return strings;
}

bool Contains(const std::vector<std::string> &list, const std::string &id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// One entry of "Items"; throws on a key of the wrong type. alternative: the description came from
// "Alt_Description".
SItemCostData ReadItem(const json_spirit::mValue &element, bool &alternative,
                       std::map<std::string, std::string> &prices)
{
    JSON_PropertyReader reader;
    reader.properties = &AsObject(element, "Items");
    SItemCostData item;
    reader.TryRead("Name", item.Name);
    reader.TryRead("Tagline", item.Tagline);
    // The caller needs to know which text was read, because the two kinds take different
    // arguments. "Alt_Description" is tried only when "Description" is absent.
    alternative = false;
    if (!reader.TryRead("Description", item.Description))
        alternative = reader.TryRead("Alt_Description", item.Description);
    reader.TryRead("Icon", item.Icon);
    reader.TryRead("Cost", item.Cost);
    reader.TryRead("CostInCents", item.CostInCents);
    reader.TryRead("UpgradeableValue", item.UpgradeableValue);
    reader.TryRead("Receive", item.Receive);
    reader.TryRead("CostType", item.CostType);
    reader.TryRead("UnlockType", item.UnlockType);
    reader.TryRead("TowerType", item.TowerType);
    reader.TryRead("ProductID", item.ProductID);
    reader.TryRead("PurchaseType", item.PurchaseType);
    reader.TryRead("PurchaseLimit", item.PurchaseLimit);
    reader.TryRead("IsLimitedEdition", item.IsLimitedEdition);
    reader.TryRead("CheckSKUForEnable", item.CheckSKUForEnable);
    reader.TryRead("TimeLimit", item.TimeLimit);
    reader.TryRead("VornCore", item.VornCore);
    reader.TryRead("HideIfPurchased", item.HideIfPurchased);
    reader.TryRead("RequireGuild", item.RequireGuild);
    reader.TryRead("OverridenByItem", item.OverridenByItem);
    reader.TryRead("ShowInShop", item.ShowInShop);
    reader.TryRead("Order", item.Order);
    reader.TryRead("DescriptionOffsetY", item.DescriptionOffsetY);
    // Three sources in rising priority: the item's own ProductID, then SaleForOriginalItem, then
    // an explicit "ProfilePurchaseID". A sale item "B" with SaleForOriginalItem "A" and no
    // explicit id is therefore recorded as a purchase of "A".
    item.ProfilePurchaseID = item.ProductID;
    reader.TryRead("SaleForOriginalItem", item.SaleForOriginalItem);
    if (!reader.TryRead("ProfilePurchaseID", item.ProfilePurchaseID) && !item.SaleForOriginalItem.empty())
        item.ProfilePurchaseID = item.SaleForOriginalItem;
    json_spirit::mArray array;
    if (reader.TryRead("Tags", array))
    {
        for (const std::string &tag : ReadStrings(array, "Tags"))
            item.Tags |= StoreItemTags::Bit(tag);
    }
    // The caller reuses one map for the whole catalogue. Without this, an item with no "Value"
    // would take over the prices of the item before it.
    prices.clear();
    if (reader.TryRead("Value", array))
    {
        for (const json_spirit::mValue &value : array)
        {
            JSON_PropertyReader price;
            price.properties = &AsObject(value, "Value");
            std::string currency;
            std::string text;
            price.Read("Currency", currency);
            price.Read("Price", text);
            // A currency listed twice keeps its last price.
            prices[currency] = text;
        }
    }
    return item;
}

// A price or amount that would make the item free: a medallion cost or a receive amount that is no number.
bool IsSellable(const SItemCostData &item)
{
    // An empty cost counts as no number too, so a medallion item must state one. An empty Receive
    // is accepted except for ConvertEnergy, which has to say how much it gives.
    if (item.CostType == kMedallions && !ReadWhole(item.Cost))
        return false;
    if (!item.Receive.empty() && !ReadWhole(item.Receive))
        return false;
    return !(item.ProductID == kConvertEnergy && item.Receive.empty());
}
} // namespace PremiumItemsCatalogue

CPremiumItemsManager::CPremiumItemsManager() = default;

CPremiumItemsManager::~CPremiumItemsManager() = default;

// A missing file access or unreadable catalogue still ends in a defined state: the old items are
// gone, the new store is kept, and RegisterProducts still adds the tower unlocks, with no default
// price.
void CPremiumItemsManager::Load(CBaseFileIO *fileIO, CStoreInterface *store)
{
    json_spirit::mValue document;
    std::string failure = "no file access";
    if (fileIO != nullptr)
    {
        CJSONWrapper wrapper(fileIO);
        wrapper.quietFailures = true;
        document = wrapper.ReadValue(kCatalogueFile, fileIO->m_assetPolicy);
        // An empty lastFailure here means the wrapper reported no error, so if the type check
        // below fails, the reason must be the kind of the top-level value.
        failure = wrapper.lastFailure.empty() ? "not a JSON object" : wrapper.lastFailure;
    }
    if (document.type() == json_spirit::obj_type)
    {
        LoadDocument(document, store);
        return;
    }
    QX_PRINT("Failed to parse store data: %s", failure.c_str());
    m_Store = store;
    ClearCatalogue();
    RegisterProducts();
}

void CPremiumItemsManager::LoadDocument(const json_spirit::mValue &document, CStoreInterface *store)
{
    // Set before reading, because ReadItems already asks the store for currency records.
    m_Store = store;
    ReadItems(document);
    RegisterProducts();
}

// Drops only what a catalogue load fills. The server's lists, overrides and digest stay, so they
// go on applying to the next catalogue.
void CPremiumItemsManager::ClearCatalogue()
{
    // A second load replaces the catalogue.
    m_Items.clear();
    m_RefusedItems.clear();
    m_FullUnlockDefaultCents = 0;
    m_PartUnlockDefaultCents = 0;
}

// Reads the items in file order. A malformed element ends the reading, but the items before it
// stay in the catalogue because each is added as soon as it is complete.
void CPremiumItemsManager::ReadItems(const json_spirit::mValue &document)
{
    using namespace PremiumItemsCatalogue;
    ClearCatalogue();
    try
    {
        if (document.type() != json_spirit::obj_type)
            throw std::runtime_error("not a JSON object");
        JSON_PropertyReader top;
        top.properties = &document.get_obj();
        json_spirit::mArray items;
        top.Read("Items", items);
        std::map<std::string, std::string> prices;
        for (const json_spirit::mValue &element : items)
        {
            bool alternative = false;
            SItemCostData item = ReadItem(element, alternative, prices);
            // This pack never enters m_Items, so looking it up by this id finds nothing.
            if (item.ProductID == kClubStarterPack)
                continue;
            // The product table maps the catalogue's generic name to the store's id. An item
            // without a row keeps its own ProductID in both fields and gets no store record here,
            // hence no local currency.
            const ProductCatalogue::SProductRow *row = ProductCatalogue::FindProductByGenericName(item.ProductID);
            item.StoreProductID = row != nullptr ? row->productId : item.ProductID;
            const std::optional<SProductInfo> record =
                row != nullptr && m_Store != nullptr ? m_Store->FindProductInfo(row->productId) : std::nullopt;
            if (!prices.empty())
            {
                // The price in the player's currency wins over "Default". With Default "4.99" and
                // EUR "5.49", a record in EUR gives "5.49"; without a record, or with a currency
                // not listed, it is "4.99". With neither, the price is empty.
                const auto fallback = prices.find("Default");
                item.Price = fallback != prices.end() ? fallback->second : std::string();
                std::string symbol;
                if (record)
                {
                    symbol = CStoreInterface::GetCurrencySymbol(record->currencyCode);
                    if (const auto local = prices.find(record->currencyCode); local != prices.end())
                        item.Price = local->second;
                }
                // A cost that already starts with the symbol would show it twice: for "$4.99" and
                // "$" the symbol argument becomes empty. An empty or shorter cost simply does not
                // match.
                if (!symbol.empty() && item.Cost.compare(0, symbol.size(), symbol) == 0)
                    symbol.clear();
                if (!item.Description.empty())
                    FillDescription(item, alternative, symbol);
            }
            // A refused item is still added to m_Items below, so lookups find it and do not
            // assert. It is IsDisabled that reports it as not available.
            if (!IsSellable(item))
            {
                QX_PRINT("Store item %s is not for sale: its cost \"%s\" or amount \"%s\" is not a whole number",
                         item.ProductID.c_str(), item.Cost.c_str(), item.Receive.c_str());
                m_RefusedItems.push_back(item.ProductID);
            }
            if (item.ProductID == kFullUnlockDefault)
                m_FullUnlockDefaultCents = item.CostInCents;
            else if (item.ProductID == kPartUnlockDefault)
                m_PartUnlockDefaultCents = item.CostInCents;
            m_Items.push_back(std::move(item));
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Failed to parse store data: %s", error.what());
    }
}

// Must follow the reading of the items, since it uses their entries and the two default prices. It
// also appends to m_Items; a repeated run adds no second copy, because HasProduct then finds the
// first.
void CPremiumItemsManager::RegisterProducts()
{
    std::vector<SProductInfo> products;
    const auto add = [&products](const std::string &id, const SItemCostData &item, const std::string &title,
                                 bool consumable) {
        SProductInfo product;
        product.genericId = id;
        product.platformId = id;
        product.title = title;
        product.consumable = consumable;
        product.price = item.Cost;
        product.priceInCents = item.CostInCents;
        products.push_back(std::move(product));
    };
    for (const ProductCatalogue::SProductRow &row : ProductCatalogue::Products())
    {
        // Checked first because GetItemCostDataByProductId asserts on an unknown id.
        if (!HasProduct(row.productId))
        {
            QX_PRINT("Missing IAP from cost list: %s", row.productId);
            continue;
        }
        const SItemCostData item = GetItemCostDataByProductId(row.productId, true);
        add(row.productId, item, item.Name, row.consumable);
    }
    const CFlagStringConvertor &towers = TypeNames::Towers();
    for (const ProductCatalogue::STowerUnlockRow &row : ProductCatalogue::TowerUnlocks())
    {
        const std::string displayName = towers.FlagToString(FlagNames::kTowerTable_TowerDisplayName, row.towerType);
        const auto unlock = [&](const char *id, bool full) {
            SItemCostData item;
            if (HasProduct(id))
            {
                item = GetItemCostDataByProductId(id, true);
            }
            else
            {
                // The id goes into each id field, so that later lookups by catalogue id or by
                // store id both find this made-up item.
                item.ProductID = id;
                item.StoreProductID = id;
                item.ProfilePurchaseID = id;
                // 999 cents become the cost "9.99" and 1005 become "10.05", the padding keeping
                // the zero. A default of 0 leaves the cost text empty.
                item.CostInCents = full ? m_FullUnlockDefaultCents : m_PartUnlockDefaultCents;
                // The default's price as the store shows it, so the premium button names what it costs.
                if (item.CostInCents > 0)
                    item.Cost = StringHelper::Format("%d.%02d", item.CostInCents / 100, item.CostInCents % 100);
                // Kept in the catalogue as well as sent to the store, so the shop can look the
                // unlock up afterwards by its id.
                m_Items.push_back(item);
            }
            const std::string title = full ? StringHelper::Format("%s Tower Unlock", displayName.c_str())
                                           : StringHelper::Format("%s Tiers 3&4", displayName.c_str());
            add(id, item, title, false);
        };
        if (row.fullUnlock != nullptr)
            unlock(row.fullUnlock, true);
        // A tower may use one id for both unlocks. It is then registered once, as the full unlock.
        // The std::string makes this a comparison of text rather than of addresses.
        if (row.tiersUnlock != nullptr &&
            (row.fullUnlock == nullptr || std::string(row.tiersUnlock) != row.fullUnlock))
            unlock(row.tiersUnlock, false);
    }
    // With no products the store is not called and keeps the list it had.
    if (m_Store != nullptr && !products.empty())
        m_Store->SetProducts(std::move(products));
}

// Accepts either the store's id or the catalogue's id; the first match in catalogue order wins. An
// empty id is refused because it would match an item that has no ProductID. The pointer leads into
// m_Items, so it must not be kept across a load or a RegisterProducts call.
const SItemCostData *CPremiumItemsManager::FindItem(const std::string &productId) const
{
    if (productId.empty())
        return nullptr;
    const auto found = std::find_if(m_Items.begin(), m_Items.end(), [&productId](const SItemCostData &item) {
        return item.StoreProductID == productId || item.ProductID == productId;
    });
    return found != m_Items.end() ? &*found : nullptr;
}

bool CPremiumItemsManager::HasProduct(const std::string &productId) const
{
    return FindItem(productId) != nullptr;
}

// Returns a copy, so overrides never reach the stored catalogue and can be worked out anew on each
// call. An unknown id asserts and yields the empty item.
SItemCostData CPremiumItemsManager::GetItemCostDataByProductId(const std::string &productId,
                                                               bool applyOverrides) const
{
    const SItemCostData *found = FindItem(productId);
    if (found == nullptr)
    {
        QXAssert(false, StringHelper::Format("Invalid product id specified: %s", productId.c_str()).c_str());
        return m_EmptyItem;
    }
    SItemCostData item = *found;
    const std::optional<SProductInfo> record =
        applyOverrides && m_Store != nullptr ? m_Store->FindProductInfo(item.StoreProductID) : std::nullopt;
    // Without a store record the item goes back as the catalogue has it: the cost, receive and
    // order overrides below are reached only with one.
    if (!record)
        return item;
    // Overrides are keyed by the catalogue's ProductID, even when the caller asked with the
    // store's id.
    const auto cost = m_CostOverrides.find(item.ProductID);
    // A CostType marks a cost that is a plain number, which an override may replace: "250" with an
    // override of 200 becomes "200". Without a CostType the store's own price text is shown,
    // unless it is empty.
    if (!item.CostType.empty())
    {
        // A cost that is no number stays as written (such items are refused at load).
        if (const std::optional<std::uint32_t> n = PremiumItemsCatalogue::ReadWhole(item.Cost))
            item.Cost = std::to_string(cost != m_CostOverrides.end() ? cost->second.cost : *n);
    }
    else if (!record->price.empty())
    {
        item.Cost = record->price;
    }
    // One override entry holds both numbers, so an entry made for the cost also replaces the
    // amount received.
    if (!item.Receive.empty())
    {
        if (const std::optional<std::uint32_t> n = PremiumItemsCatalogue::ReadWhole(item.Receive))
            item.Receive = std::to_string(cost != m_CostOverrides.end() ? cost->second.receive : *n);
    }
    if (const auto order = m_PriorityOverrides.find(item.ProductID); order != m_PriorityOverrides.end())
        item.Order = order->second;
    return item;
}

bool CPremiumItemsManager::IsValidItem(const SItemCostData *item) const
{
    return item != &m_EmptyItem;
}

// Looks up exactly the id given, so pass the catalogue's ProductID, the key
// GetItemCostDataByProductId uses. The fallback is returned when there is no entry.
std::uint32_t CPremiumItemsManager::GetCostOverride(const std::string &productId, std::uint32_t fallback) const
{
    const auto found = m_CostOverrides.find(productId);
    return found != m_CostOverrides.end() ? found->second.cost : fallback;
}

std::uint32_t CPremiumItemsManager::GetReceiveOverride(const std::string &productId, std::uint32_t fallback) const
{
    const auto found = m_CostOverrides.find(productId);
    return found != m_CostOverrides.end() ? found->second.receive : fallback;
}

// The id goes to the store unchanged, with no lookup in the catalogue. No store or no record gives
// an empty symbol.
std::string CPremiumItemsManager::GetProductCurrencySymbol(const std::string &productId) const
{
    const std::optional<SProductInfo> record = m_Store != nullptr ? m_Store->FindProductInfo(productId) : std::nullopt;
    return record ? CStoreInterface::GetCurrencySymbol(record->currencyCode) : std::string();
}

// Read whole into these before anything of the manager changes.
struct CPremiumItemsManager::SServerLists
{
    // The two plain lists and the optional members treat a missing key differently: without
    // "limitedTimeItems" or "disabledItems" the manager's list becomes empty, while a missing
    // optional setting leaves the earlier value in force.
    std::vector<std::string> limitedTimeItems;
    std::vector<std::string> disabledItems;
    std::optional<std::map<std::string, std::int32_t>> priorityOverrides;
    std::optional<std::map<std::string, std::vector<std::string>>> landingItems;
    std::optional<float> xpMult;
    std::optional<bool> reviewMode;
};

// Works in two phases: everything is read into local lists first, and the manager changes only
// when the whole of it was readable. Settings equal to the last ones applied are skipped by their
// digest.
void CPremiumItemsManager::UpdateFromSKUData(json_spirit::mObject shopSettings)
{
    using namespace PremiumItemsCatalogue;
    // json_spirit's objects keep their keys sorted, so the compact text of equal settings is the same.
    md5wrapper md5;
    const std::string digest = md5.HashString(json_spirit::write(json_spirit::mValue(shopSettings)));
    if (digest == m_SKUDataHash)
        return;
    SServerLists lists;
    try
    {
        JSON_PropertyReader reader;
        reader.properties = &shopSettings;
        json_spirit::mArray array;
        if (reader.TryRead("limitedTimeItems", array))
            lists.limitedTimeItems = ReadStrings(array, "limitedTimeItems");
        if (reader.TryRead("disabledItems", array))
            lists.disabledItems = ReadStrings(array, "disabledItems");
        if (reader.TryRead("priorityOverride", array))
        {
            // Created even for an empty array, so that a present but empty list clears the earlier
            // overrides, unlike an absent one.
            lists.priorityOverrides.emplace();
            for (const json_spirit::mValue &element : array)
            {
                JSON_PropertyReader entry;
                entry.properties = &AsObject(element, "priorityOverride");
                std::string product;
                std::int32_t order = 0;
                // An entry lacking either key is skipped without failing the rest. A product
                // listed twice keeps its last order.
                if (entry.TryRead("product", product) && entry.TryRead("order", order))
                    (*lists.priorityOverrides)[product] = order;
            }
        }
        if (reader.TryRead("landingItems", array))
        {
            lists.landingItems.emplace();
            for (const json_spirit::mValue &element : array)
            {
                JSON_PropertyReader entry;
                entry.properties = &AsObject(element, "landingItems");
                std::string category;
                json_spirit::mArray products;
                if (!entry.TryRead("category", category) || !entry.TryRead("products", products))
                    continue;
                // A category that appears twice gets its products joined: ["a"] and then ["b"]
                // give "a", "b" in that order.
                std::vector<std::string> &list = (*lists.landingItems)[category];
                for (std::string &product : ReadStrings(products, "products"))
                    list.push_back(std::move(product));
            }
        }
        float xpMult = 0.0f;
        if (reader.TryRead("xp_mult_additional_purchase_mult", xpMult))
            lists.xpMult = xpMult;
        bool reviewMode = false;
        if (reader.TryRead("review_mode", reviewMode))
            lists.reviewMode = reviewMode;
    }
    catch (const std::exception &error)
    {
        // Nothing applied and the digest not stored: the same settings are read again when they next arrive.
        QX_PRINT("Failed to parse store SKU data: %s", error.what());
        return;
    }
    m_LimitedTimeItems = std::move(lists.limitedTimeItems);
    m_DisabledItems = std::move(lists.disabledItems);
    // The new map replaces the old one whole; overrides missing from it are gone, not merged.
    if (lists.priorityOverrides)
        m_PriorityOverrides = std::move(*lists.priorityOverrides);
    if (lists.landingItems)
        m_LandingItems = std::move(*lists.landingItems);
    if (lists.xpMult)
        m_XpMultAdditionalPurchaseMult = *lists.xpMult;
    if (lists.reviewMode)
        m_ReviewMode = *lists.reviewMode;
    // Stored last, so the digest stands only for settings that were really applied.
    m_SKUDataHash = digest;
}

// Joins the server's list with the items refused at load. The refused ones are recorded under
// their catalogue ProductID, so that is the id to ask with.
bool CPremiumItemsManager::IsDisabled(const std::string &productId) const
{
    return PremiumItemsCatalogue::Contains(m_DisabledItems, productId) ||
           PremiumItemsCatalogue::Contains(m_RefusedItems, productId);
}

// A null events pointer makes the queries use CSpecialEvents::Instance() instead, and an empty
// time function makes them ask for the events active at time 0.
void CPremiumItemsManager::SetEventSource(const CSpecialEvents *events, std::function<std::int64_t()> serverTimeMS)
{
    m_Events = events;
    m_ServerTimeMS = std::move(serverTimeMS);
}

// Returns the end of the first matching event. The found flag is needed because 0 is returned both
// for no event and for an event whose end is 0 or less.
std::uint64_t CPremiumItemsManager::EventEnd(const char *type, const std::string &productId, bool &found) const
{
    found = false;
    const CSpecialEvents *events = m_Events != nullptr ? m_Events : CSpecialEvents::Instance();
    if (events == nullptr)
        return 0;
    const std::int64_t now = m_ServerTimeMS ? m_ServerTimeMS() : 0;
    for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(type, now))
    {
        const auto *sale = dynamic_cast<const CVornSpecialEvents::StoreItemIAPSaleEvent *>(event);
        if (sale != nullptr && sale->storeID == productId)
        {
            found = true;
            // Clamped before the cast, since a negative end would turn into a huge unsigned time:
            // -1 would become 18446744073709551615.
            return static_cast<std::uint64_t>(std::max<std::int64_t>(sale->end, 0));
        }
    }
    return 0;
}

// The server's list is enough by itself; the events are asked only when the item is not on it.
bool CPremiumItemsManager::IsLimitedTimeItem(const std::string &productId) const
{
    if (PremiumItemsCatalogue::Contains(m_LimitedTimeItems, productId))
        return true;
    bool found = false;
    EventEnd(CVornSpecialEvents::LimitedTimeStoreItemEvent::kType, productId, found);
    return found;
}

// Only events carry an end, so an item that is limited through the server's list alone gives 0
// here although IsLimitedTimeItem is true.
std::uint64_t CPremiumItemsManager::GetLimitedTimeItemEnd(const std::string &productId) const
{
    bool found = false;
    return EventEnd(CVornSpecialEvents::LimitedTimeStoreItemEvent::kType, productId, found);
}

bool CPremiumItemsManager::IsOnIAPSale(const std::string &productId) const
{
    bool found = false;
    EventEnd(CVornSpecialEvents::StoreItemIAPSaleEvent::kType, productId, found);
    return found;
}

std::uint64_t CPremiumItemsManager::GetIAPSaleEnd(const std::string &productId) const
{
    bool found = false;
    return EventEnd(CVornSpecialEvents::StoreItemIAPSaleEvent::kType, productId, found);
}

// Differs from IsOnIAPSale in the kind of event: this one covers a set of products at once, while
// the other names a single store item. Either can be true without the other.
bool CPremiumItemsManager::IsInIAPSaleEvent(const std::string &productId) const
{
    const CSpecialEvents *events = m_Events != nullptr ? m_Events : CSpecialEvents::Instance();
    if (events == nullptr)
        return false;
    const std::int64_t now = m_ServerTimeMS ? m_ServerTimeMS() : 0;
    for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(CVornSpecialEvents::IAPSaleEvent::kType, now))
    {
        const auto *sale = dynamic_cast<const CVornSpecialEvents::IAPSaleEvent *>(event);
        if (sale != nullptr && sale->productIDs.count(productId) != 0)
            return true;
    }
    return false;
}

// Gives a copy in the server's order, so it stays valid when new settings arrive. An unknown
// category gives an empty list.
std::vector<std::string> CPremiumItemsManager::GetProductsForCategory(const std::string &category) const
{
    const auto found = m_LandingItems.find(category);
    return found != m_LandingItems.end() ? found->second : std::vector<std::string>();
}
