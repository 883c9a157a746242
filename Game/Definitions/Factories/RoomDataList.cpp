/*
 * Builds the room list from JSON and swaps in limited-time variants of rooms while their events
 * run. AddFromEvents copies an event's room into m_pendingRooms; ProcessLimitedTimeRooms moves a
 * variant into the list when its window opens, parks the displaced room in m_replacedRooms, and
 * reverses this when the window closes. Rooms must therefore be loaded before events are added.
 * Each room in the list also gets a unique non-zero CRC, and the index over these is rebuilt
 * whenever a swap changes the list.
 */
#include "Game/Definitions/Factories/RoomDataList.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/RuleSetDataList.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSKUSettings.h"
#include "Platform/Shared/SharedConstants.h"
#include "Utilities/Checksum/Checksum.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>

namespace
{
constexpr unsigned kAnalyticsBackEnds = 2;
// The power-XP keys of a room's "powers", in reward order.
constexpr const char *kXPKeys[RoomInfo::kXPRewardCount] = {"universal_xp_win", "track_xp_win",   "tower_xp_win",
                                                            "zorb_xp_win",      "economy_xp_win", "sabotage_xp_win"};

std::uint32_t Checksum(const void *data, std::size_t size)
{
    return CalculateCRC32B(data, static_cast<unsigned int>(size));
}

std::uint32_t Checksum(const std::string &text)
{
    return Checksum(text.data(), text.size());
}

// The value's 8 bytes, least significant first.
std::uint32_t Checksum(std::uint64_t value)
{
    // Shifting the bytes out, instead of hashing the value's memory, gives the same checksum on
    // any byte order: 0x0102 is hashed as 02 01 followed by six zero bytes.
    unsigned char bytes[sizeof(value)];
    for (std::size_t i = 0; i < sizeof(value); ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return Checksum(bytes, sizeof(bytes));
}

// Widens without copying the sign: -1 becomes 0x00000000FFFFFFFF, not eight FF bytes. This settles
// which 8 bytes are hashed for a cost or payout.
std::uint64_t ZeroExtended(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// A plain cast would turn -1 into a huge time far in the future; here it becomes 0.
std::uint64_t NonNegative(std::int64_t value)
{
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

// Keys that are absent stay 0. A mistyped one throws through ReadPowers to the handler in Create.
SPowerXPGain ReadGain(const json_spirit::mObject &object)
{
    JSON_PropertyReader reader;
    reader.properties = &object;
    SPowerXPGain gain(0, 0, 0);
    reader.TryRead("base", gain.base);
    reader.TryRead("add_min", gain.add_min);
    reader.TryRead("add_max", gain.add_max);
    return gain;
}
}

// Returns a reference into this room's own array, so writing to it changes the room. An unknown
// category is reported and gets the universal entry, so the caller still has something valid to
// use.
SPowerXPGain &RoomInfo::GetPowerXPWinRewardForCategory(std::uint64_t category)
{
    switch (category)
    {
    case FlagNames::PowerCategory::kTrack:
        return powerXPWin[kXP_Track];
    case FlagNames::PowerCategory::kTower:
        return powerXPWin[kXP_Tower];
    case FlagNames::PowerCategory::kZorb:
        return powerXPWin[kXP_Zorb];
    case FlagNames::PowerCategory::kSabotage:
        return powerXPWin[kXP_Sabotage];
    case FlagNames::PowerCategory::kEconomy:
        return powerXPWin[kXP_Economy];
    default:
        QXAssert(false, StringHelper::Format("Unhandled power category: %d", static_cast<int>(category)).c_str());
        return powerXPWin[kXP_Universal];
    }
}

// Takes over everything from the other room except the name and list position, which tie this
// record to its place in the list.
void RoomInfo::AssignSettings(const RoomInfo &other)
{
    std::string keptName = name;
    const std::uint32_t keptPosition = listPosition;
    *this = other;
    name = std::move(keptName);
    listPosition = keptPosition;
}

// The clock is a pair of callables that ask QXManager anew on each call, so a later time sync is
// noticed.
CRoomDataList::CRoomDataList()
    : m_clock {[] { return QXManager::Instance()->GetServerTime(); },
               [] { return QXManager::Instance()->IsServerTimeSynced(); }}
{
    m_listName = "Rooms";
}

CRoomDataList::~CRoomDataList() = default;

// The CRC index holds plain pointers to the list's rooms, so it has to be emptied together with
// the list. Pending variants go too, so AddFromEvents must run again after a reload.
void CRoomDataList::Clear()
{
    CBaseDataList::Clear();
    m_pendingRooms.clear();
    m_replacedRooms.clear();
    m_crcIndex.clear();
}

// Always returns a room, even when a key fails: what was read before the failure stays and the
// later fields keep their defaults. The order of the reads therefore decides what a broken
// definition still provides.
RoomInfo *CRoomDataList::Create(const json_spirit::mObject &definition, int position)
{
    auto *room = new RoomInfo;
    // Hashes the definition as written back out, so spacing and key order in the source text make
    // no difference, because mObject is a sorted map.
    room->definitionChecksum = Checksum(json_spirit::write(json_spirit::mValue(definition)));
    // Stored first: a room cut short by a bad key still sits at this position.
    room->listPosition = static_cast<std::uint32_t>(position);
    JSON_PropertyReader reader;
    reader.properties = &definition;
    try
    {
        reader.Read("name", room->name);
        std::vector<std::string> types;
        if (reader.TryRead("roomTypes", types))
        {
            // The set drops duplicates. A list that is present but empty becomes "Default", while
            // a missing key leaves the record's initial types alone.
            room->roomTypes = std::set<std::string>(types.begin(), types.end());
            if (room->roomTypes.empty())
                room->roomTypes.insert("Default");
        }
        std::string mode;
        if (reader.TryRead("gameMode", mode))
        {
            eGameType type = eGameType_Assault;
            // An unknown mode name falls back to assault explicitly, whatever the conversion left
            // in "type".
            room->gameMode = GameTypeFromString(mode, type) ? type : eGameType_Assault;
        }
        reader.Read("entryCost", room->entryCost);
        reader.Read("payout", room->payout);
        reader.TryRead("tokens", room->tokens);
        reader.Read("enabled", room->enabled);
        reader.Read("hidden", room->hidden);
        reader.TryRead("requireAccount", room->requireAccount);
        reader.Read("RuleSet", room->ruleSet);
        reader.TryRead("Icon", room->icon);
        if (!reader.TryRead("ImageIndex", room->imageIndex))
            QXAssert(false, "No ImageIndex specified for room info...defaulting to DEFAULT_ROOM_CARD_IMAGE_INDEX");
        // Must stand between the two reads: with ImageIndex 7 and no "Order" the order is 7, and
        // an "Order" of 2 then replaces it.
        room->order = room->imageIndex;
        reader.TryRead("Order", room->order);
        reader.TryRead("AdditionalRules", room->additionalRules);
        reader.TryRead("MatchmakingOverride", room->matchmakingOverride);
        reader.TryRead("WatchAdToEnter", room->watchAdToEnter);
        reader.TryRead("OnlyClubMembers", room->onlyClubMembers);
        reader.TryRead("NoClubMembers", room->noClubMembers);
        reader.TryRead("ShowInQuickMatch", room->showInQuickMatch);
        reader.TryRead("ShowInPrivateMatch", room->showInPrivateMatch);
        reader.TryRead("ForceShowWinLoss", room->forceShowWinLoss);
        reader.TryRead("ShowTimeUntilAvailable", room->showTimeUntilAvailable);
        ReadPowers(reader, *room);
    }
    catch (const JSON_PropertyException &error)
    {
        QX_PRINT("EXCEPTION IN CRoomDataList::Create : %s", error.what());
    }
    return room;
}

// Fills the win rewards, using "default_xp_win" for each category without a key of its own. With a
// default base of 10 and only "tower_xp_win" given with base 25, tower gets 25 and the other five
// get 10. Without "powers" the room is left as it was.
void CRoomDataList::ReadPowers(JSON_PropertyReader &reader, RoomInfo &room) const
{
    json_spirit::mObject powers;
    if (!reader.TryRead("powers", powers))
        return;
    JSON_PropertyReader powerReader;
    powerReader.properties = &powers;
    json_spirit::mObject gain;
    const SPowerXPGain defaultGain = powerReader.TryRead("default_xp_win", gain) ? ReadGain(gain) : SPowerXPGain(0, 0, 0);
    for (std::size_t category = 0; category < RoomInfo::kXPRewardCount; ++category)
        room.powerXPWin[category] = powerReader.TryRead(kXPKeys[category], gain) ? ReadGain(gain) : defaultGain;
    powerReader.TryRead("loser_xp_mult", room.loserXPMult);
}

// Both texts go into the event ComputeRoomCRC logs for a missing rule set, so they should be set
// before CRCs are first built.
void CRoomDataList::SetApplicationInfo(std::string platform, std::string version)
{
    m_platform = std::move(platform);
    m_version = std::move(version);
}

// Prepares variants only; the list itself is not touched until ProcessLimitedTimeRooms runs.
void CRoomDataList::AddFromEvents()
{
    const CSpecialEvents *events = CSpecialEvents::Instance();
    if (events == nullptr)
        return;
    // Before the server's clock is known the device's may be days off: every event waits, and
    // ProcessLimitedTimeRooms judges its window once the server's time has arrived.
    const bool synced = m_clock.synced();
    const std::int64_t now = synced ? m_clock.now() : 0;
    for (CSpecialEvents::SpecialEvent *entry : events->GetEventsOfType(CVornSpecialEvents::LimitedTimeRoomEvent::kType))
    {
        const auto *event = dynamic_cast<const CVornSpecialEvents::LimitedTimeRoomEvent *>(entry);
        // Ended events are dropped only when the clock is synced. An event ending exactly now
        // counts as ended, matching the strict end test for entering the list.
        if (event == nullptr || (synced && event->end <= now))
            continue;
        if (event->roomID.empty())
        {
            QX_PRINT("No room specified for limited time event");
            continue;
        }
        const RoomInfo *room = GetInfo(event->roomID, true);
        if (room == nullptr)
        {
            QX_PRINT("Couldnt find a matching room for name room name %s", event->roomID.c_str());
            continue;
        }
        // The copy keeps the room's name, list position and definition checksum. The name later
        // finds the room to displace, and the position is what GetNextLimitedTimeRoom compares.
        auto variant = std::make_unique<RoomInfo>(*room);
        variant->limitedTime = true;
        variant->startTime = NonNegative(event->start);
        variant->endTime = NonNegative(event->end);
        variant->eventId = event->id;
        variant->hidden = event->hideRoom;
        variant->showTimeBanner = event->showTimeBanner;
        if (!event->ruleSetID.empty())
            variant->ruleSet = event->ruleSetID;
        // The separate flag lets an override of 0 count as a real price.
        if (event->overrideCosts)
        {
            variant->entryCost = event->payInOverride;
            variant->payout = event->payOutOverride;
        }
        variant->restrictedTowers = event->restrictedTowers;
        variant->raziriTeam = event->raziriTeam;
        variant->specificMaps = event->specificMaps;
        variant->additionalRuleNames = event->additionalRules;
        variant->subtitleOverride = event->subtitleOverride;
        variant->forcedPowers = event->forcedPowers;
        // Event types are added to the room's own, whereas the assignments above replace the
        // room's values.
        variant->roomTypes.insert(event->roomTypes.begin(), event->roomTypes.end());
        // Keyed by event ID, so running this again replaces a waiting copy with a fresh one.
        m_pendingRooms[event->id] = std::move(variant);
    }
}

// Variants whose window has closed leave first, so a room they free can take another waiting
// variant in the same call.
void CRoomDataList::ProcessLimitedTimeRooms()
{
    // With an unsynced clock the time is 0. No variant can enter then, as no unsigned start is
    // below 0, and one in place with a later start is taken out again.
    const std::uint64_t now = m_clock.synced() ? NonNegative(m_clock.now()) : 0;
    // Both steps walk the maps as they were at the start.
    std::vector<std::string> replacedNames;
    for (const auto &[name, room] : m_replacedRooms)
        replacedNames.push_back(name);
    std::vector<std::string> pendingIds;
    for (const auto &[id, room] : m_pendingRooms)
        pendingIds.push_back(id);

    bool moved = false;
    for (const std::string &name : replacedNames)
    {
        const RoomInfo *variant = GetInfo(name, false);
        // Staying includes both ends of the window, entering excludes them. With start 100 and end
        // 200 a variant enters from 101 to 199, stays through 200 and leaves at 201, or if the
        // clock falls back below 100.
        if (variant == nullptr || (now <= variant->endTime && now >= variant->startTime))
            continue;
        std::unique_ptr<RoomInfo> displaced = std::move(m_replacedRooms[name]);
        m_replacedRooms.erase(name);
        // Read before the move below, after which "displaced" is null.
        const std::uint32_t position = displaced->listPosition;
        std::unique_ptr<RoomInfo> expired = SwapRecord(position, name, std::move(displaced));
        // A fresher copy of the same event, made since the variant went in, is kept.
        const std::string eventId = expired->eventId;
        // When the ID is already waiting, try_emplace does not move from its argument, so the old
        // variant stays in "expired" and is freed at the end of this pass.
        m_pendingRooms.try_emplace(eventId, std::move(expired));
        moved = true;
    }

    for (const std::string &id : pendingIds)
    {
        const auto pending = m_pendingRooms.find(id);
        if (pending == m_pendingRooms.end())
            continue;
        const RoomInfo &variant = *pending->second;
        if (!(variant.startTime < now && now < variant.endTime))
            continue;
        const RoomInfo *current = GetInfo(variant.name, false);
        if (current == nullptr)
            continue;
        if (current->limitedTime)
        {
            // The variant in place keeps the room; this one waits until it leaves.
            QXAssert(false, "ALERT! OVERLAPPING EVENTS ON SAME ROOM ID!");
            continue;
        }
        // Copied because "variant" refers to the record that the swap hands over to the list, and
        // the name is still needed as a key afterwards.
        const std::string name = variant.name;
        std::unique_ptr<RoomInfo> displaced = SwapRecord(current->listPosition, name, std::move(pending->second));
        m_pendingRooms.erase(pending);
        m_replacedRooms[name] = std::move(displaced);
        moved = true;
    }

    // A swap changes which records are in the list, so the CRC index would otherwise still point
    // to rooms that have left it.
    if (moved)
        RebuildRoomCRCs();
}

// Compares names one by one and returns the first match. While an event runs this is the variant,
// since it carries the same name as the room it displaced.
RoomInfo *CRoomDataList::FindRoom(const std::string &name)
{
    if (!IsInitialised())
        return nullptr;
    for (std::uint32_t position = 0; position < GetCount(); ++position)
    {
        RoomInfo *room = GetInfo(position);
        if (room->name == name)
            return room;
    }
    return nullptr;
}

// Checks mode, match kind and club membership only; "hidden" and "enabled" are left to the
// callers. A room with both club flags set passes for nobody.
bool CRoomDataList::PassesFilter(const RoomInfo &room, std::int32_t gameMode, bool clubMember, bool privateMatch)
{
    if (room.gameMode != gameMode)
        return false;
    if (!(privateMatch ? room.showInPrivateMatch : room.showInQuickMatch))
        return false;
    if (room.onlyClubMembers && !clubMember)
        return false;
    return !(room.noClubMembers && clubMember);
}

std::vector<RoomInfo *> CRoomDataList::GetRooms(std::int32_t gameMode, bool clubMember, bool privateMatch)
{
    std::vector<RoomInfo *> rooms;
    if (!IsInitialised())
        return rooms;
    for (std::uint32_t position = 0; position < GetCount(); ++position)
    {
        RoomInfo *room = GetInfo(position);
        if (PassesFilter(*room, gameMode, clubMember, privateMatch))
            rooms.push_back(room);
    }
    return rooms;
}

std::vector<RoomInfo *> CRoomDataList::GetVisibleRooms(std::int32_t gameMode, bool clubMember, bool privateMatch)
{
    std::vector<RoomInfo *> rooms = GetRooms(gameMode, clubMember, privateMatch);
    // remove_if keeps the order of the rooms that stay, so the result is still in list order.
    rooms.erase(std::remove_if(rooms.begin(), rooms.end(), [](const RoomInfo *room) { return room->hidden; }),
                rooms.end());
    return rooms;
}

// Disabled rooms are included, because only "hidden" is tested.
std::vector<RoomInfo *> CRoomDataList::GetAllVisibleRooms()
{
    std::vector<RoomInfo *> rooms;
    if (!IsInitialised())
        return rooms;
    for (std::uint32_t position = 0; position < GetCount(); ++position)
    {
        RoomInfo *room = GetInfo(position);
        if (!room->hidden)
            rooms.push_back(room);
    }
    return rooms;
}

bool CRoomDataList::HasVisibleRoomForGameMode(std::int32_t gameMode)
{
    for (const RoomInfo *room : GetAllVisibleRooms())
    {
        if (room->gameMode == gameMode)
            return true;
    }
    return false;
}

// Brings the list up to date first, so it can swap records and rebuild CRCs even though it reads
// like a plain getter. If several variants are active, the highest imageIndex wins, and on a tie
// the one earlier in the list.
RoomInfo *CRoomDataList::GetActiveLimitedTimeRoom(std::int32_t gameMode, bool clubMember, bool privateMatch)
{
    if (!m_clock.synced())
        return nullptr;
    ProcessLimitedTimeRooms();
    const std::uint64_t now = NonNegative(m_clock.now());
    RoomInfo *best = nullptr;
    for (RoomInfo *room : GetRooms(gameMode, clubMember, privateMatch))
    {
        if (!room->limitedTime || !room->enabled || room->startTime > now || now > room->endTime)
            continue;
        if (best == nullptr || room->imageIndex > best->imageIndex)
            best = room;
    }
    return best;
}

std::string CRoomDataList::GetLimitedTimeImageName(const RoomInfo *room)
{
    if (room == nullptr)
        return std::string();
    // The 0 is a literal, not padding: index 3 gives "ltd_time_zorb_Index_03" and index 12 gives
    // "ltd_time_zorb_Index_012".
    return StringHelper::Format("ltd_time_zorb_Index_0%d", room->imageIndex);
}

// Finds the waiting variant with the earliest start still ahead for one list position. A variant
// already in the list is not considered. The result still belongs to m_pendingRooms.
RoomInfo *CRoomDataList::GetNextLimitedTimeRoom(std::int32_t listPosition)
{
    const std::uint64_t now = NonNegative(m_clock.now());
    RoomInfo *next = nullptr;
    for (const auto &[id, room] : m_pendingRooms)
    {
        // Compared as 64-bit values so that a position of -1 matches no room; as unsigned 32-bit
        // it would equal 4294967295.
        if (static_cast<std::int64_t>(room->listPosition) != listPosition || !room->limitedTime || !room->enabled ||
            room->startTime <= now)
            continue;
        if (next == nullptr || room->startTime < next->startTime)
            next = room.get();
    }
    return next;
}

// Adds up checksums with 32-bit wrap-around, so the order of the names does not affect the result.
// A custom room uses its definition checksum alone.
std::uint32_t CRoomDataList::ComputeRoomCRC(const RoomInfo &room) const
{
    std::uint32_t crc = room.definitionChecksum;
    if (room.IsCustomRoom())
        return crc;
    // A variant shares the definition checksum of the room it was copied from, so the event's own
    // values are added to tell the two apart.
    if (room.limitedTime)
    {
        crc += Checksum(room.startTime);
        crc += Checksum(room.endTime);
        crc += Checksum(ZeroExtended(room.entryCost));
        crc += Checksum(ZeroExtended(room.payout));
        crc += Checksum(room.eventId);
        for (const std::set<std::string> *names : {&room.restrictedTowers, &room.raziriTeam, &room.specificMaps})
        {
            for (const std::string &name : *names)
                crc += Checksum(name);
        }
        for (const std::string &name : room.additionalRuleNames)
            crc += Checksum(name);
        crc += Checksum(room.subtitleOverride);
    }
    const SRuleSetInfo *ruleSet =
        m_pRuleSets == nullptr || room.ruleSet.empty() ? nullptr : m_pRuleSets->GetInfo(room.ruleSet, false);
    // Reached when no rule set list is attached, the room names none, or the name is not found.
    // The CRC then goes without the rule set's part, and the event is logged on each such
    // computation.
    if (ruleSet == nullptr)
    {
        AnalyticsEventBuilder event("RulesetInfoError");
        event.AddAnalyticsString("room_name", room.name)
            .AddAnalyticsString("platform", m_platform)
            .AddAnalyticsString("version", m_version)
            .AddAnalyticsString("branch", QXSKUSettings::Instance().GetBranch())
            .AddAnalyticsInt("items_in_data_list", m_pRuleSets == nullptr ? 0 : static_cast<int>(m_pRuleSets->GetCount()));
        QFAnalytics::Instance()->LogEvent(event, true, eCategory_Gameplay, kAnalyticsBackEnds);
        return crc;
    }
    return crc + ruleSet->checksum;
}

void CRoomDataList::RebuildRoomCRCs()
{
    m_crcIndex.clear();
    if (!IsInitialised())
        return;
    for (std::uint32_t position = 0; position < GetCount(); ++position)
    {
        RoomInfo *room = GetInfo(position);
        std::uint32_t crc = ComputeRoomCRC(*room);
        // 0 is reserved for "no CRC", and a duplicate moves up to the next free number: two rooms
        // computing 500 get 500 and 501. A clash at 0xFFFFFFFF wraps to 0, which is skipped too.
        // The earlier room keeps its value, so the results depend on list order.
        while (crc == 0 || m_crcIndex.count(crc) != 0)
            ++crc;
        room->roomCRC = crc;
        m_crcIndex[crc] = room;
    }
}

RoomInfo *CRoomDataList::GetRoomByCRC(std::uint32_t crc)
{
    // The index is built on first use; after Clear it is empty, so the next lookup builds it
    // again.
    if (m_crcIndex.empty())
        RebuildRoomCRCs();
    const auto found = m_crcIndex.find(crc);
    return found == m_crcIndex.end() ? nullptr : found->second;
}

std::uint32_t CRoomDataList::GetRoomCRC(std::uint32_t listPosition)
{
    // The 0 returned for a bad position cannot be mistaken for a room, since RebuildRoomCRCs never
    // assigns it.
    if (!QXAssert(IsInitialised() && listPosition < GetCount(),
                  StringHelper::Format("GetRoomCRC() position %u out of bounds", listPosition).c_str()))
        return 0;
    const RoomInfo *room = GetInfo(listPosition);
    if (!m_crcIndex.empty() && room->roomCRC != 0)
        return room->roomCRC;
    // The rebuild writes the new value into the same record, so "room" can still be read
    // afterwards.
    RebuildRoomCRCs();
    return room->roomCRC;
}
