#pragma once

#include <json/value.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Records written and read with jsoncpp. Their data text ends in one line feed, which the signature covers.

// "/utility/ss/create": the payload is copied unchanged.
struct QXMessageUtilitySsCreate
{
    std::string index;
    Json::Value payload;
};

// "/utility/ss/update"
struct QXMessageUtilitySsUpdate
{
    std::string index;
    std::string id; // the document's
    Json::Value modify;
};

// "/push/register"
struct QXMessagePushRegister
{
    std::string accessToken;
    std::map<std::string, int64_t> cohort; // written as an object of integers
    std::string identifier;                // the signed-in user's id
};

// "/tournament/season/open/view" and "/tournament/season/open/leave"
struct QXMessageTournamentSeasonOpenView
{
    std::string seasonID;
    std::string openID;
};
using QXMessageTournamentSeasonOpenLeave = QXMessageTournamentSeasonOpenView;

// "/tournament/season/open/join"
struct QXMessageTournamentSeasonOpenJoin
{
    std::string seasonID;
    std::string openID;
    uint64_t rank = 0;
    uint64_t maxPercentPlayers = 0;
};

// "/utility/country": no members, written as an empty object.
struct QXMessageUtilityCountry
{
};

// "/payment/apple/attribution"
struct QXMessagePaymentAppleAttribution
{
    std::string token;     // empty where the platform offers none
    std::string sessionid; // the analytics session number in decimal
};

struct QXResponseUtilitySsCreate
{
    Json::Value document; // an object, copied whole
};

// The answers of "/utility/ss/update", "/push/register" and "/tournament/season/open/join".
struct QXResponseUtilitySsUpdate
{
    bool success = false;
};
using QXResponsePushRegister = QXResponseUtilitySsUpdate;
using QXResponseTournamentSeasonOpenJoin = QXResponseUtilitySsUpdate;

struct QXResponseTournamentSeasonOpenLeave
{
    bool success = false;
    std::string currentState;
};

struct QXResponseUtilityCountry
{
    std::string country;
    bool inEU = false;
};

struct QXResponseTournamentSeasonOpenStageTournament
{
    std::string id;
    bool completed = false;
    uint64_t startAt = 0;
    std::string nextTournament;
    std::string tournamentState;
    uint64_t playerCount = 0;
};

// One stage: its tournaments, also those read only in part.
struct QXResponseTournamentSeasonOpenStage
{
    std::vector<QXResponseTournamentSeasonOpenStageTournament> tournaments;
};

struct QXResponseTournamentSeasonOpenPlayer
{
    std::string userID;
    uint64_t score = 0;
    bool isNew = false;
    std::string status;      // from the player's metadata text
    std::string displayName; // from the player's metadata text
};

// An open tournament season; the lists keep entries read only in part and are read only when loaded.
struct QXResponseTournamentSeasonOpen
{
    std::vector<QXResponseTournamentSeasonOpenStage> stages;
    std::vector<QXResponseTournamentSeasonOpenPlayer> players;
    uint64_t maximumPlayers = 0;
    bool loaded = false;
};

struct QXResponseTournamentSeasonOpenView
{
    QXResponseTournamentSeasonOpen open;
};

namespace QXJSONCPP
{
// Member getters: a missing member raises std::runtime_error "object is missing key: <key>", a member of
// another kind "value is wrong type: <key>". They log nothing. GetBool takes booleans only; GetUInt takes
// non-negative integers and whole reals below 2^64.
std::string GetString(const Json::Value &in, const std::string &key);
bool GetBool(const Json::Value &in, const std::string &key);
uint64_t GetUInt(const Json::Value &in, const std::string &key);
Json::Value GetObject(const Json::Value &in, const std::string &key);

// True and out := the text when value is a string; false and out unchanged otherwise.
bool TryGetString(std::string &out, const Json::Value &value);

// The compact text of a written request, ending in one line feed, as it goes into an envelope's "data".
std::string DataText(const Json::Value &value);

// Writers set their members on out by key; a null out becomes an object.
void Write(const QXMessageUtilitySsCreate &request, Json::Value &out);
void Write(const QXMessageUtilitySsUpdate &request, Json::Value &out);
void Write(const QXMessagePushRegister &request, Json::Value &out);
void Write(const QXMessageTournamentSeasonOpenView &request, Json::Value &out);
void Write(const QXMessageTournamentSeasonOpenJoin &request, Json::Value &out);
void Write(const QXMessageUtilityCountry &request, Json::Value &out);
void Write(const QXMessagePaymentAppleAttribution &request, Json::Value &out);

// Readers log the failure that ends them and return false; members read before it stay in the record.
bool TryParse(QXResponseUtilitySsCreate &response, const Json::Value &in);
bool TryParse(QXResponseUtilitySsUpdate &response, const Json::Value &in);
bool TryParse(QXResponseTournamentSeasonOpenLeave &response, const Json::Value &in);
bool TryParse(QXResponseUtilityCountry &response, const Json::Value &in);
bool TryParse(QXResponseTournamentSeasonOpenView &response, const Json::Value &in);
bool TryParse(QXResponseTournamentSeasonOpen &open, const Json::Value &in);
bool TryParse(QXResponseTournamentSeasonOpenStage &stage, const Json::Value &in);
bool TryParse(QXResponseTournamentSeasonOpenStageTournament &tournament, const Json::Value &in);
bool TryParse(QXResponseTournamentSeasonOpenPlayer &player, const Json::Value &in);
}
