/*
 * Lays win requirements read from JSON over a record that already holds values, so an absent key
 * keeps what was there.
 */
#include "Game/Definitions/Data/BattleCardUnlock.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

void ParseWinUnlockRequirements(const json_spirit::mObject &object, SWinUnlockRequirements &requirements)
{
    JSON_PropertyReader reader;
    reader.properties = &object;
    try
    {
        // A mistyped value throws and ends the parse: a bad "SpotlightCount" leaves the new count
        // in place and "Type" unread.
        reader.TryRead("Count", requirements.count);
        reader.TryRead("SpotlightCount", requirements.spotlightCount);
        std::string type;
        if (reader.TryRead("Type", type))
        {
            eGameType gameType = eGameType_CardBattle;
            // "Arena" sets game type 2, while "arena" matches no name and is stored as an arena's
            // name with type 6.
            if (GameTypeFromString(type, gameType))
            {
                requirements.gameType = gameType;
            }
            else
            {
                requirements.typeName = type;
                requirements.gameType = SWinUnlockRequirements::kNamedArena;
            }
        }
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("%s", error.what());
        QXAssert(false, "card that requires 'win' unlock has bad win parameters");
    }
}
