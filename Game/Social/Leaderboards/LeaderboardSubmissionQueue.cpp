/*
 * Holds the submissions in memory and mirrors them in an encrypted file, with m_writePending
 * telling that the two differ. Load must come first, as it supplies the file access and the token;
 * after it Replace swaps the held queue and Flush writes it. While m_fileUnsettled is set, Flush
 * first goes through SettleFile, which reads the stored file again and merges it or moves it
 * aside. ParseText takes a text whole or not at all.
 */
#include "Game/Social/Leaderboards/LeaderboardSubmissionQueue.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/ArchiveUtilities.h"

#include <algorithm>

namespace NLeaderboard
{
namespace
{
using tQueue = CLeaderboardSubmissionQueue;

bool SubmissionFieldFits(const std::string &field)
{
    return field.size() <= tQueue::kMaxFieldLength;
}

// Checks what one submission can be judged by alone; the order of ids needs the neighbours and the
// next id, so ParseText checks it. The modifier is unsigned and needs no lower bound.
bool StoredSubmissionValid(const SStoredSubmission &submission)
{
    const auto boardValid = [](const SStoredBoard &board) {
        return board.type >= 0 && board.type <= 9 && SubmissionFieldFits(board.code);
    };
    return submission.id >= 0 && submission.retries >= 0 && submission.modifier <= 3 &&
           submission.boards.size() <= tQueue::kMaxBoards && SubmissionFieldFits(submission.leaderboardID) &&
           std::all_of(submission.boards.begin(), submission.boards.end(), boardValid);
}

} // namespace

bool CLeaderboardSubmissionQueue::ParseText(const std::string &text, SStoredSubmissionQueue &out)
{
    if (text.size() > kMaxFileBytes)
        return false;
    SStoredSubmissionQueue read;
    if (!decrypt_and_deserialize(read, text, true))
        return false;
    if (read.token.empty() || !SubmissionFieldFits(read.token) || read.nextID < 0 ||
        read.submissions.size() > kMaxSubmissions ||
        !std::all_of(read.submissions.begin(), read.submissions.end(), StoredSubmissionValid))
        return false;
    // Starting at -1 lets id 0 come first. With nextID 5 the ids 0, 2, 4 pass, 2, 2 fails at the
    // repeat, and 5 fails because it was not handed out yet.
    std::int32_t previous = -1;
    for (const SStoredSubmission &submission : read.submissions)
    {
        if (submission.id <= previous || submission.id >= read.nextID)
            return false;
        previous = submission.id;
    }
    out = std::move(read);
    return true;
}

bool CLeaderboardSubmissionQueue::SerializeText(const SStoredSubmissionQueue &queue, std::string &out)
{
    return serialize_and_encrypt(queue, out);
}

void CLeaderboardSubmissionQueue::Load(CBaseFileIO *fileIO, const std::string &freshToken)
{
    m_fileIO = fileIO;
    m_setAsideName.clear();
    m_queue = SStoredSubmissionQueue();
    m_writePending = false;
    // Without file access there is nothing to settle, yet Flush still returns false while a change
    // is pending.
    m_fileUnsettled = fileIO != nullptr;
    if (!SettleFile())
        QX_PRINT("Leaderboard: the submission queue could not be read; it is read again before the next write");
    // ParseText refuses an empty token, so an empty one here means that no queue was taken from
    // the file.
    if (m_queue.token.empty())
        m_queue.token = freshToken.empty() ? std::string("local") : freshToken;
}

bool CLeaderboardSubmissionQueue::SettleFile()
{
    if (!m_fileUnsettled)
        return true;
    if (m_fileIO == nullptr)
        return false;
    std::string text;
    const eStoredFileRead read = ReadStoredFile(*m_fileIO, kFileName, m_fileIO->m_documentPolicy, text);
    if (read == eStoredFileRead::Missing)
    {
        m_fileUnsettled = false;
        return true;
    }
    // Unreadable now is not damaged: nothing is written over it until it reads.
    if (read == eStoredFileRead::Unreadable)
        return false;
    SStoredSubmissionQueue fromFile;
    if (!ParseText(text, fromFile))
    {
        SetAside();
        return !m_fileUnsettled;
    }
    // Submissions made meanwhile follow the file's, under new ids of the file's queue.
    for (SStoredSubmission submission : m_queue.submissions)
    {
        // With the file's nextID at 7, held ids 0 and 1 become 7 and 8 and nextID ends at 9. The
        // merged queue then differs from the file, hence the pending write.
        submission.id = fromFile.nextID++;
        fromFile.submissions.push_back(std::move(submission));
        m_writePending = true;
    }
    m_queue = std::move(fromFile);
    m_fileUnsettled = false;
    return true;
}

void CLeaderboardSubmissionQueue::SetAside()
{
    // Left where it is when it cannot be moved: no write of this run may replace it.
    m_setAsideName = MoveFileAside(*m_fileIO, kFileName, kDamagedName, m_fileIO->m_documentPolicy);
    if (!m_setAsideName.empty())
        m_fileUnsettled = false;
}

bool CLeaderboardSubmissionQueue::Replace(SStoredSubmissionQueue queue)
{
    // An equal queue still goes to Flush, so a write that failed earlier gets another try.
    if (queue == m_queue)
        return Flush();
    m_queue = std::move(queue);
    m_writePending = true;
    return Flush();
}

bool CLeaderboardSubmissionQueue::Flush()
{
    if (!m_writePending)
        return true;
    // A damaged file that could not be moved aside, or one that could not be read, is never written over.
    if (m_fileIO == nullptr || !SettleFile())
        return false;
    CFilePolicy &policy = m_fileIO->m_documentPolicy;
    std::string text;
    if (!SerializeText(m_queue, text))
        return false;
    const SFileIOResult result = ReplaceFileContent(*m_fileIO, kFileName, kTemporaryName, policy, text);
    if (result.code != 0)
    {
        QX_PRINT("Leaderboard: the submission queue could not be written (%d); it is kept in memory and written "
                 "again",
                 result.code);
        return false;
    }
    // Cleared only after the replacement succeeded; the failing returns above leave it set for the
    // next Flush.
    m_writePending = false;
    return true;
}
} // namespace NLeaderboard
