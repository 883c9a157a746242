/*
 * Sends scores to the leaderboard server and keeps them in a stored queue until they are accepted,
 * so they outlast a restart. SubmitScores gives a score its id and either parks it as waiting or
 * sends it; OnSubmissionAnswer finishes it or returns it to waiting with a back-off, and repeated
 * calls of RetryPendingSubmission send the waiting ones again. An id belongs to either the waiting
 * or the in-flight map, and the queue is written from both together. OpenSubmissionQueue comes
 * first; without it the queue lives in memory only.
 */
#include "Game/Social/Leaderboards/Leaderboard.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Factories/RoomDataList.h"
#include "Game/Profile/GuildSettings.h"
#include "Game/Social/Leaderboards/LeaderboardSubmission.h"
#include "Game/Social/Leaderboards/LeaderboardSubmissionQueue.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace NLeaderboard
{
namespace
{
// The card battle game mode.
constexpr std::int32_t kCardBattleMode = 3;

// A score that is not under way. A notBefore of 0 lets the next retry take it at once.
struct SWaitingSubmission
{
    SScoreSubmission submission;
    std::int64_t notBefore = 0; // the submission clock's time before which it is not tried again
};

// The attempt number tells the answer to this sending from a late answer to an earlier one with
// the same id. sentAt is a time of the submission clock and starts the answer deadline.
struct SInFlightSubmission
{
    SScoreSubmission submission;
    std::uint64_t attempt = 0;
    std::int64_t sentAt = 0;
};

struct SSubmissionState
{
    CLeaderboardSubmissionQueue queue;
    bool opened = false;
    // Answers of an earlier opening are dropped: their bundle may be gone.
    std::uint64_t generation = 0;
    // Raised before each sending, so real attempts start at 1 and 0 can stand for none.
    std::uint64_t attempts = 0;
    std::map<std::int32_t, SWaitingSubmission> waiting;
    std::map<std::int32_t, SInFlightSubmission> inFlight;
    std::function<std::int64_t()> clock;
    bool digestFailed = false;
};

SSubmissionState &Submissions()
{
    static SSubmissionState state;
    return state;
}

// sentAt, notBefore and the deadline check all use this clock. Changing it while submissions wait
// or fly makes their stored times incomparable.
std::int64_t SubmissionNow()
{
    const SSubmissionState &state = Submissions();
    return state.clock ? state.clock() : GetServerTime();
}

// Opens a queue kept in memory only when none was opened.
SSubmissionState &OpenedSubmissions()
{
    SSubmissionState &state = Submissions();
    if (!state.opened)
    {
        state.queue.Load(nullptr, std::string());
        state.opened = true;
    }
    return state;
}

// Keeps the type and code of each board but not its session, id, compiled flag or users. Types and
// modifiers are stored as numbers, so renumbering either enum would change the meaning of queues
// already stored.
SStoredSubmission Stored(const SScoreSubmission &submission)
{
    SStoredSubmission stored;
    stored.id = submission.id;
    stored.retries = submission.retries;
    for (const SLeaderboardInfo &board : submission.leaderboards)
        stored.boards.push_back({static_cast<std::int32_t>(board.type), board.specificCode});
    stored.score = submission.score;
    stored.modifier = static_cast<std::uint32_t>(submission.setModifier);
    stored.leaderboardID = submission.leaderboardID;
    return stored;
}

// Rebuilds each board as a current, uncompiled one with an empty id, which is enough for sending:
// the key comes from leaderboardID, the type and the code. The casts themselves check nothing.
SScoreSubmission FromStored(const SStoredSubmission &stored)
{
    SScoreSubmission submission;
    submission.id = stored.id;
    submission.retries = stored.retries;
    for (const SStoredBoard &board : stored.boards)
        submission.leaderboards.emplace_back(static_cast<EType>(board.type), ESession::CURRENT, std::string(),
                                             board.code, false);
    submission.score = stored.score;
    submission.setModifier = static_cast<ESetModifier>(stored.modifier);
    submission.leaderboardID = stored.leaderboardID;
    return submission;
}

// Takes every submission of the held queue as waiting.
void TakeHeldQueue(SSubmissionState &state)
{
    state.waiting.clear();
    state.inFlight.clear();
    // Back-off times are not stored, so after a restart each submission may be tried at once. Its
    // retry count is kept, and the next failure goes on from there.
    for (const SStoredSubmission &stored : state.queue.Held().submissions)
        state.waiting[stored.id] = {FromStored(stored), 0};
}

// Writes every submission not yet accepted, waiting or in flight, with the next id.
void PersistSubmissions(SSubmissionState &state, std::int32_t nextID)
{
    // nextID is a separate argument because SubmitScores may just have used an id that the held
    // queue does not know of yet.
    SStoredSubmissionQueue queue;
    queue.token = state.queue.Held().token;
    queue.nextID = nextID;
    // Merging through a map puts the submissions in id order, whichever of the two maps they come
    // from.
    std::map<std::int32_t, SStoredSubmission> all;
    for (const auto &[id, waiting] : state.waiting)
        all[id] = Stored(waiting.submission);
    for (const auto &[id, flying] : state.inFlight)
        all[id] = Stored(flying.submission);
    for (auto &[id, stored] : all)
        queue.submissions.push_back(std::move(stored));
    // Copied first, since Replace is given queue by move and the comparison below needs the
    // content.
    const SStoredSubmissionQueue written = queue;
    state.queue.Replace(std::move(queue));
    // A file that could be read only now brought submissions of its own: the held queue is the truth.
    if (!(state.queue.Held() == written) && !state.queue.IsWritePending())
        TakeHeldQueue(state);
}

void PersistSubmissions(SSubmissionState &state)
{
    PersistSubmissions(state, state.queue.Held().nextID);
}

// 1 s after the first error answer, doubling to kMaxBackOffMS.
std::int64_t BackOffMS(std::int32_t retries)
{
    // Counts of 0 and 1 give 1 s, 2 gives 2 s and 3 gives 4 s, as far as the limit allows. The
    // loop stops once the limit is reached, so a high count cannot overflow, and the last doubling
    // is cut back to the limit.
    std::int64_t delay = kFirstBackOffMS;
    for (std::int32_t i = 1; i < retries && delay < kMaxBackOffMS; ++i)
        delay *= 2;
    return std::min(delay, kMaxBackOffMS);
}

// Takes over the event, which is deleted here when there is no event manager.
void SendSubmitted(CGameSystemPointers *pointers, CLeaderboardScoreSubmittedEvent *event)
{
    if (CEventManager *events = SystemsOfBundle(pointers).events)
        events->SendEvent(event);
    else
        delete event;
}

void SendRefusal(CGameSystemPointers *pointers, EError::Enum error, const std::string &message)
{
    SendSubmitted(pointers, new CLeaderboardScoreSubmittedEvent(false, error, message, std::string()));
}

void SaveProfile(CGameSystemPointers *pointers, CPlayerProfileV1 &profile)
{
    profile.MarkDirty();
    profile.Save(SystemsOfBundle(pointers).files, nullptr);
}

// The key text of a board and the amount it gets; false when the board is skipped.
bool BoardEntry(const SLeaderboardInfo &board, std::uint32_t score, const CPlayerProfileV1 *profile,
                std::string &text, std::uint64_t &amount)
{
    // Works on the number because the range tests below depend on the enum's order: the guild
    // types must stay together, from GUILD_WARCHEST_IAP_SPEND to GUILD_CLUB.
    const auto type = static_cast<std::int32_t>(board.type);
    if (type < 1 || type > 9)
        return false;
    amount = score;
    text.clear();
    if (board.type == EType::REGION)
        text = profile != nullptr ? profile->m_levels.LeaderboardCountryCode : std::string();
    else if (type >= static_cast<std::int32_t>(EType::GUILD_WARCHEST_IAP_SPEND) &&
             type <= static_cast<std::int32_t>(EType::GUILD_CLUB))
        text = profile != nullptr ? profile->GetGuildID() : std::string();
    else if (board.type == EType::OPEN_STAGE)
        text = board.specificCode;
    else
        return true;
    // Without a country code, a guild or a stage code no key can be built. Just this board is left
    // out; the others of the submission still go.
    if (text.empty())
        return false;
    if (type >= static_cast<std::int32_t>(EType::GUILD_OVERALL) && type <= static_cast<std::int32_t>(EType::GUILD_CLUB))
    {
        const std::uint32_t perKey = NGuild::SSettings::GetMedallionsPerKey();
        // These guild boards count keys instead of medallions. With 50 medallions per key, a score
        // of 30 gives 1 and 120 gives 2. A setting of 0 gives 0 and avoids the division. The war
        // chest board keeps the plain score.
        amount = perKey == 0 ? 0 : score < perKey ? 1 : score / perKey;
    }
    return true;
}

std::string ErrorText(const QXError &error)
{
    return LocFormat::FormatArguments("Code: %d\nType: %s\nReason: %s\nFix: %s",
                                      {LocFormat::SArgument(error.code), LocFormat::SArgument(error.type),
                                       LocFormat::SArgument(error.reason), LocFormat::SArgument(error.fix)});
}

void ReportFailure(const SScoreSubmission &submission, const std::string &text)
{
    std::string leaderboards;
    std::string codes;
    // The same position in both texts belongs to the same board, so an empty code still adds its
    // semicolon.
    for (const SLeaderboardInfo &board : submission.leaderboards)
    {
        leaderboards += board.id + ";";
        codes += board.specificCode + ";";
    }
    AnalyticsEventBuilder failed("leaderboardSubmissionFailed");
    failed.AddAnalyticsString("leaderboards", leaderboards)
        .AddAnalyticsString("specificCodes", codes)
        .AddAnalyticsString("score", std::to_string(submission.score))
        .AddAnalyticsString("error", text);
    QFAnalytics::Instance()->LogEvent(failed, true, 0, 2);
}

// Handles one answer, good or bad. The same id can be sent more than once and the answers can come
// in any order, so attempt decides whether this one belongs to the sending now in flight; an
// outdated answer must not end or delay a newer sending.
void OnSubmissionAnswer(CGameSystemPointers *pointers, SScoreSubmission submission, std::uint64_t attempt,
                        const QXError *error, const QXResponseLeaderboardSetMulti &answer)
{
    SSubmissionState &state = OpenedSubmissions();
    const auto flying = state.inFlight.find(submission.id);
    if (flying == state.inFlight.end() || flying->second.attempt != attempt)
    {
        // An answer after the deadline: the submission waits again (or was sent again). Taken by the server, it
        // is done; the server applies a repeated counted set once.
        if (error == nullptr && state.waiting.erase(submission.id) != 0)
        {
            QX_PRINT("Leaderboard: submission %d was answered after its deadline; it is done", submission.id);
            PersistSubmissions(state);
        }
        return;
    }
    // The copy kept in flight replaces the argument, so the retry count and boards are those that
    // were really sent.
    submission = flying->second.submission;
    state.inFlight.erase(flying);
    CPlayerProfileV1 *profile = SystemsOfBundle(pointers).profile;
    if (error != nullptr)
    {
        const std::string text = ErrorText(*error);
        auto *event = new CLeaderboardScoreSubmittedEvent(false, EError::WEB_API, text, std::string());
        event->results = answer.results;
        event->leaderboardIDs = answer.leaderboardIDs;
        SendSubmitted(pointers, event);
        // Raised before the back-off is worked out, so a first failure passes 1 and gets the
        // shortest wait.
        ++submission.retries;
        state.waiting[submission.id] = {submission, SubmissionNow() + BackOffMS(submission.retries)};
        PersistSubmissions(state);
        ReportFailure(submission, text);
        if (profile != nullptr)
            SaveProfile(pointers, *profile);
        return;
    }
    // The submission is in neither map now, so this write takes it out of the stored queue. That
    // is what makes it done.
    PersistSubmissions(state);
    // The world board's key is the submission's bare id, normally the template, so its result is
    // looked up under that name. A submission without a world board, or with another id, finds
    // nothing and leaves the weekly medallions alone.
    const std::string &world = SSettings::sLeaderboardTemplate;
    const auto resolved = answer.leaderboardIDs.find(world);
    const auto result = answer.results.find(world);
    if (resolved != answer.leaderboardIDs.end() && result != answer.results.end() && profile != nullptr)
    {
        // The server counted the score for another week than the one on record, so the record is
        // out of date and is asked for again.
        if (resolved->second != GetCurrentLeaderboardInfo(pointers).leaderboardID)
            UpdateCurrentID(pointers);
        profile->SetMedallionWinsWeekly(result->second.score, "leaderboard");
        SaveProfile(pointers, *profile);
    }
    auto *event = new CLeaderboardScoreSubmittedEvent(true, EError::NONE, "ERROR NOT AVAILABLE", std::string());
    event->results = answer.results;
    event->leaderboardIDs = answer.leaderboardIDs;
    SendSubmitted(pointers, event);
    if (profile != nullptr)
        SaveProfile(pointers, *profile);
}

// Why a submission cannot be sent now; empty when it can.
std::string RefusalOf(CGameSystemPointers *pointers, const CCurrentLeaderboardIDEvent &current, EError::Enum &error)
{
    const bool reachable = SystemsOfBundle(pointers).connectivity != 0;
    const bool sessionOpen = QXManager::Instance()->GetSession()->GetState() == QXSessionStateOpen;
    const bool digestPassed = !Submissions().digestFailed;
    if (reachable && sessionOpen && digestPassed && !current.outage && SSettings::bInitialised)
        return std::string();
    // Later tests overwrite earlier ones: missing settings outrank an outage, and an outage
    // outranks connection and session. With the session open, no connection and a failed archive
    // check both report OFFLINE.
    std::string message = sessionOpen ? "OFFLINE" : "NO_VELO";
    error = sessionOpen ? EError::OFFLINE : EError::NO_SESSION;
    if (current.outage)
    {
        message = "LEADERBOARD_OUTAGE";
        error = EError::NOT_OPEN;
    }
    if (!SSettings::bInitialised)
    {
        message = "LEADERBOARD_SETTINGS_NOT_INITIALISED";
        error = EError::NOT_READY;
    }
    return message;
}
} // namespace

// These names go into the request as they are, so changing one changes what the server receives.
std::string GetSetModifierName(ESetModifier modifier)
{
    switch (modifier)
    {
    case ESetModifier::NONE:
        return "NONE";
    case ESetModifier::NO_DECREASE:
        return "NO_DECREASE";
    case ESetModifier::INCREMENT:
        return "INCREMENT";
    case ESetModifier::DECREMENT:
        return "DECREMENT";
    }
    return "INVALID";
}

// Each retry of a submission gives the same key, by which a repeated sending can be recognised.
// The token is needed because two queues can use the same id number.
std::string SubmissionKey(const std::string &queueToken, std::int32_t id)
{
    return queueToken + ":" + std::to_string(id);
}

std::pair<std::string, std::string> DescribeTargets(const SScoreSubmission &submission)
{
    std::pair<std::string, std::string> names;
    for (const SLeaderboardInfo &board : submission.leaderboards)
    {
        names.first += GetTypeName(static_cast<int>(board.type)) + ", ";
        names.second += GetPeriodName(static_cast<int>(board.session)) + ", ";
    }
    return names;
}

// Raising the generation makes the callbacks of earlier requests drop their answers. The maps are
// then filled from the loaded queue alone.
void OpenSubmissionQueue(CBaseFileIO *files, const std::string &freshToken)
{
    SSubmissionState &state = Submissions();
    ++state.generation;
    state.queue.Load(files, freshToken);
    state.opened = true;
    TakeHeldQueue(state);
}

// The flush has to come before the queue is replaced, or a write still pending would be lost. The
// maps can be cleared because PersistSubmissions has already put their entries into the queue.
void CloseSubmissionQueue()
{
    SSubmissionState &state = Submissions();
    state.queue.Flush();
    ++state.generation;
    state.waiting.clear();
    state.inFlight.clear();
    state.queue = CLeaderboardSubmissionQueue();
    state.opened = false;
}

void SetSubmissionClock(std::function<std::int64_t()> clock)
{
    Submissions().clock = std::move(clock);
}

// While set, nothing is sent. SubmitScores then drops a submission instead of parking it, once the
// week's record is valid and its delay is over; before that it still waits.
void SetDataArchiveCheckFailed(bool failed)
{
    Submissions().digestFailed = failed;
}

// Copies in id order, including those whose back-off has not ended.
std::vector<SScoreSubmission> GetWaitingSubmissions()
{
    std::vector<SScoreSubmission> waiting;
    for (const auto &[id, entry] : Submissions().waiting)
        waiting.push_back(entry.submission);
    return waiting;
}

std::size_t GetInFlightSubmissionCount()
{
    return Submissions().inFlight.size();
}

// More than a plain read: if no queue was opened, this opens the one in memory.
const CLeaderboardSubmissionQueue &GetSubmissionQueue()
{
    return OpenedSubmissions().queue;
}

// A retryID of -1 makes a new submission from the arguments. Another value takes the waiting
// submission with that id, and the boards, score, modifier and leaderboard id passed along are
// ignored. Once taken out of waiting it is in neither map, so each way on has to park it, put it
// in flight or drop it on purpose before the queue is written.
void SubmitScores(CGameSystemPointers *pointers, std::vector<SLeaderboardInfo> leaderboards, std::int64_t score,
                  ESetModifier modifier, std::string leaderboardID, int retryID)
{
    SSubmissionState &state = OpenedSubmissions();
    SScoreSubmission submission;
    std::int32_t nextID = state.queue.Held().nextID;
    if (retryID == -1)
    {
        // Tested before the increment, which would overflow a signed number.
        if (nextID == std::numeric_limits<std::int32_t>::max())
        {
            QX_PRINT("Leaderboard: no submission id is left; the score is dropped");
            return;
        }
        submission.id = nextID++;
        submission.leaderboards = std::move(leaderboards);
        // A score of -5 becomes 0, and 5000000000 becomes 4294967295.
        submission.score = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(score, 0, std::numeric_limits<std::uint32_t>::max()));
        submission.setModifier = modifier;
        // Without a given id the template is kept unresolved, so the stored submission is not tied
        // to the id of one week.
        submission.leaderboardID = leaderboardID.empty() ? SSettings::sLeaderboardTemplate : std::move(leaderboardID);
    }
    else
    {
        const auto waiting = state.waiting.find(retryID);
        if (waiting == state.waiting.end())
        {
            QX_PRINT("Leaderboard: no waiting submission %d to send again", retryID);
            return;
        }
        submission = waiting->second.submission;
        state.waiting.erase(waiting);
    }
    // Parks the submission without a back-off and without counting a retry, as the server has not
    // answered with an error. nextID is captured by value, so the lambda must be made after the id
    // was taken; otherwise the old counter would be written and the id used twice.
    const auto wait = [&state, &submission, nextID] {
        state.waiting[submission.id] = {submission, 0};
        PersistSubmissions(state, nextID);
    };
    const CCurrentLeaderboardIDEvent current = GetCurrentLeaderboardInfo(pointers);
    if (!current.success)
    {
        wait();
        return SendRefusal(pointers, current.error, current.message);
    }
    if (current.delayed)
    {
        wait();
        return SendRefusal(pointers, EError::NOT_OPEN, "LEADERBOARD_DELAYED");
    }
    EError::Enum refusal = EError::NONE;
    const std::string refused = RefusalOf(pointers, current, refusal);
    auto *module = dynamic_cast<QXModuleLeaderboard *>(
        QXManager::Instance()->GetModules() != nullptr ? QXManager::Instance()->GetModules()->GetModuleLeaderboard()
                                                       : nullptr);
    if (!refused.empty() || module == nullptr)
    {
        // A failed data-archive check fails again on every retry of this run.
        if (state.digestFailed)
        {
            // Written while the submission is in neither map: it disappears from the queue, but
            // its id stays used.
            QX_PRINT("Leaderboard: the data archive check failed; submission %d is dropped", submission.id);
            PersistSubmissions(state, nextID);
        }
        else
            wait();
        return refused.empty() ? SendRefusal(pointers, EError::OFFLINE, "OFFLINE")
                               : SendRefusal(pointers, refusal, refused);
    }
    const CPlayerProfileV1 *profile = SystemsOfBundle(pointers).profile;
    QXMessageLeaderboardSetMulti request;
    for (const SLeaderboardInfo &board : submission.leaderboards)
    {
        std::string text;
        std::uint64_t amount = 0;
        if (!BoardEntry(board, submission.score, profile, text, amount))
            continue;
        QXMessageLeaderboardSetScore entry;
        // The text comes from BoardEntry and so from the profile as it is now: a retry after a
        // change of country or guild goes to the new board.
        entry.leaderboardID = BuildLeaderboardKey(submission.leaderboardID, board.type, text, false);
        entry.setModifier = GetSetModifierName(submission.setModifier);
        entry.score = amount;
        entry.metadata = profile != nullptr ? profile->GetDisplayName() : std::string();
        entry.expiresIn = 2 * static_cast<std::uint64_t>(kPeriodMS);
        entry.submissionID = SubmissionKey(state.queue.Held().token, submission.id);
        request.scores.push_back(std::move(entry));
    }
    // Entered before SetMulti is called, so an answer delivered inside that call finds its
    // attempt.
    const std::uint64_t attempt = ++state.attempts;
    state.inFlight[submission.id] = {submission, attempt, SubmissionNow()};
    // On disk before it is sent: a crash while it flies sends it again at the next start.
    PersistSubmissions(state, nextID);
    // Compared before pointers is used for anything, since an answer may arrive after the queue
    // was closed.
    const std::uint64_t generation = state.generation;
    module->SetMulti(request, [pointers, submission, attempt, generation](const QXError *error,
                                                                         QXResponseLeaderboardSetMulti answer) {
        if (generation == Submissions().generation)
            OnSubmissionAnswer(pointers, submission, attempt, error, answer);
    });
}

