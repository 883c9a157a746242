#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One score to set in one leaderboard.
struct QXMessageLeaderboardSetScore
{
    QXMessageLeaderboardSetScore() = default;
    QXMessageLeaderboardSetScore(std::string board, std::string modifier, uint64_t amount, std::string meta,
                                 uint64_t expires, std::string user, std::string submission = std::string())
        : leaderboardID(std::move(board)), setModifier(std::move(modifier)), score(amount), metadata(std::move(meta)),
          expiresIn(expires), userID(std::move(user)), submissionID(std::move(submission))
    {
    }

    std::string leaderboardID;
    std::string setModifier; // how the server combines it with the stored score
    uint64_t score = 0;
    std::string metadata; // opaque text kept with the score
    uint64_t expiresIn = 0;
    std::string userID;
    // The client's id of the submission, the same on every retry, so the server applies an INCREMENT or
    // DECREMENT once; not sent when empty.
    std::string submissionID;
};

// "/leaderboard/set/multi"
struct QXMessageLeaderboardSetMulti
{
    std::vector<QXMessageLeaderboardSetScore> scores;
};

// The users whose ranks are wanted in one leaderboard.
struct QXMessageLeaderboardRanks
{
    std::string leaderboardID;
    std::vector<std::string> userIDs;
};

// "/leaderboard/ranks/multi"
struct QXMessageLeaderboardRanksMulti
{
    std::vector<QXMessageLeaderboardRanks> ranks;
};

// "/leaderboard/epoch"
struct QXMessageLeaderboardEpoch
{
    std::string templateID;
    uint64_t offset = 0; // the period relative to the current one
};

// One entry of a score list, and the stored result of a set.
struct QXResponseLeaderboardScore
{
    std::string userID;
    uint64_t score = 0;
    bool isNew = false;
    std::string metadata;
};

// The scores around a point of a leaderboard; lists hold only entries that read whole.
struct QXResponseLeaderboardTopScores
{
    std::vector<QXResponseLeaderboardScore> above;
    std::vector<QXResponseLeaderboardScore> equal;
    std::vector<QXResponseLeaderboardScore> below;
};

// A stored ranks or bandings document: the three lists, read from its "scores".
struct QXResponseLeaderboardTop : QXResponseLeaderboardTopScores
{
};

struct QXResponseLeaderboardBandingMap
{
    std::vector<int64_t> bandings; // each the low 32 bits of its value, signed
};

// A stored bandings document: the three lists from "scores", the bandings from "map".
struct QXResponseLeaderboardBanding : QXResponseLeaderboardTopScores, QXResponseLeaderboardBandingMap
{
};

// "/leaderboard/set/multi", read from the answer's "scores".
struct QXResponseLeaderboardSetMulti
{
    std::map<std::string, QXResponseLeaderboardScore> results; // only entries that read whole
    std::map<std::string, std::string> leaderboardIDs;
};

struct QXResponseLeaderboardRankRank
{
    int64_t rank = 0;
    uint64_t total = 0;
    int64_t score = 0;
    std::string userID;
    std::string leaderboardID;
};

// The ranks of the asked users in one leaderboard; only entries that read whole.
struct QXResponseLeaderboardRanks
{
    std::vector<QXResponseLeaderboardRankRank> ranks;
    std::string leaderboardID;
};

// "/leaderboard/ranks/multi", read from the answer's "ranks".
struct QXResponseLeaderboardRanksMulti
{
    std::map<std::string, QXResponseLeaderboardRanks> results; // only entries that read whole
};

// A time given per epoch kind.
struct QXResponseLeaderboardEpochTime
{
    uint64_t EPOCH_DAY = 0;
    uint64_t EPOCH_WEEK = 0;
};

// "/leaderboard/epoch"
struct QXResponseLeaderboardEpoch
{
    std::string leaderboardID;
    QXResponseLeaderboardEpochTime timeConsumed;
    QXResponseLeaderboardEpochTime startedAtMS;
    QXResponseLeaderboardEpochTime timeLeft;
    QXResponseLeaderboardEpochTime endsAtMS;
};

namespace QXJSON
{
void Write(const QXMessageLeaderboardSetScore &request, json_spirit::mObject &out);
void Write(const QXMessageLeaderboardSetMulti &request, json_spirit::mObject &out);
void Write(const QXMessageLeaderboardRanks &request, json_spirit::mObject &out);
void Write(const QXMessageLeaderboardRanksMulti &request, json_spirit::mObject &out);
void Write(const QXMessageLeaderboardEpoch &request, json_spirit::mObject &out);

bool TryParse(QXResponseLeaderboardScore &score, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardTopScores &scores, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardTop &top, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardBandingMap &map, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardBanding &banding, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardSetMulti &response, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardRankRank &rank, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardRanks &ranks, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardRanksMulti &response, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardEpochTime &time, const json_spirit::mObject &object);
bool TryParse(QXResponseLeaderboardEpoch &response, const json_spirit::mObject &object);
}
