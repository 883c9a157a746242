#pragma once

#include "Serialization/oArchiveRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBaseFileIO;

namespace NLeaderboard
{
// One board of a stored submission: its type and text.
struct SStoredBoard
{
    std::int32_t type = 0;
    std::string code;

    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive & oArchiveRef("t", type) & oArchiveRef("c", code);
    }
    bool operator==(const SStoredBoard &) const = default;
};

// A score submission not yet accepted by the server, as the queue file holds it.
struct SStoredSubmission
{
    std::int32_t id = 0;
    std::int32_t retries = 0;
    std::vector<SStoredBoard> boards;
    std::uint32_t score = 0;
    std::uint32_t modifier = 0;
    std::string leaderboardID;

    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive & oArchiveRef("i", id) & oArchiveRef("r", retries) & oArchiveRef("b", boards) &
            oArchiveRef("s", score) & oArchiveRef("m", modifier) & oArchiveRef("l", leaderboardID);
    }
    bool operator==(const SStoredSubmission &) const = default;
};

// The whole file: the queue's token (new with every new queue, so ids of an earlier queue are never taken for
// its own), the next submission id and the submissions in id order.
struct SStoredSubmissionQueue
{
    std::string token;
    std::int32_t nextID = 0;
    std::vector<SStoredSubmission> submissions;

    template <class Archive>
    void serialize(Archive &archive, float /*version*/)
    {
        archive & oArchiveRef("k", token) & oArchiveRef("n", nextID) & oArchiveRef("q", submissions);
    }
    bool operator==(const SStoredSubmissionQueue &) const = default;
};

// The score submissions waiting for the server, mirrored in "leaderboard.queue" of the Document storage (a save
// container). Every change is written through the atomic-write helper; a write that fails leaves the change in
// memory, marked pending, and the next Flush writes it. A file that does not read at load is moved aside as
// "leaderboard.queue.bad" (".bad.N" when that name is taken) and never written over; an empty queue with a new
// token is used. Main thread only.
class CLeaderboardSubmissionQueue
{
public:
    static constexpr const char *kFileName = "leaderboard.queue";
    static constexpr const char *kTemporaryName = "leaderboard.queue.tmp";
    static constexpr const char *kDamagedName = "leaderboard.queue.bad";
    // Limits of what a file may hold; a file past them counts as damaged.
    static constexpr std::size_t kMaxSubmissions = 512;
    static constexpr std::size_t kMaxBoards = 16;
    static constexpr std::size_t kMaxFieldLength = 256;
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // Reads the file (a missing one is an empty queue); null file access: an empty queue kept in memory only. A
    // queue that does not come from the file takes the fresh token, which no earlier queue may have had.
    void Load(CBaseFileIO *fileIO, const std::string &freshToken);
    // A queue text: a save container or the plain document. False (out unchanged) for a text that does not read
    // whole, is past the limits, has a board type outside 0..9, a modifier outside 0..3, an id that is negative,
    // repeated, out of order or not below the next id, or no token.
    static bool ParseText(const std::string &text, SStoredSubmissionQueue &out);
    static bool SerializeText(const SStoredSubmissionQueue &queue, std::string &out);

    // Changes the held queue and writes it; true when the file holds it now.
    bool Replace(SStoredSubmissionQueue queue);
    // Writes the queue when a write is pending (an empty queue removes the file); true when nothing is pending.
    bool Flush();
    bool IsWritePending() const { return m_writePending; }
    const SStoredSubmissionQueue &Held() const { return m_queue; }
    // The name the damaged file was moved to at the last Load, empty when none was.
    const std::string &GetSetAsideName() const { return m_setAsideName; }

private:
    // Until the file at load was read or moved aside, it is read again before every write: true once settled.
    bool SettleFile();
    void SetAside();

    CBaseFileIO *m_fileIO = nullptr;
    SStoredSubmissionQueue m_queue;
    bool m_writePending = false;
    bool m_fileUnsettled = false;
    std::string m_setAsideName;
};
} // namespace NLeaderboard
