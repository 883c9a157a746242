/*
 * Defines the messages that the two devices of a match exchange, and fixes the byte layout of each
 * in one place. A kind with its own fields lists them once in a static Fields function;
 * TNetworkEventRecord runs that list with a reader to fill the record and with a writer to send
 * it, so both directions keep the same order. SNetworkEventRecordOf ties a type number to its
 * struct, and CreateNetworkEventRecord makes a record with default fields from it, to be filled
 * through the virtual ReadBinary or ReadJSON.
 */
#pragma once

#include "Game/Match/Events/GameNetTickMessage.h"
#include "Game/Match/Events/RecordStream.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// Declared only, since this header passes the reader by reference; a source file that reads
// members through it needs the full definition.
struct JSON_PropertyReader;

// The records one device of a match sends the other about its side. Each kind adds its fields after Type; the
// binary form is those fields in member order, little-endian and unpadded, and is the payload of a "GE"
// message. Tower, power and card types travel as the plain numbers and names their definitions give them.
enum eNetworkEventType : std::int32_t
{
    // The numbers travel as the first field of a record, so one in use must keep its meaning;
    // renumbering would make two devices take each other's records for other kinds. 0 stands for
    // no type and is what a bare record holds by default.
    eNET_None = 0,
    eNET_SendingPlayerInfo = 1,
    // A number without its own specialisation of SNetworkEventRecordOf, like this one, is sent as
    // Type alone, four bytes.
    eNET_OpponentDisconnected = 2,
    eNET_OpponentSelectedTower = 3,
    eNET_OpponentDeselectedTower = 4,
    eNET_OpponentReadyStatus = 5,
    eNET_ChangeGameMode = 6,
    eNET_ChangeMap = 7,
    eNET_OpponentLoaded = 8,
    eNET_OpponentSyncRetrieved = 9,
    // The reserved numbers keep the later ones in place. They have no struct, yet
    // CreateNetworkEventRecord gives a bare SNetworkEventData for them, not null.
    eNET_Reserved10 = 10,
    eNET_Reserved11 = 11,
    eNET_Reserved12 = 12,
    eNET_HostStartingARound = 13,
    eNET_OpponentRoundComplete = 14,
    eNET_OpponentBuiltATower = 15,
    eNET_OpponentSoldATower = 16,
    eNET_OpponentUpgradedATower = 17,
    eNET_OpponentSentZorbWave = 18,
    eNET_OpponentRemovedZorbWave = 19,
    eNET_Reserved20 = 20,
    eNET_OpponentDied = 21,
    eNET_OpponentSurrendered = 22,
    eNET_OpponentTowerTargetModeChanged = 23,
    eNET_OpponentFlightPathChanged = 24,
    eNET_OpponentUsedAbility = 25,
    eNET_OpponentTargetPositionChanged = 26,
    eNET_OpponentMovementPositionChanged = 27,
    eNET_OpponentPatrolPositionChanged = 28,
    eNET_OpponentRedeploy = 29,
    eNET_OpponentOverclock = 30,
    eNET_OpponentCollectedCollectable = 31,
    eNET_OpponentActivatedTowerBoost = 32,
    eNET_OpponentActivatedZorbBoost = 33,
    eNET_SkipMap = 34,
    eNET_HostConfirmedOptions = 35,
    eNET_HostCancelledOptions = 36,
    eNET_SkipMapComplete = 37,
    eNET_GameNetTick = 38,
    eNET_SharedBonusTowerRollStart = 39,
    eNET_SharedBonusTowerRollComplete = 40,
    eNET_OpponentLobbyLoaded = 41,
    eNET_DisconnectHostResume = 42,
    eNET_OpponentDisconnectGone = 43,
    eNET_ReconnectedMatch = 44,
    eNET_OpponentRematchAccepted = 45,
    eNET_OpponentRematchDeclined = 46,
    eNET_PrivateMatchHostData = 47,
    eNET_CannedChatMessage = 48,
    eNET_OpponentActivatedTowerMegaBoost = 49,
    eNET_OpponentSentCardZorbWave = 50,
    eNET_OpponentPlayedAPower = 51,
    eNET_OpponentTaxCollected = 52,
    eNET_OpponentSelectedCards = 53,
    eNET_SpectatorJoinResponse = 54,
    eNET_RematchReady = 55,
    eNET_OpponentCardsChanged = 56,
    eNET_OpponentDeclaredRaziriFarmers = 57,
    eNET_OpponentDeclaredEmptyRegions = 58,
    eNET_SpectatorStats = 59,
    eNET_OpponentDeclaredLoadout = 60,
    eNET_OpponentRoundLimitHit = 61,
    eNET_OpponentSelectedPower = 62,
    eNET_OpponentZorbLeaks = 63,
    eNET_OpponentRoomCRC = 64,
    eNET_OpponentTowerSwitchedHand = 65,
    eNET_OpponentEcoData = 66,
    eNET_OpponentPlayerDamage = 67,
    // One above the highest type, and so both the size of the maker table and the upper bound in
    // IsNetworkEventType. A new kind takes this number and raises the count by one; with the count
    // left as it is, the new type would be refused and get no record.
    eNET_Count = 68,
};

