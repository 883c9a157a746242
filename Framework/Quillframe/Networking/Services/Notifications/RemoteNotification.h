#pragma once

#include <cstdint>
#include <map>
#include <string>

// One notification: received from the push service, or a local one the game schedules.
struct SRemoteNotification
{
    int32_t type = 0; // from the platform (received) or the game (local)
    std::string title;
    std::string body;
    int64_t time = 0; // seconds since 1970: when received, or when a local one fires
    std::string soundName; // local: empty for the platform's default sound
    int64_t badgeNumber = 0; // local: the application badge to show
    // Received: every top-level text member of the push payload; local: the platform's user info.
    std::map<std::string, std::string> payload;
    bool launched = false;       // received: it launched the application
    bool fromBackground = false; // received: it arrived while the application was in the background
};

// A notification the game schedules on this device: the same record, its time when it fires.
using SLocalNotification = SRemoteNotification;
