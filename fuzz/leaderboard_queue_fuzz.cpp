// The leaderboard submission queue file on arbitrary bytes: a text either reads whole, within the limits, or
// changes nothing; what reads writes back to a text that reads the same.

#include "Game/Social/Leaderboards/LeaderboardSubmissionQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using NLeaderboard::CLeaderboardSubmissionQueue;
    const std::string text(reinterpret_cast<const char *>(data), size);
    NLeaderboard::SStoredSubmissionQueue before;
    before.token = "kept";
    before.nextID = 1;
    before.submissions.push_back({0, 0, {{2, ""}}, 5, 2, "W"});
    NLeaderboard::SStoredSubmissionQueue read = before;
    if (!CLeaderboardSubmissionQueue::ParseText(text, read))
    {
        if (!(read == before))
            std::abort();
        return 0;
    }
    if (read.token.empty() || read.submissions.size() > CLeaderboardSubmissionQueue::kMaxSubmissions)
        std::abort();
    std::int32_t previous = -1;
    for (const NLeaderboard::SStoredSubmission &submission : read.submissions)
    {
        if (submission.id <= previous || submission.id >= read.nextID || submission.modifier > 3 ||
            submission.boards.size() > CLeaderboardSubmissionQueue::kMaxBoards)
            std::abort();
        previous = submission.id;
    }
    std::string written;
    if (!CLeaderboardSubmissionQueue::SerializeText(read, written))
        std::abort();
    NLeaderboard::SStoredSubmissionQueue again;
    if (!CLeaderboardSubmissionQueue::ParseText(written, again) || !(again == read))
        std::abort();
    return 0;
}
