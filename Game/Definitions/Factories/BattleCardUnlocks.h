#pragma once

#include <string>

// Whether the player may use a battle card; the player profile answers it for the battle-card list, which sits
// below the profile.
class IBattleCardUnlocks
{
public:
    virtual ~IBattleCardUnlocks() = default;
    virtual bool IsCardUnlocked(const std::string &card) = 0;
};
