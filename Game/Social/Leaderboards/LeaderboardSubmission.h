#pragma once

#include "Game/Social/Leaderboards/Leaderboard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CBaseFileIO;

namespace NLeaderboard
{
class CLeaderboardSubmissionQueue;

// A submission's wait after its first error answer, doubling with every further one up to the cap.
constexpr std::int64_t kFirstBackOffMS = 1000;
constexpr std::int64_t kMaxBackOffMS = 5 * 60 * 1000;
// An in-flight submission unanswered this long (a cancelled request never answers) waits to be sent again.
constexpr std::int64_t kInFlightDeadlineMS = 60 * 1000;

// Reads the submission queue file of the files' Document storage: its submissions wait to be sent again, in id
// order, and new ones continue its ids. A queue not read from the file (none, or a damaged one) takes the fresh
// token: the server tells submissions apart by token and id, so a new queue's ids must never pass for an old
// one's. What was held before (and answers still under way) is dropped.
void OpenSubmissionQueue(CBaseFileIO *files, const std::string &freshToken);
// Writes what is pending and forgets the queue, as at the end of the program; answers still under way are dropped.
void CloseSubmissionQueue();
// The clock of back-offs and deadlines in milliseconds; empty: the server time (retries run only while it is
// synchronised).
void SetSubmissionClock(std::function<std::int64_t()> clock);
// Whether the data-archive check at content load failed: submissions are then dropped (logged), as a retry in
// this run would fail again.
void SetDataArchiveCheckFailed(bool failed);

std::vector<SScoreSubmission> GetWaitingSubmissions();
std::size_t GetInFlightSubmissionCount();
const CLeaderboardSubmissionQueue &GetSubmissionQueue();
} // namespace NLeaderboard
