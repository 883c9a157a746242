/*
 * Turns the tournament records into JSON documents and back, and answers a few questions about a
 * record, such as who won. Enum values travel as names from the tables below, so a table and its
 * enum must change together. Reading a tournament runs down through its nested records: rules,
 * state, and a bracket of rounds, matchups and maps. Where a record carries a version, the read
 * takes it first, because it decides which later members are looked for. Reads are lenient unless
 * a StrictScope is alive on the archive; inside one, a missing or mistyped member throws.
 */
#include "Game/Social/Tournaments/TournamentStructs.h"

#include "Game/Definitions/Data/GameTypes.h"
#include "Game/Social/Tournaments/Tournament.h"
#include "Game/Definitions/Settings/TournamentSettings.h"
#include "Platform/Shared/SharedConstants.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/jsoncpp_archive.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace Tournament
{
namespace
{
// Stands in none of the tables below, so a value written as this text reads back as 0.
constexpr const char *kInvalidName = "INVALID";
// The index in each of these tables is the enum's value, so the order is part of the document
// format: a name inserted in the middle would shift the meaning of those after it.
constexpr const char *kTournamentStateNames[] = {"WaitingForStartTime", "Pending", "Active", "Complete", "Done"};
constexpr const char *kResultNames[] = {"TR_TBD", "TR_WIN", "TR_LOSS", "TR_FORFEIT", "TR_BYE", "TR_SKIP"};
constexpr const char *kMatchupStateNames[] = {"TMS_Pending", "TMS_Matching", "TMS_InGame", "TMS_Complete"};

// Takes the table by reference to an array, so its length N is deduced and the bounds test follows
// the table when names are added.
template <std::size_t N>
std::string NameOf(const char *const (&names)[N], std::int32_t value)
{
    // A matchup state of 4 shows the upper bound: the table has four names, 4 < 4 fails, and
    // "INVALID" is written instead of reading past the end.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : kInvalidName;
}

// The value whose name is the whole text, case included; 0 for any other text.
template <std::size_t N>
std::int32_t ValueOf(const char *const (&names)[N], const std::string &text)
{
    // "TMS_InGame" matches at index 2 and gives 2, while "tms_ingame" matches nothing.
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i])
            return static_cast<std::int32_t>(i);
    // Value 0 is the starting state of each enum (WaitingForStartTime, TR_TBD, TMS_Pending), so an
    // unknown name reads as "nothing has happened yet" and not as an error.
    return 0;
}

// A member that must be there: false, with the failure logged, when it is absent or does not convert.
template <class T>
bool ReadRequired(const jsoncpp_archive &archive, const char *key, T &field)
{
    // Declared outside the try, so strict reading lasts until the function returns and the
    // caller's later reads are not bound by it.
    jsoncpp_archive::StrictScope strict(archive);
    try
    {
        archive >> oArchiveRef(key, field);
        return true;
    }
    catch (const std::exception &error)
    {
        // The exception stops here: the caller learns of the failure only from the return value,
        // and can go on reading the rest of the document with a default of its own.
        QX_PRINT("%s", error.what());
        return false;
    }
}

// Every tournament document is an object: any other root (an array, a plain value) is refused with a log line,
// and the throw makes the document's read fail. A nested record is only ever entered as an object.
void RequireObject(const jsoncpp_archive &archive, const char *record)
{
    // Callers run this before they read a member, so a refused document leaves the record
    // unchanged.
    if (archive.IsReadingObject())
        return;
    QX_PRINT("%s document refused: its root is not an object", record);
    throw std::runtime_error(std::string(record) + " document root is not an object");
}

// A text member read into a fresh empty text, so that an absent or mistyped one gives the empty text.
std::string ReadText(const jsoncpp_archive &archive, const char *key)
{
    // Because the text starts empty each time, a caller cannot tell an absent member from an empty
    // one, and the enum readers turn both into value 0.
    std::string text;
    archive >> oArchiveRef(key, text);
    return text;
}

// The clan symbol's document: {"Layers": [...]}; a read list is cut or padded to the symbol's four layers.
struct SGuildSymbolDocument
{
    // A vector takes a list of whatever length the document holds; fitting it to the symbol waits
    // until Symbol().
    std::vector<std::string> layers;

