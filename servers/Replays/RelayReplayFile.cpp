#include "servers/Replays/RelayReplayFile.h"

#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstdint>
#include <cstring>

namespace
{
void AppendReplayU32(std::string &out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void AppendReplayF64(std::string &out, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFFu));
}
} // namespace

std::string RelayReplayFile(const json_spirit::mObject &metadata, const std::vector<CLoopbackRelay::SReplayed> &backlog)
{
    json_spirit::mObject header;
    header["metadata"] = metadata;
    const std::string text = json_spirit::write(json_spirit::mValue(header));
    std::string records;
    uint32_t count = 0;
    for (const CLoopbackRelay::SReplayed &entry : backlog)
    {
        if ((entry.player != 0 && entry.player != 1) || entry.payload.empty() || entry.payload.size() > UINT32_MAX)
            continue;
        AppendReplayF64(records, static_cast<double>(entry.seconds));
        AppendReplayU32(records, static_cast<uint32_t>(entry.player));
        AppendReplayU32(records, static_cast<uint32_t>(entry.payload.size()));
        records.append(reinterpret_cast<const char *>(entry.payload.data()), entry.payload.size());
        ++count;
    }
    std::string out;
    AppendReplayU32(out, static_cast<uint32_t>(text.size()));
    out += text;
    AppendReplayU32(out, 0);
    AppendReplayU32(out, count);
    out += records;
    return out;
}