// The most items a received list may hold (texts are bounded by CRecordReader::kMaxTextBytes).
namespace NetworkEventLimits
{
// A limit passed to List is the largest count still accepted: 64 sub-towers can be read, while a
// count of 65 makes ReadBinary return false. kCollectables goes to ListUpTo instead, which
// shortens the list.
constexpr std::uint32_t kSubTowers = 64;
constexpr std::uint32_t kCollectables = 1024;
constexpr std::uint32_t kPaths = 256;
constexpr std::uint32_t kCardSlots = 64;
constexpr std::uint32_t kTextList = 128;
}

// A flag is a byte holding 0 or 1; a received one keeps its byte.
using tNetFlag = std::uint8_t;

// The bare record: only Type. Used as it is by the kinds without fields of their own.
struct SNetworkEventData
{
    // Explicit, so a plain number does not turn into a record unasked. The kinds with a struct
    // pass their own number up; the bare kinds get theirs from the maker.
    explicit SNetworkEventData(std::int32_t type = eNET_None) : Type(type) {}
    // The factory hands records out as pointers to this base, so the destructor must be virtual
    // for the strings and lists of a kind to be released.
    virtual ~SNetworkEventData() = default;
    // Copy through the full type: a copy made through a base reference keeps Type and drops the
    // fields. SSendingPlayerInfo::WriteBinary depends on a full copy of itself.
    SNetworkEventData(const SNetworkEventData &) = default;
    SNetworkEventData &operator=(const SNetworkEventData &) = default;

    // Reads Type and the kind's fields. False when the bytes end early or a count is above its maximum or the
    // bytes left: the record is incomplete and must not be applied.
    virtual bool ReadBinary(std::istream &in);
    // The JSON form of a recorded command: "Type" and, for three kinds, their fields. Throws the property
    // reader's exceptions for mistyped members.
    virtual void ReadJSON(JSON_PropertyReader &reader);
    // Const, so sending leaves the record as it was; a kind that has to alter a value on the way
    // out does it on a copy.
    virtual void WriteBinary(std::ostream &out) const;

    // A plain 32-bit number and not the enum, so a number that names no kind can be held too. The
    // read methods replace the constructor's value with the one in the data.
    std::int32_t Type;
};

// Codes a kind from its static Fields(self, io) list.
template <class TRecord, eNetworkEventType kType> struct TNetworkEventRecord : SNetworkEventData
{
    // Gives code that has only the record's C++ type its number, without an object.
    static constexpr eNetworkEventType kEventType = kType;

    // A fresh record already bears its kind's number, so a sender has just the fields to fill
    // before WriteBinary.
    TNetworkEventRecord() : SNetworkEventData(kType) {}

    bool ReadBinary(std::istream &in) override
    {
        // The stream must stand at Type and not behind it, because Type is read here as part of
        // the record. A caller that looked at the type to choose the record has to hand over the
        // bytes from the type on.
        CRecordReader reader(in);
        reader(Type);
        // The cast reaches the fields of the derived struct, so TRecord must be the very struct
        // that derives from this template. Fields is found by name at compile time and needs no
        // virtual call.
        TRecord::Fields(static_cast<TRecord &>(*this), reader);
        // Failure is looked at once, after the whole list, so on false some fields may already
        // hold new values while others keep their old ones.
        return !reader.Failed();
    }
    void WriteBinary(std::ostream &out) const override
    {
        CRecordWriter writer(out);
        writer(Type);
        // The same list, now with a const record and a writer. Both parameters of Fields are
        // deduced, which lets one function serve both directions; a field added there is read and
        // written at once.
        TRecord::Fields(static_cast<const TRecord &>(*this), writer);
    }
};

// The player information of the relay handshake.
struct SSendingPlayerInfo : TNetworkEventRecord<SSendingPlayerInfo, eNET_SendingPlayerInfo>
{
    // 20038 is the bytes "FN", the end marker of the relay's stream framing.
    static constexpr std::uint64_t kFrameEndValue = 20038;

    std::string PlayerName;
    std::string MapName;
    std::string ZorbDecal;
    std::string ProfileSkin;
    std::string ProjectileSkin;
    std::string ClanID;
    std::uint64_t Wins = 0;
    std::uint64_t CardWinStreak = 0;
    std::uint64_t WinStreak = 0;
    std::uint64_t Losses = 0;
    std::uint64_t CardLossStreak = 0;
    std::uint64_t LossStreak = 0;
    std::uint64_t Score = 0;
    std::uint8_t RequestFlag = 0;
    std::int32_t RequestValue = 0;
    std::int32_t Avatar = 0;
    std::string SessionUserID;
    std::uint64_t Medallions = 0;
    std::string UserID;
    std::string MatchInfoText;
    std::vector<std::string> ActiveTowerSkins;

    // Writes 20039 for a Score or Medallions of 20038; the record keeps its values.
    void WriteBinary(std::ostream &out) const override;

