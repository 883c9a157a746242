#pragma once

#include <string>
#include <vector>

class CGameSystemPointers;

namespace StorePurchase
{
// Asks the store for a real-money purchase: the attempt is recorded and the profile written at once, before the
// store is told, so the store hears of nothing the profile does not hold. itemText travels with the payment.
// Nothing is granted here: the game grants the product once the store delivers it. False (nothing asked)
// without a profile, a ready store or a product id, or when the profile could not be written; false also when
// the store refuses the request.
bool Ask(CGameSystemPointers &systems, const std::string &storeProductId, const std::string &origin,
         const std::string &itemText);
// The same for a store product, or a decal bundle: the bundle meant is saved as pending with the attempt, and
// its name travels with the payment so the grant unlocks that bundle.
bool Start(CGameSystemPointers &systems, const std::string &storeProductId, const std::string &origin,
           const std::string &bundle = std::string(), const std::vector<std::string> &bundleDecals = {});
} // namespace StorePurchase
