/*
 * Builds records by type number and codes what the shared field lists of the header leave over:
 * the bare type, the JSON form and the special write of the player information.
 * CreateNetworkEventRecord checks the type and calls the maker at that place in a table filled at
 * compile time; the record comes back with default fields, ready for its virtual read methods. The
 * JSON readers of the single kinds run the base reader first and then add their own fields.
 */
#include "Game/Match/Events/NetworkEventRecords.h"

#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <array>
#include <limits>
#include <utility>

namespace
{
// Reads an integer member into a narrower field, which keeps the low bits as the recorded lists expect.
template <class T> void ReadNarrowed(JSON_PropertyReader &reader, const char *name, T &target)
{
    // Read at full width first, so a number too large for the field is cut: 300 becomes 44 in a
    // byte. When TryRead returns false the target keeps its value.
    std::int64_t value = 0;
    if (reader.TryRead(name, value))
        target = static_cast<T>(value);
}

using tRecordMaker = std::unique_ptr<SNetworkEventData> (*)();

// Owned through the base type at once: one unique_ptr type for all 66 kinds.
template <eNetworkEventType kType> std::unique_ptr<SNetworkEventData> MakeRecord()
{
    using tRecord = typename SNetworkEventRecordOf<kType>::type;
    // A bare record must be told its type; the other kinds set theirs in their constructors.
    if constexpr (std::is_same_v<tRecord, SNetworkEventData>)
        return std::unique_ptr<SNetworkEventData>(new SNetworkEventData(kType));
    else
        return std::unique_ptr<SNetworkEventData>(new tRecord());
}

template <std::size_t... kTypes>
constexpr std::array<tRecordMaker, eNET_Count> MakeRecordMakers(std::index_sequence<kTypes...>)
{
    // The sequence runs from 0 to 67 in order, so a maker's place in the table equals its type
    // number.
    return {&MakeRecord<static_cast<eNetworkEventType>(kTypes)>...};
}

constexpr std::array<tRecordMaker, eNET_Count> kRecordMakers = MakeRecordMakers(std::make_index_sequence<eNET_Count>());
}

bool SNetworkEventData::ReadBinary(std::istream &in)
{
    CRecordReader reader(in);
    reader(Type);
    return !reader.Failed();
}

void SNetworkEventData::ReadJSON(JSON_PropertyReader &reader)
{
    std::int64_t type = 0;
    if (!reader.TryRead("Type", type))
        return;
    // A value outside 32 bits names no type rather than the one its low bits would.
    const bool fits =
        type >= std::numeric_limits<std::int32_t>::min() && type <= std::numeric_limits<std::int32_t>::max();
    // 4294967311 is 2^32 + 15; cut to 32 bits it would pass for 15, a built tower.
    Type = fits ? static_cast<std::int32_t>(type) : eNET_None;
}

void SNetworkEventData::WriteBinary(std::ostream &out) const
{
    CRecordWriter writer(out);
    writer(Type);
}

void SSendingPlayerInfo::WriteBinary(std::ostream &out) const
{
    // The frame end marker must not appear in the bytes of these two counters.
    SSendingPlayerInfo sent(*this);
    if (sent.Score == kFrameEndValue)
        sent.Score = kFrameEndValue + 1;
    if (sent.Medallions == kFrameEndValue)
        sent.Medallions = kFrameEndValue + 1;
    // The qualified name picks the base version; a plain call would enter this method again
    // without end.
    sent.TNetworkEventRecord::WriteBinary(out);
}

void SOpponentBuiltATower::ReadJSON(JSON_PropertyReader &reader)
{
    SNetworkEventData::ReadJSON(reader);
    reader.TryRead("TowerID", TowerID);
    reader.TryRead("TowerType", TowerType);
    reader.TryRead("Position.x", Position.x);
    reader.TryRead("Position.y", Position.y);
    reader.TryRead("RandSeed", RandSeed);
    reader.TryRead("MoneySpent", MoneySpent);
}

void SOpponentUpgradedATower::ReadJSON(JSON_PropertyReader &reader)
{
    SNetworkEventData::ReadJSON(reader);
    reader.TryRead("TowerID", TowerID);
    ReadNarrowed(reader, "Levels[0]", Levels[0]);
    ReadNarrowed(reader, "Levels[1]", Levels[1]);
    reader.TryRead("RandSeed", RandSeed);
}

void SOpponentSentZorbWave::ReadJSON(JSON_PropertyReader &reader)
{
    SNetworkEventData::ReadJSON(reader);
    reader.TryRead("ZorbSetType", ZorbSetType);
    reader.TryRead("WaveID", WaveID);
    ReadNarrowed(reader, "IsCamo", IsCamo);
    ReadNarrowed(reader, "IsRegen", IsRegen);
}

std::unique_ptr<SNetworkEventData> CreateNetworkEventRecord(std::int32_t type)
{
    // Keeps the table index in range: 0 and 68 both give null.
    if (!IsNetworkEventType(type))
        return nullptr;
    return kRecordMakers[static_cast<std::size_t>(type)]();
}