    // Starts from the symbol's present layers, so a read that finds no "Layers" member hands the
    // same layers back.
    explicit SGuildSymbolDocument(const NGuild::SGuildSymbol &symbol) : layers(symbol.layers.begin(), symbol.layers.end())
    {
    }
    void Serialize(jsoncpp_archive &archive) const { archive << oArchiveRef("Layers", layers); }
    void Deserialize(const jsoncpp_archive &archive) { archive >> oArchiveRef("Layers", layers); }
    NGuild::SGuildSymbol Symbol() const
    {
        NGuild::SGuildSymbol symbol;
        // The smaller of the two sizes bounds the copy on both sides. With two layers read, two
        // are copied and the other two keep the default of a new symbol; with six read, the first
        // four are copied and the rest dropped.
        std::copy_n(layers.begin(), std::min(layers.size(), symbol.layers.size()), symbol.layers.begin());
        return symbol;
    }
};
} // namespace

std::string TournamentStateToString(ETournamentState::Enum state) { return NameOf(kTournamentStateNames, state); }
ETournamentState::Enum TournamentStateFromString(const std::string &text)
{
    return static_cast<ETournamentState::Enum>(ValueOf(kTournamentStateNames, text));
}
std::string ResultToString(EResult::Enum result) { return NameOf(kResultNames, result); }
EResult::Enum ResultFromString(const std::string &text)
{
    return static_cast<EResult::Enum>(ValueOf(kResultNames, text));
}
std::string MatchupStateToString(EMatchupState::Enum state) { return NameOf(kMatchupStateNames, state); }
EMatchupState::Enum MatchupStateFromString(const std::string &text)
{
    return static_cast<EMatchupState::Enum>(ValueOf(kMatchupStateNames, text));
}

void SBracketPosition::Serialize(jsoncpp_archive &archive) const
{
    archive << oArchiveRef("round", round) << oArchiveRef("match", match) << oArchiveRef("map", map)
            << oArchiveRef("side", side);
}

void SBracketPosition::Deserialize(const jsoncpp_archive &archive)
{
    // This record is also read as the "position" member of the messages below, where the check
    // passes because a nested record is entered as an object.
    RequireObject(archive, "Bracket position");
    archive >> oArchiveRef("round", round) >> oArchiveRef("match", match) >> oArchiveRef("map", map) >>
        oArchiveRef("side", side);
}

void SMatchupMapData::Serialize(jsoncpp_archive &archive) const
{
    // Both results go out as names in the order of the matchup's players, so index 0 here must
    // stay the player at index 0 there.
    const std::array<std::string, 2> names {ResultToString(result[0]), ResultToString(result[1])};
    const std::string stateName = MatchupStateToString(state);
    archive << oArchiveRef("result", names) << oArchiveRef("matchId", matchId) << oArchiveRef("state", stateName)
            << oArchiveRef("startAt", startAt) << oArchiveRef("endAt", endAt);
}

// Differs from the plain members in one way: "result" and "state" pass through fresh local texts,
// so when they are absent the map goes back to TR_TBD and TMS_Pending instead of keeping its
// values. matchId, startAt and endAt do keep theirs. The memory-only members are not touched.
void SMatchupMapData::Deserialize(const jsoncpp_archive &archive)
{
    std::array<std::string, 2> names;
    archive >> oArchiveRef("result", names) >> oArchiveRef("matchId", matchId);
    state = MatchupStateFromString(ReadText(archive, "state"));
    archive >> oArchiveRef("startAt", startAt) >> oArchiveRef("endAt", endAt);
    result = {ResultFromString(names[0]), ResultFromString(names[1])};
}

void SMatchupData::Serialize(jsoncpp_archive &archive) const
{
    archive << oArchiveRef("players", players) << oArchiveRef("maps", maps);
}

void SMatchupData::Deserialize(const jsoncpp_archive &archive)
{
    archive >> oArchiveRef("players", players) >> oArchiveRef("maps", maps);
}

void SBracketRound::Serialize(jsoncpp_archive &archive) const
{
    archive << oArchiveRef("round", round) << oArchiveRef("matchups", matchups);
}

void SBracketRound::Deserialize(const jsoncpp_archive &archive)
{
    archive >> oArchiveRef("round", round) >> oArchiveRef("matchups", matchups);
}

void SBracketData::Serialize(jsoncpp_archive &archive) const { archive << oArchiveRef("rounds", rounds); }

