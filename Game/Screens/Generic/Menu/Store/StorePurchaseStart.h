#pragma once

#include <string>
#include <vector>

class CGameSystemPointers;

namespace StorePurchase
{
// Starts a real-money purchase: the attempt is recorded in the profile and, for a decal bundle, the bundle
// meant is saved as pending before the store is asked; the bundle's name then travels with the payment so the
// grant unlocks that bundle. Nothing is granted here: the game grants the product once the store delivers it.
// False when the store is not ready or refused the request.
bool Start(CGameSystemPointers &systems, const std::string &storeProductId, const std::string &origin,
           const std::string &bundle = std::string(), const std::vector<std::string> &bundleDecals = {});
} // namespace StorePurchase
