/*
 * Turns leaderboard requests into json_spirit objects and fills answer records from such objects.
 * A multi request is written by running the single-record Write on each element, and the composite
 * readers descend the same way, handing nested objects to the TryParse overload of the nested
 * record. Readers assign straight into the caller's record, member by member, so a read that stops
 * early leaves the earlier members filled, and a false result does not mean an untouched record.
 * Lists and maps of records go through the QXReading helpers, each with a lambda whose parameter
 * type selects the overload.
 */
#include "Networking/QXAPI/Impl/QXMessagesLeaderboard.h"

#include "Networking/QXAPI/Impl/QXMessageReading.h"
#include "Networking/QXAPI/Impl/QXMessages.h"

namespace
{
// TRequest selects the Write overload when the template is instantiated. The array keeps the order
// of the vector, and an empty vector gives an empty array, so the member is still sent.
template <typename TRequest> json_spirit::mArray WriteEach(const std::vector<TRequest> &requests)
{
    json_spirit::mArray written;
    for (const TRequest &request : requests)
    {
        // Each element needs its own new object: the score writer leaves submissionID out when it
        // is empty, so a reused object would carry the id of the previous score into the next one.
        json_spirit::mObject object;
        QXJSON::Write(request, object);
        written.push_back(object);
    }
    return written;
}

void ReadScoreList(const json_spirit::mObject &object, const char *key, std::vector<QXResponseLeaderboardScore> &out)
{
    QXReading::ReadRecordList(QXJSON::GetArray(object, key), out,
                              [](QXResponseLeaderboardScore &score, const json_spirit::mObject &element)
                              { return QXJSON::TryParse(score, element); });
}

// A banding is the low 32 bits of a JSON integer of either sign, taken as signed.
int64_t BandingValue(const json_spirit::mValue &value)
{
    // The cast to uint32_t keeps the value modulo 2^32, the cast to int32_t reads bit 31 as the
    // sign, and the return widens with that sign. So 5 stays 5, 4294967295 becomes -1, and
    // 4294967301 (2^32 + 5) becomes 5.
    return static_cast<int32_t>(static_cast<uint32_t>(value.get_uint64()));
}
}

namespace QXJSON
{
void Write(const QXMessageLeaderboardSetScore &request, json_spirit::mObject &out)
{
    out["leaderboardID"] = request.leaderboardID;
    out["setModifier"] = request.setModifier;
    out["score"] = request.score;
    out["metadata"] = request.metadata;
    out["expiresIn"] = request.expiresIn;
    out["userID"] = request.userID;
    if (!request.submissionID.empty())
        out["submissionID"] = request.submissionID;
}

void Write(const QXMessageLeaderboardSetMulti &request, json_spirit::mObject &out)
{
    out["scores"] = WriteEach(request.scores);
}

void Write(const QXMessageLeaderboardRanks &request, json_spirit::mObject &out)
{
    out["leaderboardID"] = request.leaderboardID;
    out["userIDs"] = QXReading::StringArray(request.userIDs);
}

void Write(const QXMessageLeaderboardRanksMulti &request, json_spirit::mObject &out)
{
    out["ranks"] = WriteEach(request.ranks);
}

void Write(const QXMessageLeaderboardEpoch &request, json_spirit::mObject &out)
{
    out["templateID"] = request.templateID;
    out["offset"] = request.offset;
}

bool TryParse(QXResponseLeaderboardScore &score, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            score.userID = GetString(object, "userID");
            score.score = GetUInt(object, "score");
            score.isNew = GetBool(object, "isNew");
            score.metadata = GetString(object, "metadata");
            return true;
        });
}

bool TryParse(QXResponseLeaderboardTopScores &scores, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The lists are filled in this order, so if reading stops at "equal", above already
            // holds its entries while below is as the caller left it.
            ReadScoreList(object, "above", scores.above);
            ReadScoreList(object, "equal", scores.equal);
            ReadScoreList(object, "below", scores.below);
            return true;
        });
}

bool TryParse(QXResponseLeaderboardTop &top, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The base reference selects the overload for the three lists. Passing top itself
            // would match this same function again, which would then look for a second "scores"
            // inside "scores".
            QXResponseLeaderboardTopScores &scores = top;
            return TryParse(scores, QXReading::RequireObject(object, "scores"));
        });
}

