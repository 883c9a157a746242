// Feeds arbitrary text as a match recording to its reader: anything malformed is refused with a reason and
// leaves nothing read; what is read holds the ranges its items are checked against and writes back to text
// that reads as the same recording.
#include "Support/Match/MatchRecording.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SMatchRecording recording;
    std::string error;
    if (!ReadRecording(std::string(reinterpret_cast<const char *>(data), size), recording, error))
    {
        if (error.empty() || !recording.frames.empty() || !recording.messages.empty() || !recording.seeds.empty() ||
            !recording.commands.empty() || !recording.hashes.empty())
            std::abort();
        return 0;
    }
    std::uint64_t steps = 0;
    for (std::int32_t frame : recording.frames)
    {
        if (frame < 0 || frame > 6)
            std::abort();
        steps += static_cast<std::uint64_t>(frame);
    }
    for (const SMatchMessage &message : recording.messages)
    {
        if (message.step > steps || (message.side != 0 && message.side != 1))
            std::abort();
    }
    for (const SLocalCommand &command : recording.commands)
    {
        static const std::set<std::string> kActions{"build", "upgrade", "send",  "card", "ability",
                                                    "power", "claim",   "touch", "panel"};
        if (command.step > steps || kActions.count(command.action) == 0)
            std::abort();
        // A panel action read holds its kind's ranges: the names that become file names are plain, levels and
        // prices in range.
        const SPanelAction &panel = command.panel;
        const bool named = panel.kind == SPanelAction::eKind::SendSet || panel.kind == SPanelAction::eKind::PlaceTower ||
                           panel.kind == SPanelAction::eKind::PlayPower || panel.kind == SPanelAction::eKind::SandboxSpawn;
        if (command.action == "panel" &&
            (!SPanelAction::IsKind(static_cast<std::int32_t>(panel.kind)) ||
             (named && !SPanelAction::IsPlainName(panel.name)) || panel.levels[0] < 0 ||
             panel.levels[0] > SPanelAction::kMaxLevel || panel.levels[1] < 0 ||
             panel.levels[1] > SPanelAction::kMaxLevel || panel.value < -1 || panel.value > SPanelAction::kMaxPrice ||
             panel.placementOut != nullptr || panel.liveAircraft != nullptr))
            std::abort();
    }
    for (const std::string &power : recording.start.powers)
    {
        if (power.empty() || power.find("..") != std::string::npos || power[0] == '/')
            std::abort();
    }
    for (const SRecordedHashes &hashes : recording.hashes)
    {
        if (hashes.step == 0 || hashes.step > steps)
            std::abort();
    }
    const std::string text = WriteRecording(recording);
    SMatchRecording again;
    if (!ReadRecording(text, again, error) || WriteRecording(again) != text)
        std::abort();
    return 0;
}