void SBracketData::Deserialize(const jsoncpp_archive &archive) { archive >> oArchiveRef("rounds", rounds); }

void SBracketChange::Serialize(jsoncpp_archive &archive) const
{
    const std::string stateName = MatchupStateToString(state);
    archive << oArchiveRef("position", position) << oArchiveRef("matchId", matchId) << oArchiveRef("state", stateName);
}

void SBracketChange::Deserialize(const jsoncpp_archive &archive)
{
    // Checked before the first member is read, so a refused message throws with position, matchId
    // and state still as they were.
    RequireObject(archive, "Bracket change");
    archive >> oArchiveRef("position", position) >> oArchiveRef("matchId", matchId);
    // An absent or unknown state name gives TMS_Pending, whatever the record held before.
    state = MatchupStateFromString(ReadText(archive, "state"));
}

void SBracketResult::Serialize(jsoncpp_archive &archive) const
{
    const std::string resultName = ResultToString(result);
    archive << oArchiveRef("position", position) << oArchiveRef("matchId", matchId)
            << oArchiveRef("result", resultName);
}

void SBracketResult::Deserialize(const jsoncpp_archive &archive)
{
    RequireObject(archive, "Bracket result");
    archive >> oArchiveRef("position", position) >> oArchiveRef("matchId", matchId);
    // An absent or unknown result name gives TR_TBD, so a message without a usable result reads as
    // an undecided one.
    result = ResultFromString(ReadText(archive, "result"));
}

// Unlike the player's own result message, the results here are numbers and are stored as they
// come, without passing through the EResult names. A caller has to translate them; -1 remains in a
// new record when the member is absent.
void SBracketRelayResult::Deserialize(const jsoncpp_archive &archive)
{
    RequireObject(archive, "Bracket relay result");
    archive >> oArchiveRef("position", position) >> oArchiveRef("matchId", matchId) >>
        oArchiveRef("results", results);
}

void SOpenStagePoints::Serialize(jsoncpp_archive &archive) const
{
    archive << oArchiveRef("mapWin", mapWin) << oArchiveRef("mapLoss", mapLoss);
}

void SOpenStagePoints::Deserialize(const jsoncpp_archive &archive)
{
    archive >> oArchiveRef("mapWin", mapWin) >> oArchiveRef("mapLoss", mapLoss);
}

void STournamentOpenInfo::Serialize(jsoncpp_archive &archive) const
{
    // The version goes out as the record holds it, not raised to the newest. A record read as
    // version 1 is written as version 1, and a reader then looks only for the members of that
    // version.
    archive << oArchiveRef("version", version) << oArchiveRef("openId", openId) << oArchiveRef("seasonId", seasonId)
            << oArchiveRef("nextTournament", nextTournament) << oArchiveRef("stage", stage)
            << oArchiveRef("index", index) << oArchiveRef("groupSize", groupSize)
            << oArchiveRef("seasonThemeName", seasonThemeName) << oArchiveRef("seasonThemeRGB", seasonThemeRGB)
            << oArchiveRef("seasonDisplayName", seasonDisplayName) << oArchiveRef("openDisplayName", openDisplayName)
            << oArchiveRef("openStagePoints", openStagePoints) << oArchiveRef("hudImageIndex", hudImageIndex);
}

void STournamentOpenInfo::Deserialize(const jsoncpp_archive &archive)
{
    // Without a version the document counts as the oldest form. The reset is needed because a new
    // record starts at 4, which would make the tests below look for members of later forms.
    if (!ReadRequired(archive, "version", version))
        version = 1;
    archive >> oArchiveRef("openId", openId) >> oArchiveRef("seasonId", seasonId) >>
        oArchiveRef("nextTournament", nextTournament) >> oArchiveRef("stage", stage) >> oArchiveRef("index", index);
    // A version 1 document leaves groupSize at -1 in a new record, so IsValid() is false for it
    // until a group size is set.
    if (version >= 2)
        archive >> oArchiveRef("groupSize", groupSize);
    if (version >= 3)
        archive >> oArchiveRef("seasonThemeName", seasonThemeName) >> oArchiveRef("seasonThemeRGB", seasonThemeRGB) >>
            oArchiveRef("seasonDisplayName", seasonDisplayName) >> oArchiveRef("openDisplayName", openDisplayName) >>
            oArchiveRef("openStagePoints", openStagePoints);
    // A version 3 document passes the two tests above but not this one, so a new record keeps its
    // hudImageIndex of 17.
    if (version >= 4)
        archive >> oArchiveRef("hudImageIndex", hudImageIndex);
}

