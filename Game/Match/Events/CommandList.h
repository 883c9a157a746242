#pragma once

#include "Game/Match/Events/NetworkEventRecords.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <memory>
#include <vector>

// One command of a recorded opponent: a record to apply once the replayed side's match clock reaches Time.
struct SRecordedCommand
{
    // Seconds on the replayed side's match clock.
    float time = 0.0f;
    std::unique_ptr<SNetworkEventData> record;
};

// The commands of a command-list file ({"Commands": [{"Time": seconds, "Data": record}, ...]}), earliest
// first; commands of equal time keep their order in the file. An entry that is no object, whose "Time" is
// present but not a finite number, or whose "Data" is missing or names no record that travels in a game event
// is left out with a log line. A missing or mistyped "Commands" gives none.
std::vector<SRecordedCommand> ReadCommandList(const json_spirit::mObject &file);
