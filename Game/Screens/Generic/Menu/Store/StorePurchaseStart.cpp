#include "Game/Screens/Generic/Menu/Store/StorePurchaseStart.h"

#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "IAP/StoreInterface.h"

namespace StorePurchase
{
bool Start(CGameSystemPointers &systems, const std::string &storeProductId, const std::string &origin,
           const std::string &bundle, const std::vector<std::string> &bundleDecals)
{
    CStoreInterface *store = systems.m_pStoreInterface;
    CPlayerProfileV1 *profile = systems.m_pProfile;
    if (store == nullptr || profile == nullptr || storeProductId.empty() ||
        store->GetStoreState() != CStoreInterface::kStateReady)
        return false;
    profile->AddAttemptedPurchase(storeProductId);
    if (!bundle.empty())
    {
        profile->SetPendingDecalBundle(bundle, bundleDecals);
        // Saved before the store is asked (at once, not at the next free second): a payment that arrives
        // after a restart still finds its bundle.
        profile->MarkDirty();
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        profile->Save(systems.m_pFileIO, nullptr);
    }
    return store->BuyProduct(storeProductId, origin, bundle.empty() ? storeProductId : bundle);
}
} // namespace StorePurchase