    // The order of these calls is the wire layout. Adding, removing or moving one shifts the bytes
    // behind it, so both devices must change together; with the call for WinStreak gone on one
    // side only, the other side would take Losses for WinStreak.
    static void Fields(auto &self, auto &io)
    {
        io(self.PlayerName);
        io(self.MapName);
        io(self.ZorbDecal);
        io(self.ProfileSkin);
        io(self.ProjectileSkin);
        io(self.ClanID);
        // Holds a place in the layout for a value that no field carries, here four bytes between
        // ClanID and Wins. Without the call Wins and the fields after it would be read from the
        // wrong place. The template keyword is needed because the type of io is not known before
        // the call.
        io.template Reserved<std::int32_t>();
        io(self.Wins);
        io(self.CardWinStreak);
        io(self.WinStreak);
        io(self.Losses);
        io(self.CardLossStreak);
        io(self.LossStreak);
        io(self.Score);
        io(self.RequestFlag);
        // One byte and three times four: 13 reserved bytes lie between RequestFlag and
        // RequestValue.
        io.template Reserved<std::uint8_t>();
        io.template Reserved<std::int32_t>();
        io.template Reserved<std::int32_t>();
        io.template Reserved<std::int32_t>();
        io(self.RequestValue);
        io(self.Avatar);
        io(self.SessionUserID);
        io(self.Medallions);
        io(self.UserID);
        io(self.MatchInfoText);
        // Two bounds apply here: the list may hold up to 128 texts, and each text is held to the
        // reader's own length limit.
        io.List(self.ActiveTowerSkins, NetworkEventLimits::kTextList);
    }
};

// Type, Slot and TowerType take 4, 4 and 8 bytes, which makes a payload of 16. The fields are
// coded one by one and not as a memory image, so padding inside the struct does not reach the
// wire.
struct SOpponentSelectedTower : TNetworkEventRecord<SOpponentSelectedTower, eNET_OpponentSelectedTower>
{
    std::int32_t Slot = 0;
    std::uint64_t TowerType = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.Slot);
        io(self.TowerType);
    }
};

// No tower type is sent; the slot alone says which choice is withdrawn.
struct SOpponentDeselectedTower : TNetworkEventRecord<SOpponentDeselectedTower, eNET_OpponentDeselectedTower>
{
    std::int32_t Slot = 0;
    static void Fields(auto &self, auto &io) { io(self.Slot); }
};

struct SOpponentReadyStatus : TNetworkEventRecord<SOpponentReadyStatus, eNET_OpponentReadyStatus>
{
    // A received byte is not forced to 0 or 1, so test a flag against 0 and do not compare it with
    // 1.
    tNetFlag Ready = 0;
    static void Fields(auto &self, auto &io) { io(self.Ready); }
};

struct SChangeGameMode : TNetworkEventRecord<SChangeGameMode, eNET_ChangeGameMode>
{
    std::int32_t GameMode = 0;
    static void Fields(auto &self, auto &io) { io(self.GameMode); }
};

struct SChangeMap : TNetworkEventRecord<SChangeMap, eNET_ChangeMap>
{
    std::string MapName;
    static void Fields(auto &self, auto &io) { io(self.MapName); }
};

struct SOpponentLoaded : TNetworkEventRecord<SOpponentLoaded, eNET_OpponentLoaded>
{
    // Set when the sender had already heard the other side's loaded record.
    tNetFlag HeardOpponent = 0;
    static void Fields(auto &self, auto &io) { io(self.HeardOpponent); }
};

struct SOpponentSyncRetrieved : TNetworkEventRecord<SOpponentSyncRetrieved, eNET_OpponentSyncRetrieved>
{
    std::int32_t Lives = 0;
    static void Fields(auto &self, auto &io) { io(self.Lives); }
};

struct SHostStartingARound : TNetworkEventRecord<SHostStartingARound, eNET_HostStartingARound>
{
    // The 8-byte time stands ahead of the two 4-byte fields; with Type the payload is 4 + 8 + 4 +
    // 4 = 20 bytes.
    double StartTime = 0.0;
    std::int32_t Round = 0;
    // Unsigned here, while the seeds of the tower and power records are signed. The 32 bits are
    // the same on the wire: 4294967295 here has the bytes of -1 there.
    std::uint32_t RandSeed = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.StartTime);
        io(self.Round);
        io(self.RandSeed);
    }
};

struct SOpponentRoundComplete : TNetworkEventRecord<SOpponentRoundComplete, eNET_OpponentRoundComplete>
{
    std::int32_t Round = 0;
    static void Fields(auto &self, auto &io) { io(self.Round); }
};

struct SOpponentBuiltATower : TNetworkEventRecord<SOpponentBuiltATower, eNET_OpponentBuiltATower>
{
    std::int32_t TowerID = 0;
    std::uint64_t TowerType = 0;
    // Offset from the centre of the sender's board.
    CVec2 Position;
    std::int32_t RandSeed = 0;
    std::int32_t MoneySpent = 0;
    // ReadJSON fills neither this list nor Levels, so a fresh record read from a recorded command
    // has no sub-tower IDs and both levels at 0.
    std::vector<std::int32_t> SubTowerIDs;
    // Path 0, then path 1.
    std::array<std::int8_t, 2> Levels = {};

    // Takes the position as two separate members, Position.x and Position.y, where the binary form
    // codes the vector as one field.
    void ReadJSON(JSON_PropertyReader &reader) override;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.TowerType);
        io(self.Position);
        io(self.RandSeed);
        io(self.MoneySpent);
        // The one part of this payload whose length varies, so the place of Levels in the bytes
        // depends on how many IDs were sent.
        io.List(self.SubTowerIDs, NetworkEventLimits::kSubTowers);
        // An array of fixed size goes through the plain call and needs no limit, unlike the list
        // before it.
        io(self.Levels);
    }
};

struct SOpponentSoldATower : TNetworkEventRecord<SOpponentSoldATower, eNET_OpponentSoldATower>
{
    std::int32_t TowerID = 0;
    static void Fields(auto &self, auto &io) { io(self.TowerID); }
};

