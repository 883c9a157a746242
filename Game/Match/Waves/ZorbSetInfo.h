#pragma once

#include <cstdint>

// A package of Zorbs a player can buy and send down the opponent's track; the send queue builds its wave.
struct SZorbSetInfo
{
    std::uint32_t type = 0;     // the set's own flag (set-type table)
    std::uint32_t zorbType = 0; // Zorb type flag of the Zorbs sent
    std::int32_t quantity = 0;
    float interval = 0.0f; // seconds between two Zorbs of the set
    float cost = 0.0f;
    float incomeChange = 0.0f; // change to the sender's income
    std::int32_t unlockRound = 0;
};
