#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <string>

// What winning a battle card takes: so many wins of a game type (or of an arena named by its text), and how many
// while the card is in the spotlight.
struct SWinUnlockRequirements
{
    static constexpr std::int32_t kNamedArena = 6; // a win game type named by its text

    std::int32_t gameType = 3; // the game types "Assault" 0 to "Sandbox" 5, or kNamedArena
    std::string typeName;      // kept for kNamedArena only
    std::int32_t count = 0;
    std::int32_t spotlightCount = 0; // wins needed while the card is in the spotlight
};

// Reads "Count", "SpotlightCount" and "Type" (a game type's name, else an arena's name) over the record; a value
// of the wrong type is reported and the rest of the record stays.
void ParseWinUnlockRequirements(const json_spirit::mObject &object, SWinUnlockRequirements &requirements);

// A special event that puts a battle card in the spotlight; the game's spotlight events implement it, so the
// battle-card list reads them without knowing the game's event classes.
class IBattleCardSpotlight
{
public:
    virtual ~IBattleCardSpotlight() = default;
    virtual const std::string &GetCardID() const = 0;
    // Lays the event's own win requirements over the card's; does nothing for an event without them.
    virtual void ApplyUnlockOverride(SWinUnlockRequirements &requirements) const = 0;
};
