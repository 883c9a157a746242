#pragma once

#include "Events/EventManager.h"

#include <string>
#include <utility>

// A pending decal bundle and its decals were granted. Sent at once, so observers see the new state.
class CDecalBundleUnlocked : public IEvent
{
public:
    CDecalBundleUnlocked() = default;
    explicit CDecalBundleUnlocked(std::string bundle) : m_bundle(std::move(bundle)) {}
    // The bundle granted.
    std::string m_bundle;
};

// The club-room membership was granted or removed. Sent at once.
class CClubPurchased : public IEvent
{
};

// The battle score changed (the profile's add). Sent at once; the currency overlay counts towards the new value.
class CVornCoreUpdated : public IEvent
{
};

// A battle card was granted (also again). Sent at once, after the profile holds it.
class CCardUnlocked : public IEvent
{
public:
    explicit CCardUnlocked(std::string card) : m_card(std::move(card)) {}
    const std::string &GetCard() const { return m_card; }

private:
    std::string m_card;
};

// A save of the profile starts. Sent at once.
class CLocalSaveEvent : public IEvent
{
};

// The profile's local write failed: the profile stays dirty. Sent at once.
class CLocalSaveErrorEvent : public IEvent
{
};

// A saved profile was handed to the cloud storage for upload. Sent at once.
class CSaveUploadEvent : public IEvent
{
};