struct SOpponentUpgradedATower : TNetworkEventRecord<SOpponentUpgradedATower, eNET_OpponentUpgradedATower>
{
    std::int32_t TowerID = 0;
    // Two bytes per path, against one in SOpponentBuiltATower. The widths are part of the layout,
    // so giving both arrays the same type would change one of the two messages.
    std::array<std::int16_t, 2> Levels = {};
    std::int32_t RandSeed = 0;

    // Covers each field of the record. The levels pass through ReadNarrowed, which keeps the low
    // 16 bits: 65537 in the JSON ends up as 1.
    void ReadJSON(JSON_PropertyReader &reader) override;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.Levels);
        io(self.RandSeed);
    }
};

struct SOpponentSentZorbWave : TNetworkEventRecord<SOpponentSentZorbWave, eNET_OpponentSentZorbWave>
{
    std::int32_t ZorbSetType = 0;
    std::int32_t WaveID = 0;
    // From JSON both flags pass through ReadNarrowed, which keeps the low byte: 1 stays 1, while
    // 256 becomes 0 and so reads as not set.
    tNetFlag IsCamo = 0;
    tNetFlag IsRegen = 0;

    void ReadJSON(JSON_PropertyReader &reader) override;
    static void Fields(auto &self, auto &io)
    {
        io(self.ZorbSetType);
        io(self.WaveID);
        io(self.IsCamo);
        io(self.IsRegen);
    }
};

struct SOpponentRemovedZorbWave : TNetworkEventRecord<SOpponentRemovedZorbWave, eNET_OpponentRemovedZorbWave>
{
    // The wave is named by its ID alone; neither its set nor its flags are repeated.
    std::int32_t WaveID = 0;
    static void Fields(auto &self, auto &io) { io(self.WaveID); }
};

struct SOpponentSurrendered : TNetworkEventRecord<SOpponentSurrendered, eNET_OpponentSurrendered>
{
    std::int32_t Reason = 0;
    static void Fields(auto &self, auto &io) { io(self.Reason); }
};

struct SOpponentTowerTargetModeChanged
      : TNetworkEventRecord<SOpponentTowerTargetModeChanged, eNET_OpponentTowerTargetModeChanged>
{
    std::int32_t TowerID = 0;
    std::int32_t TargetMode = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.TargetMode);
    }
};

struct SOpponentFlightPathChanged : TNetworkEventRecord<SOpponentFlightPathChanged, eNET_OpponentFlightPathChanged>
{
    std::int32_t TowerID = 0;
    // A path index while the aircraft follows paths, else its new flight mode.
    std::int32_t FlightPath = 0;
    static void Fields(auto &self, auto &io)
    {
        // No field tells which of its two meanings FlightPath has, so it can be understood only
        // together with the current state of the aircraft.
        io(self.TowerID);
        io(self.FlightPath);
    }
};

struct SOpponentUsedAbility : TNetworkEventRecord<SOpponentUsedAbility, eNET_OpponentUsedAbility>
{
    std::int32_t TowerID = 0;
    std::int32_t Slot = 0;
    tNetFlag IsAircraft = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.Slot);
        io(self.IsAircraft);
    }
};

// Offset from the tower.
struct SOpponentTargetPositionChanged
      : TNetworkEventRecord<SOpponentTargetPositionChanged, eNET_OpponentTargetPositionChanged>
{
    std::int32_t TowerID = 0;
    // Being an offset, it needs the tower's own position added: a tower at (100, 50) and an offset
    // of (20, -10) mean the point (120, 40).
    CVec2 Position;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.Position);
    }
};

// Offset from the tower that owns the aircraft.
struct SOpponentMovementPositionChanged
      : TNetworkEventRecord<SOpponentMovementPositionChanged, eNET_OpponentMovementPositionChanged>
{
    std::int32_t TowerID = 0;
    // Measured from the tower because the aircraft moves: an offset from the aircraft would mean
    // another point by the time the record arrives.
    CVec2 Position;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.Position);
    }
};

// Offsets from the owning tower.
struct SOpponentPatrolPositionChanged
      : TNetworkEventRecord<SOpponentPatrolPositionChanged, eNET_OpponentPatrolPositionChanged>
{
    std::int32_t TowerID = 0;
    CVec2 PatrolPoint1;
    // Measured from the tower like the first point, not from the first point.
    CVec2 PatrolPoint2;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.PatrolPoint1);
        io(self.PatrolPoint2);
    }
};

struct SOpponentRedeploy : TNetworkEventRecord<SOpponentRedeploy, eNET_OpponentRedeploy>
{
    std::int32_t TowerID = 0;
    std::int32_t TargetTowerID = 0;
    // Offset from the owning tower.
    CVec2 Position;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.TargetTowerID);
        io(self.Position);
    }
};

struct SOpponentOverclock : TNetworkEventRecord<SOpponentOverclock, eNET_OpponentOverclock>
{
    std::int32_t TowerID = 0;
    // Offset of the target point from the tower.
    CVec2 Position;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.Position);
    }
};

struct SOpponentCollectedCollectable
      : TNetworkEventRecord<SOpponentCollectedCollectable, eNET_OpponentCollectedCollectable>
{
    // A longer list is cut to the limit when read or written.
    std::vector<std::uint64_t> CollectableIDs;
    // ListUpTo where the other records use List: 1500 IDs shrink to 1024, while List would make
    // the read fail. The IDs beyond the limit are lost, so a sender with more has to spread them
    // over several records.
    static void Fields(auto &self, auto &io) { io.ListUpTo(self.CollectableIDs, NetworkEventLimits::kCollectables); }
};

