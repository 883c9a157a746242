#include "Game/UI/Screens/Menu/Store/StorePurchaseStart.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "IAP/StoreInterface.h"
#include "Platform/Shared/DebugStream.h"

namespace StorePurchase
{
namespace
{
bool Ready(CGameSystemPointers &systems, const std::string &storeProductId)
{
    CStoreInterface *store = systems.m_pStoreInterface;
    return store != nullptr && systems.m_pProfile != nullptr && !storeProductId.empty() &&
           store->GetStoreState() == CStoreInterface::kStateReady;
}

bool AskReady(CGameSystemPointers &systems, const std::string &storeProductId, const std::string &origin,
              const std::string &itemText)
{
    CPlayerProfileV1 *profile = systems.m_pProfile;
    profile->AddAttemptedPurchase(storeProductId);
    profile->MarkDirty();
    // Written now, not at the next free second.
    profile->RequestUpload(CPlayerProfileV1::kUploadNow);
    if (!profile->Save(systems.m_pFileIO, nullptr) || profile->HasLastWriteFailed())
    {
        QX_PRINT("Purchase of %s not started: the profile could not be saved", storeProductId.c_str());
        return false;
    }
    return systems.m_pStoreInterface->BuyProduct(storeProductId, origin, itemText);
}
} // namespace

bool Ask(CGameSystemPointers &systems, const std::string &storeProductId, const std::string &origin,
         const std::string &itemText)
{
    return Ready(systems, storeProductId) && AskReady(systems, storeProductId, origin, itemText);
}

bool Start(CGameSystemPointers &systems, const std::string &storeProductId, const std::string &origin,
           const std::string &bundle, const std::vector<std::string> &bundleDecals)
{
    if (!Ready(systems, storeProductId))
        return false;
    // A payment that arrives after a restart still finds its bundle.
    if (!bundle.empty())
        systems.m_pProfile->SetPendingDecalBundle(bundle, bundleDecals);
    return AskReady(systems, storeProductId, origin, bundle.empty() ? storeProductId : bundle);
}
} // namespace StorePurchase