// These starting values matter beyond new tournaments: a rules document below version 6 is read
// without "initialLives", so the value set here stays.
STournamentRules::STournamentRules()
    : initialLives(static_cast<std::uint32_t>(Settings::initial_lives_max)),
      roundLimit(static_cast<std::uint32_t>(Settings::map_round_limit_min))
{
}

std::int32_t STournamentRules::SuddenDeathRound() const
{
    if (roundLimit == 0)
        return -1;
    // The limit is unsigned and the result signed, so it is capped before the cast: 3000000000
    // becomes 2147483647 instead of turning negative, which could be taken for "no sudden death".
    // A limit of 12 is returned as 12.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(roundLimit, std::numeric_limits<std::int32_t>::max()));
}

void STournamentRules::Serialize(jsoncpp_archive &archive) const
{
    // gameMode is kept as a number but written as the game type's name; Deserialize turns the name
    // back.
    const std::string gameModeName = GameTypeToString(static_cast<eGameType>(gameMode));
    archive << oArchiveRef("version", version) << oArchiveRef("creatorIsPlayer", creatorIsPlayer)
            << oArchiveRef("maxPlayers", maxPlayers) << oArchiveRef("gameMode", gameModeName)
            << oArchiveRef("ruleSet", ruleSet) << oArchiveRef("mapsPerGame", mapsPerGame)
            << oArchiveRef("initialLives", initialLives) << oArchiveRef("roundLimit", roundLimit)
            << oArchiveRef("restrictedTowerMask", restrictedTowerMask) << oArchiveRef("maps", maps)
            << oArchiveRef("isClubOnly", isClubOnly) << oArchiveRef("matchWindow", matchWindow)
            << oArchiveRef("matchDelay", matchDelay) << oArchiveRef("matchGrace", matchGrace)
            << oArchiveRef("waitForRelayResult", waitForRelayResult)
            << oArchiveRef("timeToStartPublic", timeToStartPublic) << oArchiveRef("expiry", expiry)
            << oArchiveRef("minPlayers", minPlayers) << oArchiveRef("arePowersEnabled", arePowersEnabled)
            << oArchiveRef("boostsOnly", boostsOnly) << oArchiveRef("powerGlobalCooldown", powerGlobalCooldown)
            << oArchiveRef("fourthTower", fourthTower);
}

// The steps depend on their order: version is read before the tests that use it, and maxPlayers is
// read and capped before minPlayers is derived from it. A document without a version leaves the
// record's own, 9 in a new one, so all the gated members are then looked for.
void STournamentRules::Deserialize(const jsoncpp_archive &archive)
{
    archive >> oArchiveRef("version", version) >> oArchiveRef("creatorIsPlayer", creatorIsPlayer) >>
        oArchiveRef("maxPlayers", maxPlayers);
    // Only the upper end is cut, to the largest bracket size: 100 becomes 32 and gives a
    // minPlayers of 16, while 8 stays 8 and gives 4. Small or odd numbers pass through here and
    // are left for IsValid().
    maxPlayers = std::min(maxPlayers, kMaxPlayersRead);
    // The document's "minPlayers" is never read back; every device derives it as the set-up stores it, so
    // that all of them complete a tournament alike.
    minPlayers = maxPlayers / 2;
    // Starts from the present mode, and gameMode is assigned only when the name is recognised, so
    // an unknown name keeps the mode the record had.
    eGameType type = static_cast<eGameType>(gameMode);
    if (GameTypeFromString(ReadText(archive, "gameMode"), type))
        gameMode = type;
    archive >> oArchiveRef("ruleSet", ruleSet) >> oArchiveRef("mapsPerGame", mapsPerGame) >>
        oArchiveRef("roundLimit", roundLimit) >> oArchiveRef("restrictedTowerMask", restrictedTowerMask) >>
        oArchiveRef("maps", maps);
    // Each test adds the members of its version to those before it. A version 5 document gives the
    // club flag, the match times, timeToStartPublic and expiry, but keeps the record's
    // initialLives, power settings and fourthTower. No member depends on version 7, so it reads
    // like version 6.
    if (version >= 2)
        archive >> oArchiveRef("isClubOnly", isClubOnly);
    if (version >= 3)
        archive >> oArchiveRef("matchWindow", matchWindow) >> oArchiveRef("matchDelay", matchDelay) >>
            oArchiveRef("matchGrace", matchGrace) >> oArchiveRef("waitForRelayResult", waitForRelayResult);
    if (version >= 4)
        archive >> oArchiveRef("timeToStartPublic", timeToStartPublic);
    if (version >= 5)
        archive >> oArchiveRef("expiry", expiry);
    if (version >= 6)
        archive >> oArchiveRef("initialLives", initialLives);
    if (version >= 8)
        archive >> oArchiveRef("arePowersEnabled", arePowersEnabled);
    if (version >= 9)
        archive >> oArchiveRef("boostsOnly", boostsOnly) >> oArchiveRef("powerGlobalCooldown", powerGlobalCooldown) >>
            oArchiveRef("fourthTower", fourthTower);
}