bool TryParse(QXResponseLeaderboardBandingMap &map, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Bandings are appended without clearing the vector, so a record that is read into
            // twice holds both sets. A value that is not an integer throws in get_uint64 and ends
            // the loop, with the bandings before it kept.
            for (const json_spirit::mValue &banding : GetArray(object, "bandings"))
                map.bandings.push_back(BandingValue(banding));
            return true;
        });
}

bool TryParse(QXResponseLeaderboardBanding &banding, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The record is read through its two bases, one reference for each, because passing
            // banding itself would call this function again on the nested object.
            QXResponseLeaderboardTopScores &scores = banding;
            const bool scoresRead = TryParse(scores, QXReading::RequireObject(object, "scores"));
            // "map" is required even when the scores failed, but only read after them.
            const json_spirit::mObject &map = QXReading::RequireObject(object, "map");
            // On this path bandings is left as it was, although the score lists may already hold
            // entries.
            if (!scoresRead)
                return false;
            QXResponseLeaderboardBandingMap &bandings = banding;
            return TryParse(bandings, map);
        });
}

bool TryParse(QXResponseLeaderboardSetMulti &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // Both maps sit one level down, as in {"scores": {"results": {...}, "leaderboardIDs":
            // {...}}}.
            const json_spirit::mObject &scores = QXReading::RequireObject(object, "scores");
            QXReading::ReadRecordMap(QXReading::RequireObject(scores, "results"), response.results,
                                     [](QXResponseLeaderboardScore &score, const json_spirit::mObject &member)
                                     { return TryParse(score, member); });
            // An id whose name is already in the record is replaced, and other names stay. A value
            // that is not a string throws in get_str and ends the loop, whereas a result entry
            // that does not read whole is merely absent from results.
            for (const auto &[name, leaderboardID] : QXReading::RequireObject(scores, "leaderboardIDs"))
                response.leaderboardIDs[name] = leaderboardID.get_str();
            return true;
        });
}

bool TryParse(QXResponseLeaderboardRankRank &rank, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            rank.leaderboardID = GetString(object, "leaderboardID");
            rank.rank = GetInt(object, "rank");
            rank.total = GetUInt(object, "total");
            rank.userID = GetString(object, "userID");
            // Rank and score are signed here, while the score of QXResponseLeaderboardScore is
            // unsigned, so comparing the two needs a conversion.
            rank.score = GetInt(object, "score");
            return true;
        });
}

bool TryParse(QXResponseLeaderboardRanks &ranks, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            // The list comes before the id, so a read that stops at "leaderboardID" has already
            // filled ranks.
            QXReading::ReadRecordList(GetArray(object, "ranks"), ranks.ranks,
                                      [](QXResponseLeaderboardRankRank &rank, const json_spirit::mObject &element)
                                      { return TryParse(rank, element); });
            ranks.leaderboardID = GetString(object, "leaderboardID");
            return true;
        });
}

bool TryParse(QXResponseLeaderboardRanksMulti &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            const json_spirit::mObject &ranks = QXReading::RequireObject(object, "ranks");
            // The key "ranks" occurs at two depths: the outer one holds "results", and each member
            // of that has its own "ranks" array, read by the overload above.
            QXReading::ReadRecordMap(QXReading::RequireObject(ranks, "results"), response.results,
                                     [](QXResponseLeaderboardRanks &entry, const json_spirit::mObject &member)
                                     { return TryParse(entry, member); });
            return true;
        });
}

bool TryParse(QXResponseLeaderboardEpochTime &time, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            time.EPOCH_DAY = GetUInt(object, "EPOCH_DAY");
            time.EPOCH_WEEK = GetUInt(object, "EPOCH_WEEK");
            return true;
        });
}

bool TryParse(QXResponseLeaderboardEpoch &response, const json_spirit::mObject &object)
{
    return QX_GUARDED_READING(
        [&]
        {
            response.leaderboardID = GetString(object, "leaderboardID");
            // Every time record is read, even after one has failed.
            bool allRead = TryParse(response.timeConsumed, QXReading::RequireObject(object, "timeConsumed"));
            // TryParse stands left of && so that it runs even when allRead is already false; with
            // the operands swapped, a failed timeConsumed would leave the later records unread.
            // Once false, allRead stays false, since true && false is false.
            allRead = TryParse(response.startedAtMS, QXReading::RequireObject(object, "startedAtMS")) && allRead;
            allRead = TryParse(response.timeLeft, QXReading::RequireObject(object, "timeLeft")) && allRead;
            allRead = TryParse(response.endsAtMS, QXReading::RequireObject(object, "endsAtMS")) && allRead;
            return allRead;
        });
}
}
