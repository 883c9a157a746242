#pragma once

// Engine-wide switches between the legacy and the shared networking paths. The game sets them once, before
// networking is set up, and then locks them; a change after that is reported and ignored.
class LegacyFeatures
{
public:
    static bool UseLegacyNetworking() { return s_useLegacyNetworking; }
    // True exactly when legacy networking is off, once the game has set it.
    static bool UseTransitionalNetworking() { return s_useTransitionalNetworking; }
    // Screen broadcasts through the older path; nothing sets it.
    static bool UseLegacyScreenBroadcasts() { return s_useLegacyScreenBroadcasts; }
    // The framed realtime protocol on the relay connection.
    static bool UseQXMultiProtocol() { return s_useQXMultiProtocol; }

    static void SetUseLegacyNetworking(bool value);
    static void SetUseTransitionalNetworking(bool value);
    static void SetUseQXMultiProtocol(bool value);

    static void Lock() { s_locked = true; }
    static bool IsLocked() { return s_locked; }
    // Only for a fresh application in the same process (tests): the switches may be set again.
    static void Unlock() { s_locked = false; }

private:
    // False (and reported) when the switches are locked.
    static bool LockCheck();

    static bool s_useLegacyNetworking;
    static bool s_useTransitionalNetworking;
    static bool s_useLegacyScreenBroadcasts;
    static bool s_useQXMultiProtocol;
    static bool s_locked;
};