// The kinds whose records carry nothing but their type, under their own names.
template <class TRecord, eNetworkEventType kType> struct TEmptyNetworkEventRecord : TNetworkEventRecord<TRecord, kType>
{
    // An empty list keeps the binary form at the four bytes of Type. The derived structs inherit
    // it, and the base template finds it as TRecord::Fields.
    static void Fields(auto &, auto &) {}
};

// Adds nothing to the data, but lets code name the kind by its C++ type. Kinds such as
// eNET_OpponentDied do without a struct and use SNetworkEventData.
struct SOpponentActivatedTowerBoost
      : TEmptyNetworkEventRecord<SOpponentActivatedTowerBoost, eNET_OpponentActivatedTowerBoost>
{
};

struct SOpponentActivatedZorbBoost
      : TEmptyNetworkEventRecord<SOpponentActivatedZorbBoost, eNET_OpponentActivatedZorbBoost>
{
};

struct SSkipMap : TEmptyNetworkEventRecord<SSkipMap, eNET_SkipMap>
{
};

struct SSkipMapComplete : TNetworkEventRecord<SSkipMapComplete, eNET_SkipMapComplete>
{
    std::string MapName;
    static void Fields(auto &self, auto &io) { io(self.MapName); }
};

// A received tick; only the translator makes one. Its binary form is the type alone.
struct SGameNetTick : TEmptyNetworkEventRecord<SGameNetTick, eNET_GameNetTick>
{
    // Stands outside the inherited empty field list: WriteBinary does not send it, and ReadBinary
    // leaves it as it was.
    LegacyNet::CGameNetTickMessage Tick;
};

struct SSharedBonusTowerRollStart : TEmptyNetworkEventRecord<SSharedBonusTowerRollStart, eNET_SharedBonusTowerRollStart>
{
};

struct SSharedBonusTowerRollComplete
      : TNetworkEventRecord<SSharedBonusTowerRollComplete, eNET_SharedBonusTowerRollComplete>
{
    std::uint64_t BonusTowerType = 0;
    static void Fields(auto &self, auto &io) { io(self.BonusTowerType); }
};

struct SOpponentLobbyLoaded : TNetworkEventRecord<SOpponentLobbyLoaded, eNET_OpponentLobbyLoaded>
{
    std::int32_t RoomID = 0;
    std::string UserID;
    std::string RoomName;
    static void Fields(auto &self, auto &io)
    {
        io(self.RoomID);
        io(self.UserID);
        io(self.RoomName);
    }
};

// Filled only from the relay's host-resume message; its binary form is the type alone.
struct SDisconnectHostResume : TEmptyNetworkEventRecord<SDisconnectHostResume, eNET_DisconnectHostResume>
{
    // ReadBinary does not touch this value; it stays 0 until the code that handles the resume
    // message sets it.
    std::uint64_t ResumeValue = 0;
};

struct SReconnectedMatch : TNetworkEventRecord<SReconnectedMatch, eNET_ReconnectedMatch>
{
    tNetFlag Success = 0;
    tNetFlag WaitForResume = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.Success);
        io(self.WaitForResume);
    }
};

struct SPrivateMatchHostData : TNetworkEventRecord<SPrivateMatchHostData, eNET_PrivateMatchHostData>
{
    std::string RuleSet;
    std::vector<std::string> RuleTexts;
    std::string MapName;
    tNetFlag LobbyStateFlag = 0;
    tNetFlag PowerGlobalCooldown = 0;
    tNetFlag CanRollLottery = 0;
    std::int32_t StartingRound = 0;
    float StartingMoney = 0.0f;
    static void Fields(auto &self, auto &io)
    {
        io(self.RuleSet);
        // The texts and this list vary in length, so the flags and numbers behind them have no
        // fixed place and the payload can be read only from the front.
        io.List(self.RuleTexts, NetworkEventLimits::kTextList);
        io(self.MapName);
        io(self.LobbyStateFlag);
        io(self.PowerGlobalCooldown);
        io(self.CanRollLottery);
        io(self.StartingRound);
        io(self.StartingMoney);
    }
};

struct SCannedChatMessage : TNetworkEventRecord<SCannedChatMessage, eNET_CannedChatMessage>
{
    std::int32_t PackIndex = 0;
    std::int32_t MessageIndex = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.PackIndex);
        io(self.MessageIndex);
    }
};

struct SOpponentActivatedTowerMegaBoost
      : TNetworkEventRecord<SOpponentActivatedTowerMegaBoost, eNET_OpponentActivatedTowerMegaBoost>
{
    // A plain byte and not a tNetFlag, so the rule of 0 or 1 is not attached to it.
    std::uint8_t Flag = 0;
    std::int32_t Value = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.Flag);
        io(self.Value);
    }
};

struct SOpponentSentCardZorbWave : TNetworkEventRecord<SOpponentSentCardZorbWave, eNET_OpponentSentCardZorbWave>
{
    std::int32_t WaveID = 0;
    // The card goes by name, where SOpponentPlayedAPower names its power by a 64-bit number.
    std::string CardName;
    static void Fields(auto &self, auto &io)
    {
        io(self.WaveID);
        io(self.CardName);
    }
};

