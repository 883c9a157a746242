#include "Game/Managers/PremiumItemsManager.h"

#include "IO/File/BaseFileIO.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

CPremiumItemsManager::~CPremiumItemsManager() = default;

void CPremiumItemsManager::Load(CBaseFileIO *fileIO)
{
    m_Items.clear();
    if (fileIO == nullptr)
        return;
    try
    {
        CJSONWrapper wrapper(fileIO);
        wrapper.quietFailures = true;
        const json_spirit::mValue document = wrapper.ReadValue(kCatalogueFile, fileIO->m_assetPolicy);
        if (document.type() != json_spirit::obj_type)
            throw std::runtime_error(wrapper.lastFailure.empty() ? "not a JSON object" : wrapper.lastFailure);
        JSON_PropertyReader top;
        top.properties = &document.get_obj();
        json_spirit::mArray items;
        top.Read("Items", items);
        for (const json_spirit::mValue &element : items)
        {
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
    return !productId.empty() && std::any_of(m_Items.begin(), m_Items.end(), [&productId](const SItemCostData &item) {
               return item.ProductID == productId;
           });
}

SItemCostData CPremiumItemsManager::GetItemCostDataByProductId(const std::string &productId, bool report) const
{
    for (const SItemCostData &item : m_Items)
    {
        if (!productId.empty() && item.ProductID == productId)
            return item;
    }
    if (report)
        QX_PRINT("Invalid product id specified: %s", productId.c_str());
    return {};
}
