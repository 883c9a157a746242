#pragma once

#include "Game/Social/Tournaments/TournamentStructs.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"

#include <cstdint>
#include <string>

// Writes of tournaments' public records to the search store's index "tournaments". Main thread only.
namespace Tournament::Tournament_ES
{
inline constexpr const char *kIndex = "tournaments";

using tUpdateCallback = QXResponseCallback<QXResponseUtilitySsUpdate>;

// Stores the record as a new document; a failed request is sent again while attempts remain, and the callback
// runs once, with the last error (null on success).
void CreateTournamentSSEntry(STournamentPublicData record, QXModuleUtility::tUtilitySsCreateResponseCallback callback,
                             std::uint32_t attempts);
// Changes the stored record key by key ("set:<value>", "inc:<step>"). Only an answer that says "success" false
// is sent again: a request whose answer was lost may have been applied, and an increment must not apply twice.
// The callback runs once.
void ModifyTournamentSSEntry(const std::string &tournamentId, Json::Value modify, tUpdateCallback callback,
                             std::uint32_t attempts);

// The module the writes go through; null: the web-API manager's utility module.
void SetUtilityModule(QXModuleUtility *module);
} // namespace Tournament::Tournament_ES
