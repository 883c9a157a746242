#pragma once

#include "Game/Definitions/Factories/BaseDataList.h"
#include "Game/Definitions/Settings/PowerXPGain.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBasePositionableObject;
class CExplodedPoppingObject;
class CGameSystemPointers;
class CRuleSetDataList;

// One room (an arena) a player picks before matchmaking, from the server's "Rooms" array or a limited-time
// event's variant of one.
struct RoomInfo
{
    // Order of the power-XP win rewards.
    enum eXPReward : std::size_t
    {
        kXP_Universal = 0,
        kXP_Track,
        kXP_Tower,
        kXP_Zorb,
        kXP_Economy,
        kXP_Sabotage,
        kXPRewardCount
    };
    static constexpr float kDefaultLoserXPMult = 0.25f;

    std::string name;
    std::string icon;
    std::set<std::string> roomTypes {"Default"};
    std::int32_t gameMode = 0; // "Assault" 0 ... "Sandbox" 5
    std::uint32_t listPosition = 0;
    std::int32_t imageIndex = 0;
    std::int32_t order = 0;
    bool enabled = false;
    bool hidden = false;
    bool showTimeBanner = true;
    std::int32_t entryCost = 0;
    std::int32_t payout = 0;
    std::int32_t tokens = 0;
    std::array<SPowerXPGain, kXPRewardCount> powerXPWin {SPowerXPGain(0, 0, 0), SPowerXPGain(0, 0, 0),
                                                         SPowerXPGain(0, 0, 0), SPowerXPGain(0, 0, 0),
                                                         SPowerXPGain(0, 0, 0), SPowerXPGain(0, 0, 0)};
    float loserXPMult = kDefaultLoserXPMult;
    std::string ruleSet;
    json_spirit::mObject additionalRules;
    json_spirit::mObject matchmakingOverride;
    // Set by a limited-time event.
    std::set<std::string> restrictedTowers;
    std::set<std::string> raziriTeam;
    std::set<std::string> specificMaps;
    std::vector<std::string> additionalRuleNames;
    std::string subtitleOverride;
    std::vector<std::string> forcedPowers;
    bool requireAccount = false;
    bool limitedTime = false;
    bool watchAdToEnter = false;
    bool onlyClubMembers = false;
    bool noClubMembers = false;
    bool showTimeUntilAvailable = false;
    bool showInQuickMatch = true;
    bool showInPrivateMatch = true;
    bool forceShowWinLoss = false;
    std::uint64_t startTime = 0; // server milliseconds
    std::uint64_t endTime = 0;
    std::string eventId;
    std::uint32_t definitionChecksum = 0; // of the room's compact JSON text
    std::uint32_t roomCRC = 0;            // the room's identity between devices; 0 until assigned

    // The reward of a power category (table 4 of the power factory); the universal one, with an assertion,
    // for a category without its own.
    SPowerXPGain &GetPowerXPWinRewardForCategory(std::uint64_t category);
    bool IsClubRoom() const { return roomTypes.count("Club") != 0; }
    bool IsCustomRoom() const { return roomTypes.count("Custom") != 0; }
    // Copies every field of the other room but this room's name and list position.
    void AssignSettings(const RoomInfo &other);
    // The card face of the room's rules: a new child of the parent, owned by the caller like the texts and
    // icons it adds to the parent, centred on (0, 0) over w x h. Built with the game's UI (zorbs_game), so
    // only its callers there link it. Null without a bundle or a parent.
    CExplodedPoppingObject *CreateRulesDisplay(CGameSystemPointers *bundle, CBasePositionableObject *parent,
                                               bool inGame, bool plain, float w, float h) const;
};

// The rooms of the server's settings, in the server's order, with the limited-time variants that special
// events make of them and the room CRCs that name rooms between devices. The list owns every room, variant
// and displaced room. Main thread only.
class CRoomDataList : public CBaseDataList<RoomInfo>
{
public:
    // The server clock: its time in milliseconds and whether it has been synchronised.
    struct SServerClock
    {
        std::function<std::int64_t()> now;
        std::function<bool()> synced;
    };

    using CBaseDataList::GetInfo;

    // Reads the web-API manager's clock until SetServerClock replaces it.
    CRoomDataList();
    ~CRoomDataList() override;

    // The template's clear, then the variants, displaced rooms and CRCs.
    void Clear() override;
    // Never null: a room missing a required key keeps what was read before it (logged).
    RoomInfo *Create(const json_spirit::mObject &definition, int position) override;

    // Makes the variants of the limited-time events that have not ended (every event while the server's
    // clock is unknown), replacing pending variants of the same event.
    void AddFromEvents();
    // Puts variants whose window holds now in place and takes the others out.
    void ProcessLimitedTimeRooms();

    RoomInfo *FindRoom(const std::string &name);
    // The rooms of the game mode shown to that player in that kind of match, in list order.
    std::vector<RoomInfo *> GetRooms(std::int32_t gameMode, bool clubMember, bool privateMatch);
    std::vector<RoomInfo *> GetVisibleRooms(std::int32_t gameMode, bool clubMember, bool privateMatch);
    std::vector<RoomInfo *> GetAllVisibleRooms();
    bool HasVisibleRoomForGameMode(std::int32_t gameMode);
    // Null while the server time is not synchronised.
    RoomInfo *GetActiveLimitedTimeRoom(std::int32_t gameMode, bool clubMember, bool privateMatch);
    static std::string GetLimitedTimeImageName(const RoomInfo *room);
    RoomInfo *GetNextLimitedTimeRoom(std::int32_t listPosition);

    RoomInfo *GetRoomByCRC(std::uint32_t crc);
    // 0, with an assertion, for a position outside the list.
    std::uint32_t GetRoomCRC(std::uint32_t listPosition);
    // The CRC a room would take before collisions are resolved.
    std::uint32_t ComputeRoomCRC(const RoomInfo &room) const;
    // Assigns every room its CRC in list order; a later room whose value is 0 or taken moves up.
    void RebuildRoomCRCs();

    void SetRuleSetList(CRuleSetDataList *ruleSets) { m_pRuleSets = ruleSets; }
    void SetServerClock(SServerClock clock) { m_clock = std::move(clock); }
    // The application's platform name and version, for analytics.
    void SetApplicationInfo(std::string platform, std::string version);

    std::string m_newCardPlayerRoom = "CardBattle_Yellow";
    std::string m_newPlayerRoom = "NewPlayerRoom";
    // How the rooms show their active-player counts ("roomSettings" of the server settings).
    std::int32_t m_activePlayerPrecision = 1;
    std::int32_t m_activePlayerMin = 0;
    std::int32_t m_activePlayerMinLowerRange = 0;
    std::int32_t m_activePlayerMinUpperRange = 0;
    float m_activePlayerMult = 1.0f;

private:
    static bool PassesFilter(const RoomInfo &room, std::int32_t gameMode, bool clubMember, bool privateMatch);
    void ReadPowers(JSON_PropertyReader &reader, RoomInfo &room) const;

    CRuleSetDataList *m_pRuleSets = nullptr;
    SServerClock m_clock;
    std::string m_platform;
    std::string m_version;
    // Variants not in place, by event identifier.
    std::map<std::string, std::unique_ptr<RoomInfo>> m_pendingRooms;
    // Rooms a variant in place has displaced, by room name.
    std::map<std::string, std::unique_ptr<RoomInfo>> m_replacedRooms;
    std::map<std::uint32_t, RoomInfo *> m_crcIndex;
};