struct SOpponentPlayedAPower : TNetworkEventRecord<SOpponentPlayedAPower, eNET_OpponentPlayedAPower>
{
    std::uint64_t PowerType = 0;
    std::int32_t RandSeed = 0;
    // Offset from the centre of the sender's board.
    CVec2 Position;
    std::int32_t TargetSide = 0;
    static void Fields(auto &self, auto &io)
    {
        // Four reserved bytes ahead of PowerType, which therefore starts at byte 8 of the payload,
        // after Type and this place.
        io.template Reserved<std::int32_t>();
        io(self.PowerType);
        io(self.RandSeed);
        io(self.Position);
        io(self.TargetSide);
    }
};

struct SOpponentTaxCollected : TNetworkEventRecord<SOpponentTaxCollected, eNET_OpponentTaxCollected>
{
    // Three values, 24 bytes with no names to them; sender and receiver must agree on what each
    // place means, and a new order would go unnoticed by the reader.
    std::array<double, 3> TaxValues = {};
    static void Fields(auto &self, auto &io) { io(self.TaxValues); }
};

struct SOpponentSelectedCards : TNetworkEventRecord<SOpponentSelectedCards, eNET_OpponentSelectedCards>
{
    std::vector<std::string> CardNames;
    static void Fields(auto &self, auto &io) { io.List(self.CardNames, NetworkEventLimits::kTextList); }
};

// Flag2 comes only from the relay's join response; the binary form leaves it out.
struct SSpectatorJoinResponse : TNetworkEventRecord<SSpectatorJoinResponse, eNET_SpectatorJoinResponse>
{
    std::int32_t Code = 0;
    std::uint8_t Flag0 = 0;
    std::uint8_t Flag1 = 0;
    // Still 0 after ReadBinary on a fresh record, which cannot be told from a 0 that the relay
    // sent.
    std::uint8_t Flag2 = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.Code);
        io(self.Flag0);
        io(self.Flag1);
    }
};

struct SRematchReady : TNetworkEventRecord<SRematchReady, eNET_RematchReady>
{
    std::string RematchText;
    static void Fields(auto &self, auto &io) { io(self.RematchText); }
};

// One entry per card-hand slot in both lists.
struct SOpponentCardsChanged : TNetworkEventRecord<SOpponentCardsChanged, eNET_OpponentCardsChanged>
{
    std::vector<std::string> CardNames;
    // A vector of bool packs its elements and hands out proxy objects, so code cannot take a bool
    // reference or pointer to a slot in it.
    std::vector<bool> SlotUnlocked;
    static void Fields(auto &self, auto &io)
    {
        // Each list is coded with its own count, so a message can bring lists of different
        // lengths; look at both sizes before using one slot index for both.
        io.List(self.CardNames, NetworkEventLimits::kCardSlots);
        io.List(self.SlotUnlocked, NetworkEventLimits::kCardSlots);
    }
};

// The sender's owned one-use towers of the two farmer tower types.
struct SOpponentDeclaredRaziriFarmers
      : TNetworkEventRecord<SOpponentDeclaredRaziriFarmers, eNET_OpponentDeclaredRaziriFarmers>
{
    std::int32_t InventoryCountA = 0;
    std::int32_t InventoryCountB = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.InventoryCountA);
        io(self.InventoryCountB);
    }
};

// One mask per path: bit j set when section j of that path holds a Zorb.
struct SOpponentDeclaredEmptyRegions
      : TNetworkEventRecord<SOpponentDeclaredEmptyRegions, eNET_OpponentDeclaredEmptyRegions>
{
    double GameTime = 0.0;
    // With sections 0 and 3 occupied the mask is 1 + 8 = 9, and a path without a Zorb gives 0:
    // despite the struct's name an empty region is a clear bit, not a set one. 64 bits cover the
    // sections 0 to 63. Build a bit by shifting a 64-bit 1, since a shifted 32-bit int goes wrong
    // from section 31 on.
    std::vector<std::uint64_t> SectionMasks;
    static void Fields(auto &self, auto &io)
    {
        io(self.GameTime);
        // The place in the list is the path index, so a path without Zorbs still needs its 0;
        // leaving it out would shift the masks of the later paths.
        io.List(self.SectionMasks, NetworkEventLimits::kPaths);
    }
};

struct SSpectatorStats : TNetworkEventRecord<SSpectatorStats, eNET_SpectatorStats>
{
    std::int32_t Views = 0;
    std::int32_t Likes = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.Views);
        io(self.Likes);
    }
};

struct SOpponentDeclaredLoadout : TNetworkEventRecord<SOpponentDeclaredLoadout, eNET_OpponentDeclaredLoadout>
{
    // Towers and powers go as texts here, while SOpponentSelectedTower and SOpponentSelectedPower
    // carry 64-bit numbers, so the two forms cannot be compared directly.
    std::vector<std::string> TowerLoadout;
    std::vector<std::string> PowerLoadout;
    static void Fields(auto &self, auto &io)
    {
        // Both lists have the same form, so swapping these calls on one device would exchange
        // towers and powers without a failed read.
        io.List(self.TowerLoadout, NetworkEventLimits::kTextList);
        io.List(self.PowerLoadout, NetworkEventLimits::kTextList);
    }
};

struct SOpponentRoundLimitHit : TNetworkEventRecord<SOpponentRoundLimitHit, eNET_OpponentRoundLimitHit>
{
    // The layout is that of SOpponentSyncRetrieved; only Type tells the two messages apart.
    std::int32_t Lives = 0;
    static void Fields(auto &self, auto &io) { io(self.Lives); }
};

