// A match document of the search store as a replay search answers it, its "metadata" object on its own, and
// the same bytes as a downloaded replay file: the readers keep their defaults or throw the property error, and
// the rule names are split whole.

#include "Game/Match/Managers/ReplayManager.h"
#include "Game/Online/Spectate/MatchMetadata.h"
#include "Game/Online/Spectate/Replay.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    Replays::CReplayManager::IsReplayDataReadable(text);
    json_spirit::mValue value;
    if (!json_spirit::read(text, value) || value.type() != json_spirit::obj_type)
        return 0;
    std::ostringstream log;
    if (Replays::CReplayManager::ParseReplay(value.get_obj(), log) == nullptr)
        std::abort();
    try
    {
        const SMatchMetadata metadata(value.get_obj());
        for (const std::string &rule : metadata.rules)
            if (rule.empty() || rule.find(';') != std::string::npos)
                std::abort();
    }
    catch (const JSON_PropertyException &)
    {
        // A mistyped key: the caller reports it.
    }
    return 0;
}
