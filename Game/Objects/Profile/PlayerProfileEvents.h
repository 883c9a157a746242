#pragma once

#include "Events/EventManager.h"

// A pending decal bundle and its decals were granted. Sent at once, so observers see the new state.
class CDecalBundleUnlocked : public IEvent
{
};

// The club-room membership was granted or removed. Sent at once.
class CClubPurchased : public IEvent
{
};