// Byte for byte the layout of SOpponentSelectedTower; only Type says that the number names a power
// and not a tower.
struct SOpponentSelectedPower : TNetworkEventRecord<SOpponentSelectedPower, eNET_OpponentSelectedPower>
{
    std::int32_t Slot = 0;
    std::uint64_t PowerType = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.Slot);
        io(self.PowerType);
    }
};

struct SOpponentZorbLeaks : TNetworkEventRecord<SOpponentZorbLeaks, eNET_OpponentZorbLeaks>
{
    std::int32_t LeakCount = 0;
    std::int32_t LeakWeight = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.LeakCount);
        io(self.LeakWeight);
    }
};

struct SOpponentRoomCRC : TNetworkEventRecord<SOpponentRoomCRC, eNET_OpponentRoomCRC>
{
    std::uint32_t RoomCRC = 0;
    static void Fields(auto &self, auto &io) { io(self.RoomCRC); }
};

struct SOpponentTowerSwitchedHand : TNetworkEventRecord<SOpponentTowerSwitchedHand, eNET_OpponentTowerSwitchedHand>
{
    std::int32_t TowerID = 0;
    std::uint8_t Hand = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.TowerID);
        io(self.Hand);
    }
};

struct SOpponentEcoData : TNetworkEventRecord<SOpponentEcoData, eNET_OpponentEcoData>
{
    // Sent as doubles, so fractions of both amounts arrive unrounded; with Type the payload is 4 +
    // 8 + 8 = 20 bytes.
    double Cash = 0.0;
    double Income = 0.0;
    static void Fields(auto &self, auto &io)
    {
        io(self.Cash);
        io(self.Income);
    }
};

// What a player-damage firing of the receiver's side took from the sender's side, decided on the sender's
// device from its own lives: DamageID counts the firing side's player-damage firings from 1, the same on both
// devices; a Drain of 0 means nothing could be taken.
struct SOpponentPlayerDamage : TNetworkEventRecord<SOpponentPlayerDamage, eNET_OpponentPlayerDamage>
{
    // Ties the answer to its firing whatever else arrives in between: the third firing has 3 here.
    // The default 0 belongs to no firing, as counting starts at 1.
    std::uint32_t DamageID = 0;
    // 0 is a full answer to a firing and must not be taken for a missing one.
    std::int32_t Drain = 0;
    static void Fields(auto &self, auto &io)
    {
        io(self.DamageID);
        io(self.Drain);
    }
};