void SubmitScore(CGameSystemPointers *pointers, const SLeaderboardInfo &leaderboard, std::int64_t score,
                 ESetModifier modifier, std::string leaderboardID)
{
    SubmitScores(pointers, {leaderboard}, score, modifier, std::move(leaderboardID), -1);
}

// The board's own id stays empty, because the key is built from leaderboardID and the type.
void SubmitTypedScore(CGameSystemPointers *pointers, EType type, std::int64_t score, ESetModifier modifier,
                      std::string leaderboardID, std::string specificCode)
{
    SubmitScore(pointers, SLeaderboardInfo(type, ESession::CURRENT, std::string(), std::move(specificCode), false),
                score, modifier, std::move(leaderboardID));
}

// kind is cast without a check; a number outside 1 to 9 is skipped later by BoardEntry.
void SubmitScore(CGameSystemPointers *pointers, const SLeaderboardRecord &record)
{
    SubmitTypedScore(pointers, static_cast<EType>(record.kind), record.score, record.modifier, record.id,
                     record.specificCode);
}

// The world and region boards are in each submission. Guild boards are added only for a present
// member of a clan the opponent does not belong to, so a match within one clan adds nothing to
// them.
void SubmitMatchScores(CGameSystemPointers *pointers, const RoomInfo *room, std::int64_t score,
                       ESetModifier modifier, const std::string &opponentClanID)
{
    const auto board = [](EType type) { return SLeaderboardInfo(type, ESession::CURRENT, "", "", false); };
    std::vector<SLeaderboardInfo> boards = {board(EType::WORLD), board(EType::REGION)};
    const CPlayerProfileV1 *profile = SystemsOfBundle(pointers).profile;
    // Only the first history entry counts as the current guild. While it is pending or already
    // left, the player is treated as having none.
    const std::string clan = profile != nullptr && !profile->GetGuildHistory().empty() &&
                                     !profile->GetGuildHistory().front().pending &&
                                     !profile->GetGuildHistory().front().left
                                 ? profile->GetGuildHistory().front().id
                                 : std::string();
    if (!clan.empty() && clan != opponentClanID)
    {
        // The overall board is joined by exactly one of the three others. A club room goes before
        // the card battle mode, and a missing room counts as standard.
        boards.push_back(board(EType::GUILD_OVERALL));
        if (room != nullptr && room->IsClubRoom())
            boards.push_back(board(EType::GUILD_CLUB));
        else if (room != nullptr && room->gameMode == kCardBattleMode)
            boards.push_back(board(EType::GUILD_CARD));
        else
            boards.push_back(board(EType::GUILD_STANDARD));
    }
    const std::string &user = QXManager::Instance()->GetSession()->GetUserID().qxapiID;
    for (SLeaderboardInfo &query : boards)
        query.AddUser(user);
    SubmitScores(pointers, std::move(boards), score, modifier, std::string(), -1);
}