void STournamentState::Serialize(jsoncpp_archive &archive) const
{
    const std::string stateName = TournamentStateToString(state);
    archive << oArchiveRef("isPublic", isPublic) << oArchiveRef("startAt", startAt)
            << oArchiveRef("expiresIn", expiresIn) << oArchiveRef("completed", completed)
            << oArchiveRef("state", stateName);
}

// isPublic and startAt are read leniently, each on its own, and the other three strictly as a
// group. A document without "completed" takes the new expiresIn but keeps the old completed flag
// and state. cancelled is not in the document, so a read never changes it.
void STournamentState::Deserialize(const jsoncpp_archive &archive)
{
    RequireObject(archive, "Tournament state");
    archive >> oArchiveRef("isPublic", isPublic) >> oArchiveRef("startAt", startAt);
    // The group stops at its first missing or mistyped member; what it read before keeps its new value.
    std::string stateName;
    if (ReadRequired(archive, "expiresIn", expiresIn) && ReadRequired(archive, "completed", completed) &&
        ReadRequired(archive, "state", stateName))
        state = TournamentStateFromString(stateName);
}

// Stamps a new record with the running game's two version texts, the ones searches match on.
// Deserialize replaces them with the document's, so a record that was read shows the versions of
// the game that wrote it.
STournamentPublicData::STournamentPublicData(std::string tournamentId)
    : tournamentVersion(GetTournamentVersion()), matchmakingVersion(GetGameVersionString()), id(std::move(tournamentId))
{
}

void STournamentPublicData::Serialize(jsoncpp_archive &archive) const
{
    // Written as a name, as in the rules document, while the record itself keeps the number.
    const std::string gameModeName = GameTypeToString(static_cast<eGameType>(gameMode));
    archive << oArchiveRef("version", version) << oArchiveRef("tournamentVersion", tournamentVersion)
            << oArchiveRef("matchmakingVersion", matchmakingVersion) << oArchiveRef("id", id)
            << oArchiveRef("creator", creator) << oArchiveRef("creatorName", creatorName)
            << oArchiveRef("createdAt", createdAt) << oArchiveRef("startAt", startAt)
            << oArchiveRef("expiresIn", expiresIn) << oArchiveRef("gameMode", gameModeName)
            << oArchiveRef("ruleSet", ruleSet) << oArchiveRef("restrictedTowerMask", restrictedTowerMask)
            << oArchiveRef("initialLives", initialLives) << oArchiveRef("roundLimit", roundLimit)
            << oArchiveRef("mapsPerGame", mapsPerGame) << oArchiveRef("playerCount", playerCount)
            << oArchiveRef("maxPlayerCount", maxPlayerCount) << oArchiveRef("isPublic", isPublic)
            << oArchiveRef("isClubOnly", isClubOnly) << oArchiveRef("cancelled", cancelled)
            << oArchiveRef("completed", completed) << oArchiveRef("isFull", isFull) << oArchiveRef("likes", likes)
            << oArchiveRef("views", views) << oArchiveRef("isOpen", isOpen) << oArchiveRef("open", open)
            << oArchiveRef("arePowersEnabled", arePowersEnabled) << oArchiveRef("boostsOnly", boostsOnly)
            << oArchiveRef("powerGlobalCooldown", powerGlobalCooldown) << oArchiveRef("fourthTower", fourthTower);
}

