// The store catalogue and the server's store settings on arbitrary text: a document either reads or ends with
// its one log line, never with an exception or a bad read, and settings that do not read change nothing.
#include "Game/Store/PremiumItemsManager.h"
#include "IAP/StoreInterface.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value))
        return 0;
    CStoreInterface store(nullptr);
    CPremiumItemsManager manager;
    manager.LoadDocument(value, &store);
    for (const SItemCostData &item : manager.GetItems())
    {
        if (!manager.HasProduct(item.ProductID) && !item.ProductID.empty())
            std::abort();
        const SItemCostData copy = manager.GetItemCostDataByProductId(item.StoreProductID, true);
        manager.IsDisabled(copy.ProductID);
        manager.GetProductCurrencySymbol(copy.StoreProductID);
    }
    if (value.type() != json_spirit::obj_type)
        return 0;
    // The same object as "shop_settings": applied whole or not at all, and the second time it changes nothing.
    const json_spirit::mObject &settings = value.get_obj();
    manager.UpdateFromSKUData(settings);
    const bool review = manager.IsReviewMode();
    const float mult = manager.GetXpMultAdditionalPurchaseMult();
    const auto landing = manager.GetProductsForCategory("BuyMoreMedallions");
    manager.UpdateFromSKUData(settings);
    if (manager.IsReviewMode() != review || manager.GetXpMultAdditionalPurchaseMult() != mult ||
        manager.GetProductsForCategory("BuyMoreMedallions") != landing)
        std::abort();
    return 0;
}
