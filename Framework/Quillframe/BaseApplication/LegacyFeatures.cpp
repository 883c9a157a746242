/*
 * Keeps the networking switches and lets a setter write its own only while they are unlocked: each
 * setter asks LockCheck first and leaves the old value in place when the answer is false.
 */
#include "BaseApplication/LegacyFeatures.h"

#include "Platform/Shared/Assert.h"

bool LegacyFeatures::s_useLegacyNetworking = false;
bool LegacyFeatures::s_useTransitionalNetworking = false;
bool LegacyFeatures::s_useLegacyScreenBroadcasts = false;
bool LegacyFeatures::s_useQXMultiProtocol = false;
bool LegacyFeatures::s_locked = false;

bool LegacyFeatures::LockCheck()
{
    // The assertion's result doubles as the answer the setters branch on.
    return _QXAssert(!s_locked, "Tried to change locked legacy features", __FILE__,
                     "static bool LegacyFeatures::LockCheck()", __LINE__);
}

void LegacyFeatures::SetUseLegacyNetworking(bool value)
{
    if (LockCheck())
        s_useLegacyNetworking = value;
}

void LegacyFeatures::SetUseTransitionalNetworking(bool value)
{
    if (LockCheck())
        s_useTransitionalNetworking = value;
}

void LegacyFeatures::SetUseQXMultiProtocol(bool value)
{
    if (LockCheck())
        s_useQXMultiProtocol = value;
}