void STournamentPublicData::Deserialize(const jsoncpp_archive &archive)
{
    // Stands before the try on purpose: a wrong root throws out to the caller and fails the read,
    // while a bad member further down is caught, logged and ends the read early with the record
    // partly filled.
    RequireObject(archive, "Tournament public record");
    // Holds for the whole read, which makes the order of the keys below matter: those before a bad
    // key are taken, those after it are not. If "likes" is missing, isPublic to completed are
    // already new, while likes, views and the versioned members keep their values.
    jsoncpp_archive::StrictScope strict(archive);
    try
    {
        archive >> oArchiveRef("version", version) >> oArchiveRef("tournamentVersion", tournamentVersion) >>
            oArchiveRef("matchmakingVersion", matchmakingVersion) >> oArchiveRef("id", id) >>
            oArchiveRef("creator", creator) >> oArchiveRef("creatorName", creatorName) >>
            oArchiveRef("createdAt", createdAt) >> oArchiveRef("startAt", startAt) >> oArchiveRef("expiresIn", expiresIn);
        // The name has to be present, since a missing one ends the read, but it need not be known:
        // an unrecognised name keeps the old mode and the read goes on.
        std::string gameModeName;
        archive >> oArchiveRef("gameMode", gameModeName);
        eGameType type = static_cast<eGameType>(gameMode);
        if (GameTypeFromString(gameModeName, type))
            gameMode = type;
        archive >> oArchiveRef("ruleSet", ruleSet) >> oArchiveRef("restrictedTowerMask", restrictedTowerMask) >>
            oArchiveRef("roundLimit", roundLimit) >> oArchiveRef("mapsPerGame", mapsPerGame) >>
            oArchiveRef("playerCount", playerCount) >> oArchiveRef("maxPlayerCount", maxPlayerCount);
        // Capped right after it is read, because a later key that throws would skip a cap placed
        // at the end. A count of 64 becomes 32.
        maxPlayerCount = std::min(maxPlayerCount, STournamentRules::kMaxPlayersRead);
        archive >> oArchiveRef("isPublic", isPublic) >> oArchiveRef("isClubOnly", isClubOnly) >>
            oArchiveRef("cancelled", cancelled) >> oArchiveRef("completed", completed) >> oArchiveRef("likes", likes) >>
            oArchiveRef("views", views);
        // Under strict reading these tests do more than save work: looking for a key that an older
        // document does not have would throw and log an error. A version 10 document gives isFull
        // and initialLives and then ends normally, with open, isOpen and the power settings left
        // at the record's values.
        if (version >= 9)
            archive >> oArchiveRef("isFull", isFull);
        if (version >= 10)
            archive >> oArchiveRef("initialLives", initialLives);
        if (version >= 11)
            archive >> oArchiveRef("open", open);
        if (version >= 12)
            archive >> oArchiveRef("isOpen", isOpen);
        if (version >= 13)
            archive >> oArchiveRef("arePowersEnabled", arePowersEnabled);
        if (version >= 14)
            archive >> oArchiveRef("boostsOnly", boostsOnly) >> oArchiveRef("powerGlobalCooldown", powerGlobalCooldown) >>
                oArchiveRef("fourthTower", fourthTower);
    }
    catch (const std::exception &error)
    {
        // The exception goes no further, so the caller gets no sign that the record is incomplete
        // other than this log line.
        QX_PRINT("STournamentPublicData: %s", error.what());
    }
}

// Copies only what the public record knows. It holds a player count but no names, and neither
// bracket nor map list, so players, bracket and rules.maps start empty and state.state stays
// WaitingForStartTime.
STournamentData::STournamentData(const STournamentPublicData &publicData)
    : id(publicData.id), creator(publicData.creator), creatorName(publicData.creatorName),
      createdAt(publicData.createdAt), open(publicData.open)
{
    state.startAt = publicData.startAt;
    state.expiresIn = publicData.expiresIn;
    state.isPublic = publicData.isPublic;
    state.completed = publicData.completed;
    state.cancelled = publicData.cancelled;
    rules.gameMode = publicData.gameMode;
    rules.ruleSet = publicData.ruleSet;
    rules.restrictedTowerMask = publicData.restrictedTowerMask;
    rules.initialLives = publicData.initialLives;
    rules.roundLimit = publicData.roundLimit;
    // The count is unsigned in the public record and signed in the rules, hence the cast.
    rules.mapsPerGame = static_cast<std::int32_t>(publicData.mapsPerGame);
    rules.maxPlayers = publicData.maxPlayerCount;
    rules.isClubOnly = publicData.isClubOnly;
    rules.arePowersEnabled = publicData.arePowersEnabled;
}