// Sends at most one submission per call and none while another is in flight, so repeated calls
// work through the queue one by one. True means that one was handed to SubmitScores, which may
// have refused and parked it again; out holds it as it was before.
bool RetryPendingSubmission(CGameSystemPointers *pointers, SScoreSubmission &out)
{
    SSubmissionState &state = OpenedSubmissions();
    const std::int64_t now = SubmissionNow();
    for (auto flying = state.inFlight.begin(); flying != state.inFlight.end();)
    {
        if (now - flying->second.sentAt < kInFlightDeadlineMS)
        {
            ++flying;
            continue;
        }
        QX_PRINT("Leaderboard: submission %d had no answer in time; it waits to be sent again", flying->first);
        // Waits without a back-off and without a counted retry, unlike after an error answer. The
        // copy is made before erase, which invalidates flying and returns the next entry.
        state.waiting[flying->first] = {flying->second.submission, 0};
        flying = state.inFlight.erase(flying);
    }
    // Runs on each call, whether or not something can be sent, so a pending write gets another
    // chance.
    state.queue.Flush();
    if (!state.inFlight.empty())
        return false;
    // Finds the lowest id whose back-off has ended, so a newer submission can overtake an older
    // one that still has to wait.
    const auto ready = std::find_if(state.waiting.begin(), state.waiting.end(),
                                    [now](const auto &entry) { return entry.second.notBefore <= now; });
    if (ready == state.waiting.end())
        return false;
    // Copied before SubmitScores erases the entry that ready points to. Passing out.id makes it
    // use the waiting submission, so the empty board list has no effect.
    out = ready->second.submission;
    SubmitScores(pointers, {}, out.score, out.setModifier, out.leaderboardID, out.id);
    return true;
}

// For answers that come without an attempt number: the one in flight under this id is assumed. If
// none is, 0 matches no sending and the answer is handled as a late one.
void OnScoresSubmitted(CGameSystemPointers *pointers, SScoreSubmission submission, const QXError *error,
                       const QXResponseLeaderboardSetMulti &answer)
{
    const auto flying = OpenedSubmissions().inFlight.find(submission.id);
    const std::uint64_t attempt = flying != OpenedSubmissions().inFlight.end() ? flying->second.attempt : 0;
    OnSubmissionAnswer(pointers, std::move(submission), attempt, error, answer);
}
} // namespace NLeaderboard
