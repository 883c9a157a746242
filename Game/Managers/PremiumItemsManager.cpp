/*
 * Keeps the store's catalogue and the settings laid over it. Load fills the item list from the
 * catalogue file, UpdateFromSKUData fills the disabled, limited-time, priority and landing lists
 * from a settings object, and the queries search one or the other. The two sides do not check each
 * other, so a product id in the settings need not be in the catalogue. Parsing errors are logged
 * and not passed to the caller.
 */
#include "Game/Managers/PremiumItemsManager.h"

#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Checksum/md5wrapper.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

CPremiumItemsManager::~CPremiumItemsManager() = default;

void CPremiumItemsManager::Load(CBaseFileIO *fileIO)
{
    // Cleared first, so a null file or an unreadable catalogue leaves no items rather than the old
    // ones.
    m_Items.clear();
    if (fileIO == nullptr)
        return;
    try
    {
        CJSONWrapper wrapper(fileIO);
        wrapper.quietFailures = true;
        const json_spirit::mValue document = wrapper.ReadValue(kCatalogueFile, fileIO->m_assetPolicy);
        // A failed read also arrives here as a value that is not an object; lastFailure then holds
        // the reason, and the throw sends it to the one log line below.
        if (document.type() != json_spirit::obj_type)
            throw std::runtime_error(wrapper.lastFailure.empty() ? "not a JSON object" : wrapper.lastFailure);
        JSON_PropertyReader top;
        top.properties = &document.get_obj();
        json_spirit::mArray items;
        top.Read("Items", items);
        for (const json_spirit::mValue &element : items)
        {
            // A bad entry ends the loop but keeps the items before it: from [a, b, 7, c], a and b
            // stay and c is not reached.
            if (element.type() != json_spirit::obj_type)
                throw std::runtime_error("an entry of \"Items\" is not an object");
            JSON_PropertyReader reader;
            reader.properties = &element.get_obj();
            SItemCostData item;
            reader.TryRead("Name", item.Name);
            if (!reader.TryRead("Description", item.Description))
                reader.TryRead("Alt_Description", item.Description);
            reader.TryRead("Icon", item.Icon);
            reader.TryRead("Cost", item.Cost);
            reader.TryRead("CostInCents", item.CostInCents);
            reader.TryRead("CostType", item.CostType);
            reader.TryRead("UnlockType", item.UnlockType);
            reader.TryRead("TowerType", item.TowerType);
            reader.TryRead("ProductID", item.ProductID);
            reader.TryRead("PurchaseType", item.PurchaseType);
            reader.TryRead("PurchaseLimit", item.PurchaseLimit);
            reader.TryRead("ProfilePurchaseID", item.ProfilePurchaseID);
            // This product is left out of the list, so HasItem answers false for it.
            if (item.ProductID == "ClubStarterPack")
                continue;
            m_Items.push_back(std::move(item));
        }
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Failed to parse store data: %s", error.what());
    }
}

bool CPremiumItemsManager::HasItem(const std::string &productId) const
{
    // An empty id is refused outright, as items read without a "ProductID" have an empty one and
    // would match.
    return !productId.empty() && std::any_of(m_Items.begin(), m_Items.end(), [&productId](const SItemCostData &item) {
               return item.ProductID == productId;
           });
}

SItemCostData CPremiumItemsManager::GetItemCostDataByProductId(const std::string &productId, bool report) const
{
    // The first match wins if an id occurs twice; the caller gets a copy, or a default record when
    // nothing matches.
    for (const SItemCostData &item : m_Items)
    {
        if (!productId.empty() && item.ProductID == productId)
            return item;
    }
    if (report)
        QX_PRINT("Invalid product id specified: %s", productId.c_str());
    return {};
}

namespace PremiumItemsSKU
{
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

// The reference points into the element, so the array must stay unchanged while a reader uses it.
const json_spirit::mObject &AsObject(const json_spirit::mValue &element, const char *key)
{
    if (element.type() != json_spirit::obj_type)
        throw std::runtime_error(std::string("an element of \"") + key + "\" is not an object");
    return element.get_obj();
}

bool Contains(const std::vector<std::string> &list, const std::string &id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}
} // namespace PremiumItemsSKU

void CPremiumItemsManager::UpdateFromSKUData(json_spirit::mObject shopSettings)
{
    using namespace PremiumItemsSKU;
    // The settings are compared by a digest of their text, so an unchanged object is not parsed
    // again. An mObject is sorted by key, so key order in the source makes no difference.
    md5wrapper md5;
    const std::string digest = md5.HashString(json_spirit::write(json_spirit::mValue(shopSettings)));
    if (digest == m_SKUDataHash)
        return;
    // These two lists are emptied even when their keys are absent, while the overrides, landing
    // items and single values below keep their earlier contents unless their key is given.
    m_LimitedTimeItems.clear();
    m_DisabledItems.clear();
    try
    {
        JSON_PropertyReader reader;
        reader.properties = &shopSettings;
        json_spirit::mArray array;
        if (reader.TryRead("limitedTimeItems", array))
            m_LimitedTimeItems = ReadStrings(array, "limitedTimeItems");
        if (reader.TryRead("disabledItems", array))
            m_DisabledItems = ReadStrings(array, "disabledItems");
        if (reader.TryRead("priorityOverride", array))
        {
            m_PriorityOverrides.clear();
            for (const json_spirit::mValue &element : array)
            {
                JSON_PropertyReader entry;
                entry.properties = &AsObject(element, "priorityOverride");
                std::string product;
                std::int32_t order = 0;
                // An entry missing either key is passed over; if a product occurs twice, the later
                // order stands.
                if (entry.TryRead("product", product) && entry.TryRead("order", order))
                    m_PriorityOverrides[product] = order;
            }
        }
        if (reader.TryRead("landingItems", array))
        {
            m_LandingItems.clear();
            for (const json_spirit::mValue &element : array)
            {
                JSON_PropertyReader entry;
                entry.properties = &AsObject(element, "landingItems");
                std::string category;
                json_spirit::mArray products;
                if (!entry.TryRead("category", category) || !entry.TryRead("products", products))
                    continue;
                // Entries that share a category are joined in order: products [a] and then [b]
                // under one category give [a, b].
                std::vector<std::string> &list = m_LandingItems[category];
                for (std::string &product : ReadStrings(products, "products"))
                    list.push_back(std::move(product));
            }
        }
        reader.TryRead("xp_mult_additional_purchase_mult", m_fXPMultAdditionalPurchaseMult);
        reader.TryRead("review_mode", m_ReviewMode);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Failed to parse store SKU data: %s", error.what());
        // What was applied no longer matches the last digest: the next object is read whatever it is.
        m_SKUDataHash.clear();
        return;
    }
    // Stored last, so that a digest stands for settings that were read to the end.
    m_SKUDataHash = digest;
}

bool CPremiumItemsManager::IsDisabled(const std::string &productId) const
{
    return PremiumItemsSKU::Contains(m_DisabledItems, productId);
}

bool CPremiumItemsManager::IsLimitedTimeItem(const std::string &productId) const
{
    return PremiumItemsSKU::Contains(m_LimitedTimeItems, productId);
}

std::vector<std::string> CPremiumItemsManager::GetProductsForCategory(const std::string &category) const
{
    const auto found = m_LandingItems.find(category);
    return found != m_LandingItems.end() ? found->second : std::vector<std::string>();
}

std::int32_t CPremiumItemsManager::GetPriorityOverride(const std::string &productId, std::int32_t fallback) const
{
    const auto found = m_PriorityOverrides.find(productId);
    return found != m_PriorityOverrides.end() ? found->second : fallback;
}