bool STournamentData::IsValid() const { return !id.empty() && !creator.empty() && rules.IsValid(); }

// Both sources have to agree: the player list comes from the document, the join mark from the
// channel. joinedPlayers is not in the document, so a record just read into a new object answers
// false for everyone until the marks are set.
bool STournamentData::HasJoined(const std::string &playerId) const
{
    if (std::find(players.begin(), players.end(), playerId) == players.end())
        return false;
    // Uses find because indexing a map would insert an entry for an unknown player, which a const
    // method cannot do. A player whose mark is false counts as not joined.
    const auto joined = joinedPlayers.find(playerId);
    return joined != joinedPlayers.end() && joined->second;
}

// Looks at the first matchup of the last round, whose tally gives one result per player, in the
// order of final.players. A side with TR_WIN or TR_BYE is the winner; while neither side has one,
// the answer is empty.
std::string STournamentData::GetTournamentWinner() const
{
    if (bracket.rounds.empty())
    {
        // Only a bracket without rounds is reported, since asking then means the caller came
        // before a bracket existed. A last round without matchups gives the empty answer quietly.
        QXAssert(false, "Trying to get winner from invalid tournament bracket.");
        return std::string();
    }
    const SBracketRound &last = bracket.rounds.back();
    if (last.matchups.empty())
        return std::string();
    const SMatchupData &final = last.matchups.front();
    const std::pair<EResult::Enum, EResult::Enum> results = MatchupResult(MatchupTally(final));
    // A bye counts as a win, so a finalist without an opponent still wins the tournament. TR_TBD,
    // TR_LOSS, TR_FORFEIT and TR_SKIP do not.
    const auto won = [](EResult::Enum result) { return result == EResult::TR_WIN || result == EResult::TR_BYE; };
    if (won(results.first))
        return final.players[0];
    if (won(results.second))
        return final.players[1];
    return std::string();
}

void STournamentData::Serialize(jsoncpp_archive &archive) const
{
    // The symbol goes through its own document type, which gives the "Layers" member its form on
    // both the write and the read.
    const SGuildSymbolDocument symbol(creatorGuildSymbol);
    archive << oArchiveRef("version", version) << oArchiveRef("id", id) << oArchiveRef("creator", creator)
            << oArchiveRef("creatorName", creatorName) << oArchiveRef("creatorGuildSymbol", symbol)
            << oArchiveRef("createdAt", createdAt) << oArchiveRef("rules", rules) << oArchiveRef("state", state)
            << oArchiveRef("players", players) << oArchiveRef("bracket", bracket);
    // Follows the same test as the read below, so a version 1 record is written without the open
    // part and read back without looking for it.
    if (version >= 2)
        archive << oArchiveRef("open", open);
}

void STournamentData::Deserialize(const jsoncpp_archive &archive)
{
    RequireObject(archive, "Tournament");
    // A document without a version is taken as version 1, and its open part is not read. Without
    // the reset, a new record would keep its version of 2 and look for one.
    if (!ReadRequired(archive, "version", version))
        version = 1;
    SGuildSymbolDocument symbol(creatorGuildSymbol);
    // Kept as a named object, not a temporary like the others, so that its found flag can be asked
    // after the read.
    oArchiveRef symbolRef("creatorGuildSymbol", symbol);
    archive >> oArchiveRef("id", id) >> oArchiveRef("creator", creator) >> oArchiveRef("creatorName", creatorName) >>
        symbolRef;
    // The symbol is replaced only when the document had the member; a document without it leaves
    // the creator's symbol as it was.
    if (symbolRef.found)
        creatorGuildSymbol = symbol.Symbol();
    archive >> oArchiveRef("createdAt", createdAt) >> oArchiveRef("rules", rules) >> oArchiveRef("state", state) >>
        oArchiveRef("players", players) >> oArchiveRef("bracket", bracket);
    if (version >= 2)
        archive >> oArchiveRef("open", open);
}
} // namespace Tournament