// The record kind of each type: SNetworkEventData for the kinds without fields of their own.
template <eNetworkEventType kType> struct SNetworkEventRecordOf
{
    using type = SNetworkEventData;
};
// clang-format off
template <> struct SNetworkEventRecordOf<eNET_SendingPlayerInfo> { using type = SSendingPlayerInfo; };
// A kind listed here gets its struct in the maker table. One left out still compiles but falls
// back to the bare record, which codes Type alone and drops the fields. A specialisation must also
// stand before the first use of the template for its number, so new ones belong in this block and
// not in a source file.
template <> struct SNetworkEventRecordOf<eNET_OpponentSelectedTower> { using type = SOpponentSelectedTower; };
template <> struct SNetworkEventRecordOf<eNET_OpponentDeselectedTower> { using type = SOpponentDeselectedTower; };
template <> struct SNetworkEventRecordOf<eNET_OpponentReadyStatus> { using type = SOpponentReadyStatus; };
template <> struct SNetworkEventRecordOf<eNET_ChangeGameMode> { using type = SChangeGameMode; };
template <> struct SNetworkEventRecordOf<eNET_ChangeMap> { using type = SChangeMap; };
template <> struct SNetworkEventRecordOf<eNET_OpponentLoaded> { using type = SOpponentLoaded; };
template <> struct SNetworkEventRecordOf<eNET_OpponentSyncRetrieved> { using type = SOpponentSyncRetrieved; };
template <> struct SNetworkEventRecordOf<eNET_HostStartingARound> { using type = SHostStartingARound; };
template <> struct SNetworkEventRecordOf<eNET_OpponentRoundComplete> { using type = SOpponentRoundComplete; };
template <> struct SNetworkEventRecordOf<eNET_OpponentBuiltATower> { using type = SOpponentBuiltATower; };
template <> struct SNetworkEventRecordOf<eNET_OpponentSoldATower> { using type = SOpponentSoldATower; };
template <> struct SNetworkEventRecordOf<eNET_OpponentUpgradedATower> { using type = SOpponentUpgradedATower; };
template <> struct SNetworkEventRecordOf<eNET_OpponentSentZorbWave> { using type = SOpponentSentZorbWave; };
template <> struct SNetworkEventRecordOf<eNET_OpponentRemovedZorbWave> { using type = SOpponentRemovedZorbWave; };
template <> struct SNetworkEventRecordOf<eNET_OpponentSurrendered> { using type = SOpponentSurrendered; };
template <> struct SNetworkEventRecordOf<eNET_OpponentTowerTargetModeChanged> { using type = SOpponentTowerTargetModeChanged; };
template <> struct SNetworkEventRecordOf<eNET_OpponentFlightPathChanged> { using type = SOpponentFlightPathChanged; };
template <> struct SNetworkEventRecordOf<eNET_OpponentUsedAbility> { using type = SOpponentUsedAbility; };
template <> struct SNetworkEventRecordOf<eNET_OpponentTargetPositionChanged> { using type = SOpponentTargetPositionChanged; };
template <> struct SNetworkEventRecordOf<eNET_OpponentMovementPositionChanged> { using type = SOpponentMovementPositionChanged; };
template <> struct SNetworkEventRecordOf<eNET_OpponentPatrolPositionChanged> { using type = SOpponentPatrolPositionChanged; };
template <> struct SNetworkEventRecordOf<eNET_OpponentRedeploy> { using type = SOpponentRedeploy; };
template <> struct SNetworkEventRecordOf<eNET_OpponentOverclock> { using type = SOpponentOverclock; };
template <> struct SNetworkEventRecordOf<eNET_OpponentCollectedCollectable> { using type = SOpponentCollectedCollectable; };
template <> struct SNetworkEventRecordOf<eNET_OpponentActivatedTowerBoost> { using type = SOpponentActivatedTowerBoost; };
template <> struct SNetworkEventRecordOf<eNET_OpponentActivatedZorbBoost> { using type = SOpponentActivatedZorbBoost; };
template <> struct SNetworkEventRecordOf<eNET_SkipMap> { using type = SSkipMap; };
template <> struct SNetworkEventRecordOf<eNET_SkipMapComplete> { using type = SSkipMapComplete; };
template <> struct SNetworkEventRecordOf<eNET_GameNetTick> { using type = SGameNetTick; };
template <> struct SNetworkEventRecordOf<eNET_SharedBonusTowerRollStart> { using type = SSharedBonusTowerRollStart; };
template <> struct SNetworkEventRecordOf<eNET_SharedBonusTowerRollComplete> { using type = SSharedBonusTowerRollComplete; };
template <> struct SNetworkEventRecordOf<eNET_OpponentLobbyLoaded> { using type = SOpponentLobbyLoaded; };
template <> struct SNetworkEventRecordOf<eNET_DisconnectHostResume> { using type = SDisconnectHostResume; };
template <> struct SNetworkEventRecordOf<eNET_ReconnectedMatch> { using type = SReconnectedMatch; };
template <> struct SNetworkEventRecordOf<eNET_PrivateMatchHostData> { using type = SPrivateMatchHostData; };
template <> struct SNetworkEventRecordOf<eNET_CannedChatMessage> { using type = SCannedChatMessage; };
template <> struct SNetworkEventRecordOf<eNET_OpponentActivatedTowerMegaBoost> { using type = SOpponentActivatedTowerMegaBoost; };
template <> struct SNetworkEventRecordOf<eNET_OpponentSentCardZorbWave> { using type = SOpponentSentCardZorbWave; };
template <> struct SNetworkEventRecordOf<eNET_OpponentPlayedAPower> { using type = SOpponentPlayedAPower; };
template <> struct SNetworkEventRecordOf<eNET_OpponentTaxCollected> { using type = SOpponentTaxCollected; };
template <> struct SNetworkEventRecordOf<eNET_OpponentSelectedCards> { using type = SOpponentSelectedCards; };
template <> struct SNetworkEventRecordOf<eNET_SpectatorJoinResponse> { using type = SSpectatorJoinResponse; };
template <> struct SNetworkEventRecordOf<eNET_RematchReady> { using type = SRematchReady; };
template <> struct SNetworkEventRecordOf<eNET_OpponentCardsChanged> { using type = SOpponentCardsChanged; };
template <> struct SNetworkEventRecordOf<eNET_OpponentDeclaredRaziriFarmers> { using type = SOpponentDeclaredRaziriFarmers; };
template <> struct SNetworkEventRecordOf<eNET_OpponentDeclaredEmptyRegions> { using type = SOpponentDeclaredEmptyRegions; };
template <> struct SNetworkEventRecordOf<eNET_SpectatorStats> { using type = SSpectatorStats; };
template <> struct SNetworkEventRecordOf<eNET_OpponentDeclaredLoadout> { using type = SOpponentDeclaredLoadout; };
template <> struct SNetworkEventRecordOf<eNET_OpponentRoundLimitHit> { using type = SOpponentRoundLimitHit; };
template <> struct SNetworkEventRecordOf<eNET_OpponentSelectedPower> { using type = SOpponentSelectedPower; };
template <> struct SNetworkEventRecordOf<eNET_OpponentZorbLeaks> { using type = SOpponentZorbLeaks; };
template <> struct SNetworkEventRecordOf<eNET_OpponentRoomCRC> { using type = SOpponentRoomCRC; };
template <> struct SNetworkEventRecordOf<eNET_OpponentTowerSwitchedHand> { using type = SOpponentTowerSwitchedHand; };
template <> struct SNetworkEventRecordOf<eNET_OpponentEcoData> { using type = SOpponentEcoData; };
// Numbers not in this list, such as 2, 21 and 43, use the general template above. 67 is the
// highest type, one below eNET_Count.
template <> struct SNetworkEventRecordOf<eNET_OpponentPlayerDamage> { using type = SOpponentPlayerDamage; };
// clang-format on

// True for the types 1 to 66.
constexpr bool IsNetworkEventType(std::int64_t type) { return type > eNET_None && type < eNET_Count; }

// A record of the type's kind with every field at its default; null outside 1 to 66.
std::unique_ptr<SNetworkEventData> CreateNetworkEventRecord(std::int32_t type);
