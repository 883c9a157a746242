/*
 * Runs leaderboard fetches as tasks that are started once and then polled through Update until it
 * returns true; results and status go through pointers into objects the tasks do not own. Most
 * boards come from a leaderboard file whose state is polled, while friends' boards need the friend
 * list first and then a ranks request answered by CRanksReceivedEvent. The derived tasks turn the
 * lines into ranked top scores or into award bands. The result task finds the player's or guild's
 * line on a given board and picks its award, using a top-scores task as its child for friends.
 */
#include "Game/Social/Leaderboards/LeaderboardTasks.h"

#include "Game/Definitions/Factories/WeeklyAwardsDataList.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/GameTime.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace NLeaderboard
{
namespace
{
// The friend list is advanced by one frame per Update.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Null both when there are no modules and when the module is of another class, so callers check
// the result before use.
QXModuleLeaderboard *BoardModule()
{
    SQXModules *modules = QXManager::Instance()->GetModules();
    return modules != nullptr ? dynamic_cast<QXModuleLeaderboard *>(modules->GetModuleLeaderboard()) : nullptr;
}

const std::string &SignedInUser() { return QXManager::Instance()->GetSession()->GetUserID().qxapiID; }

// Besides NONE, a status of NO_SESSION or NO_ENTRY does not end a file task; any other value makes
// StillWorking false and the next Update return true.
bool KeepsWorking(EError::Enum status)
{
    return status == EError::NONE || status == EError::NO_SESSION || status == EError::NO_ENTRY;
}

// Ranks are positions after sorting, counted from zero: three entries get 0, 1 and 2, whatever
// rank they held before.
void RankFromZero(std::vector<SEntry> &entries)
{
    SortEntries(entries);
    for (std::size_t position = 0; position < entries.size(); ++position)
        entries[position].rank = static_cast<std::int64_t>(position);
}

// A score past the signed range is held at its top.
std::int64_t SignedScore(std::uint64_t score)
{
    return static_cast<std::int64_t>(std::min<std::uint64_t>(score, INT64_MAX));
}

SEntry EntryOfLine(const QXResponseLeaderboardScore &line)
{
    SEntry entry(line.userID);
    entry.score = SignedScore(line.score);
    entry.stats.Name = line.metadata;
    return entry;
}

// Every line of a file, in the file's order.
std::vector<const QXResponseLeaderboardScore *> LinesOf(const QXResponseLeaderboardTop &file)
{
    std::vector<const QXResponseLeaderboardScore *> lines;
    for (const auto *list : {&file.above, &file.equal, &file.below})
        for (const QXResponseLeaderboardScore &line : *list)
            lines.push_back(&line);
    return lines;
}

// Sets the list up once; a list that is already initialised keeps the systems it was given.
void InitFriends(CGameSystemPointers *pointers, QXFriendList &friends)
{
    if (friends.IsInitialised())
        return;
    const SBundleSystems bundle = SystemsOfBundle(pointers);
    SFriendListSystems systems;
    systems.eventManager = bundle.events;
    systems.gameCenter = bundle.gameCenter;
    systems.massUserLookup = bundle.massUserLookup;
    systems.profile = bundle.profile;
    systems.fileIO = bundle.files;
    friends.Init(systems);
    friends.SetPeriodicRefresh(false);
}
} // namespace

bool IsGoodStatus(EError::Enum status) { return status == EError::NONE || status == kNoFriends; }

// Turns a key into a name of letters, digits, underscores and escapes. A colon (0x3A) becomes -3A,
// so "a:b" gives "a-3Ab". The hyphen is escaped too, as -2D, which keeps two different keys from
// giving the same name.
std::string LeaderboardFileID(const std::string &key)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(key.size());
    for (const char c : key)
    {
        // Unsigned, so that bytes from 0x80 up index kHex correctly after the shift instead of
        // turning negative.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '_')
        {
            name.push_back(c);
            continue;
        }
        name.push_back('-');
        name.push_back(kHex[byte >> 4]);
        name.push_back(kHex[byte & 0x0F]);
    }
    return name;
}

CLeaderboardFileTask::CLeaderboardFileTask(CGameSystemPointers *pointers, SLeaderboardInfo *query,
                                           QXFriendList *friends, EError::Enum *status, const char *name, bool bandings)
      : m_pointers(pointers), m_query(query), m_friends(friends), m_status(status), m_name(name), m_bandings(bandings)
{
}

// Ends the subscription so that no later event is delivered to a destroyed task.
CLeaderboardFileTask::~CLeaderboardFileTask() { CObserver<CRanksReceivedEvent>::Subscribe(nullptr); }

bool CLeaderboardFileTask::StillWorking() const { return !done && KeepsWorking(*m_status); }

// The one way to end with an error: it logs, stores the status for the caller and sets done, so
// the next Update returns true at once.
void CLeaderboardFileTask::Fail(EError::Enum status, const char *where, const std::string &text)
{
    QX_PRINT("%s::%s - %s", m_name, where, text.c_str());
    *m_status = status;
    done = true;
}

// Resolves the file ID anew at each call and keeps it in m_fileID, which Start and Update then
// use; an empty ID ends the task with NOT_READY.
bool CLeaderboardFileTask::CheckFileID(const char *where)
{
    m_fileID = ResolveEpochWeek(m_pointers, *m_query, GetCurrentLeaderboardInfo(m_pointers));
    if (!m_fileID.empty())
        return true;
    Fail(EError::NOT_READY, where, "lookup leaderboard ID is empty");
    return false;
}

bool CLeaderboardFileTask::CheckPreconditions(const char *where)
{
    EError::Enum error = EError::NONE;
    std::string text;
    if (CanFetchRanks(m_pointers, false, error, text))
        return true;
    Fail(error, where, text);
    return false;
}

bool CLeaderboardFileTask::PastDeadline() const { return GetServerTime() >= m_deadline; }

// Start returns nothing: a failure inside it shows in the status and in done, and the first Update
// then reports the end.
void CLeaderboardFileTask::Start()
{
    done = false;
    friendsRequested = false;
    m_deadline = GetServerTime() + kTaskDeadlineMS;
    if (!CheckFileID("Start()") || !CheckPreconditions("Start()"))
        return;
    if (m_query->type != EType::FRIENDS)
    {
        QXModuleLeaderboard *module = BoardModule();
        if (module == nullptr)
            return Fail(EError::OFFLINE, "Start()", "no leaderboard module");
        module->FetchLeaderboard(m_bandings ? eLFK_BANDINGS : eLFK_TOP_SCORES, LeaderboardFileID(m_fileID));
        return;
    }
    if (m_friends == nullptr)
        return Fail(kNoFriends, "Start()", "no friend list");
    InitFriends(m_pointers, *m_friends);
    // Checked after InitFriends, since the list needs its systems before it can tell which
    // services are linked.
    if (NeedsConnectedService() && !m_friends->HasLinkedService())
        return Fail(kNoFriends, "Start()", "no connected services");
    if (!m_friends->IsLookupComplete())
        m_friends->StartLookup();
}

// True means that the task is over, successfully or not; the status tells which. The preconditions
// are checked again at each poll, so losing one midway ends the task instead of letting it run to
// the deadline.
bool CLeaderboardFileTask::Update()
{
    if (!StillWorking())
        return true;
    if (!CheckPreconditions("Update()") || !CheckFileID("Update()"))
        return true;
    if (m_query->type == EType::FRIENDS)
        return UpdateFriends();

    const eLeaderboardFileKind kind = m_bandings ? eLFK_BANDINGS : eLFK_TOP_SCORES;
    const std::string fileID = LeaderboardFileID(m_fileID);
    QXModuleLeaderboard *module = BoardModule();
    // Without a module the state counts as an error, so the task ends here rather than waiting.
    const std::int32_t state =
        module != nullptr ? module->GetLeaderboardFileStatus(kind, fileID) : static_cast<std::int32_t>(eLFS_ERROR);
    if (state == eLFS_ERROR || state == eLFS_ERROR_HTTP)
    {
        Fail(EError::WEB_API, "Update()", state == eLFS_ERROR ? "eLFS_ERROR" : "eLFS_ERROR_HTTP");
        return true;
    }
    // Tested before the deadline, so a file that is loaded by the time of this poll is used even
    // when the deadline has passed.
    if (state == eLFS_LOADED)
    {
        ProcessFile();
        done = true;
        return true;
    }
    if (PastDeadline())
    {
        Fail(EError::WEB_API, "Update()", "no leaderboard file by the deadline");
        return true;
    }
    return false;
}

// Works in two stages: it advances the friend lookup until that is complete, then sends one ranks
// request and waits for HandleEvent. friendsRequested separates the stages and keeps the request
// from being sent twice.
bool CLeaderboardFileTask::UpdateFriends()
{
    if (friendsRequested)
    {
        if (!PastDeadline())
            return false;
        // Unsubscribed before failing, so an answer that comes late no longer reaches the task.
        CObserver<CRanksReceivedEvent>::Subscribe(nullptr);
        Fail(EError::WEB_API, "Update()", "no friends' ranks by the deadline");
        return true;
    }
    if (!m_friends->IsLookupComplete())
    {
        if (PastDeadline())
        {
            Fail(EError::WEB_API, "Update()", "no friend list by the deadline");
            return true;
        }
        GameTime frame;
        frame.elapsed = kFrameSeconds;
        m_friends->Update(frame);
        return false;
    }
    const std::vector<SFriendRecord> friends = m_friends->GetFriendsWithAccount();
    if (friends.empty())
    {
        *m_status = kNoFriends;
        done = true;
        return true;
    }
    for (const SFriendRecord &record : friends)
        m_query->AddUser(record.m_AccountID);
    // The player is added as well, so that the answer can rank them among their friends.
    m_query->AddUser(SignedInUser());
    // The ranks call does not take friends' boards; the world key of the period is the same.
    SLeaderboardInfo world = *m_query;
    world.type = EType::WORLD;
    // The key and friendsRequested must be set before FetchRank: an answer given inside that call
    // reaches HandleEvent at once and would be ignored without them.
    m_rankKey = GetLeaderboardKey(m_pointers, world);
    friendsRequested = true;
    // The ranks request gets a full deadline of its own, however long the friend lookup took.
    m_deadline = GetServerTime() + kTaskDeadlineMS;
    // A refusal answers inside the call.
    CObserver<CRanksReceivedEvent>::Subscribe(SystemsOfBundle(m_pointers).events);
    FetchRank(m_pointers, world);
    // True when the call was already answered or refused, so the caller need not poll once more.
    return !StillWorking();
}

void CLeaderboardFileTask::HandleEvent(CRanksReceivedEvent *event, bool &)
{
    if (!StillWorking() || !friendsRequested)
        return;
    // The event may carry other boards; only one with this task's key counts as the answer, and
    // the task goes on waiting otherwise.
    const auto found = event->leaderboards.find(m_rankKey);
    if (found == event->leaderboards.end())
        return;
    CObserver<CRanksReceivedEvent>::Subscribe(nullptr);
    *m_status = event->error;
    if (!KeepsWorking(event->error))
    {
        done = true;
        return;
    }
    done = true;
    *m_query = found->second;
    ProcessFriends();
}

CFetchTopScoresTask::CFetchTopScoresTask(CGameSystemPointers *pointers, SLeaderboardInfo *query, QXFriendList *friends,
                                         EError::Enum *status)
      : CLeaderboardFileTask(pointers, query, friends, status, "CFetchTopScoresTask", false)
{
}

// Reads the loaded file into entries. The cut at the last line is made in the file's order, before
// RankFromZero sorts, so later lines are dropped whatever their score. Without a file the entries
// are only sorted and ranked as they stand.
void CFetchTopScoresTask::ProcessFile()
{
    QXModuleLeaderboard *module = BoardModule();
    const QXResponseLeaderboardTop *file =
        module != nullptr
            ? module->GetLeaderboardFile(
                  eLFK_TOP_SCORES,
                  LeaderboardFileID(ResolveEpochWeek(m_pointers, *m_query, GetCurrentLeaderboardInfo(m_pointers))))
            : nullptr;
    if (file != nullptr)
    {
        const std::vector<const QXResponseLeaderboardScore *> lines = LinesOf(*file);
        // The constant is compared with the position: 101 lines, 0 to 100.
        for (std::size_t position = 0; position < lines.size() && position <= kLastLine; ++position)
            m_query->entries.push_back(EntryOfLine(*lines[position]));
    }
    RankFromZero(m_query->entries);
}

void CFetchTopScoresTask::ProcessFriends() { RankFromZero(m_query->entries); }

CFetchBandingTask::CFetchBandingTask(CGameSystemPointers *pointers, SLeaderboardInfo *query, QXFriendList *friends,
                                     EError::Enum *status)
      : CLeaderboardFileTask(pointers, query, friends, status, "CFetchBandingTask", true)
{
}

// Joins two lists by position: the lines of the file and the band limits. This has to happen
// before Finish, which sorts the entries and filters them by the ranks set here.
void CFetchBandingTask::ProcessFile()
{
    const std::int64_t floor = m_query->type == EType::LADDER_RATING
                                   ? NLadder::SSettings::iScoreMinimum * NLadder::SSettings::iScoreMultiplier
                                   : SSettings::iMinimumScore;
    const std::string fileID =
        LeaderboardFileID(ResolveEpochWeek(m_pointers, *m_query, GetCurrentLeaderboardInfo(m_pointers)));
    QXModuleLeaderboard *module = BoardModule();
    const QXResponseLeaderboardTop *file =
        module != nullptr ? module->GetLeaderboardFile(eLFK_BANDINGS, fileID) : nullptr;
    if (file != nullptr)
    {
        for (const QXResponseLeaderboardScore *line : LinesOf(*file))
        {
            SEntry entry = EntryOfLine(*line);
            // A line below the floor is raised to it and marked invalid rather than skipped, since
            // skipping it would shift the following lines against their limits.
            if (entry.score < floor)
            {
                entry.score = floor;
                entry.valid = false;
            }
            m_query->entries.push_back(entry);
        }
    }
    const std::vector<std::int64_t> *limits =
        module != nullptr ? module->GetLeaderboardBandings(fileID + QXModuleLeaderboard::kBandingsSuffix) : nullptr;
    if (limits != nullptr)
    {
        // With two lines and the limits 1, 10 and 50, the lines get ranks 1 and 10, and an entry
        // without a user is added for rank 50.
        for (std::size_t index = 0; index < limits->size(); ++index)
        {
            if (index < m_query->entries.size())
                m_query->entries[index].rank = (*limits)[index];
            else
            {
                SEntry empty{std::string()};
                empty.rank = (*limits)[index];
                m_query->entries.push_back(empty);
            }
        }
    }
    Finish();
}

void CFetchBandingTask::ProcessFriends() { Finish(); }

// Keeps only the entries whose rank is a band boundary and numbers them in sorted order. Without
// an award list for the type no entry is kept and none is added, so the result is empty.
void CFetchBandingTask::Finish()
{
    SortEntries(m_query->entries);
    const std::size_t type = static_cast<std::size_t>(m_query->type);
    const CWeeklyAwardsDataList *bands =
        type < kLeaderboardKindCount ? SystemsOfBundle(m_pointers).weeklyAwardLists[type] : nullptr;
    const std::size_t bandCount = bands != nullptr ? bands->GetCount() : 0;
    std::vector<SEntry> kept;
    for (SEntry &entry : m_query->entries)
    {
        // The range is tested first because the rank is 64 bits wide and the cast would otherwise
        // change a large value into another rank.
        const bool limit = bands != nullptr && entry.rank >= INT32_MIN && entry.rank <= INT32_MAX &&
                           bands->IsBandBoundary(static_cast<std::int32_t>(entry.rank));
        if (!limit)
            continue;
        entry.banding = static_cast<std::int64_t>(kept.size());
        kept.push_back(std::move(entry));
    }
    // Fills up to one entry per band: with 5 bands and 3 kept entries, empty ones with banding 3
    // and 4 follow.
    while (kept.size() < bandCount)
    {
        SEntry empty{std::string()};
        empty.banding = static_cast<std::int64_t>(kept.size());
        kept.push_back(empty);
    }
    m_query->entries = std::move(kept);
}

CFetchLeaderboardResultTask::CFetchLeaderboardResultTask(CGameSystemPointers *pointers, std::string leaderboardID,
                                                         EType type, SWeeklyAwardInfo **award, EError::Enum *status,
                                                         SEntry *entry)
      : m_pointers(pointers), m_leaderboardID(std::move(leaderboardID)), m_type(type), m_award(award), m_status(status),
        m_entry(entry)
{
}

// The child goes first because it holds pointers to m_query and m_friends of this task.
CFetchLeaderboardResultTask::~CFetchLeaderboardResultTask()
{
    m_child.reset();
    CObserver<CRanksReceivedEvent>::Subscribe(nullptr);
}

// Names the line to look for: the guild's on types after GUILD_WARCHEST_IAP_SPEND, the signed-in
// user's on the others. Without a profile the guild ID is empty.
std::string CFetchLeaderboardResultTask::PlayerLineID() const
{
    if (static_cast<std::int32_t>(m_type) > static_cast<std::int32_t>(EType::GUILD_WARCHEST_IAP_SPEND))
    {
        const CPlayerProfileV1 *profile = SystemsOfBundle(m_pointers).profile;
        return profile != nullptr ? profile->GetGuildID() : std::string();
    }
    return SignedInUser();
}

void CFetchLeaderboardResultTask::Finish()
{
    done = true;
    CObserver<CRanksReceivedEvent>::Subscribe(nullptr);
}

void CFetchLeaderboardResultTask::Start()
{
    done = false;
    m_deadline = GetServerTime() + kTaskDeadlineMS;
    const SBundleSystems systems = SystemsOfBundle(m_pointers);
    if (systems.connectivity == 0)
        *m_status = EError::OFFLINE;
    else if (QXManager::Instance()->GetSession()->GetState() != QXSessionStateOpen)
        *m_status = EError::NO_SESSION;
    // A status the caller left set from before also ends the task here, so it has to be NONE on
    // entry.
    if (*m_status != EError::NONE)
        return Finish();

    CWeeklyAwardsDataList bands(static_cast<std::int32_t>(m_type));
    // Parsed before any request, so a bad award text ends the task without asking the server. This
    // list is local; ApplyResult parses the text again.
    if (!bands.LoadFromAwardString(GetAwardString()))
    {
        *m_status = EError::BAD_AWARDS;
        return Finish();
    }
    // No bands means no award to find: the task ends with status NONE and leaves the entry
    // untouched.
    if (bands.GetCount() == 0)
        return Finish();

    m_query = SLeaderboardInfo(m_type, ESession::SPECIFIED, m_leaderboardID, std::string(), false);
    if (m_type == EType::REGION && systems.profile != nullptr)
        m_query.specificCode = systems.profile->m_levels.LeaderboardAwaitingRewardCountryCode;
    if (static_cast<std::int32_t>(m_type) > static_cast<std::int32_t>(EType::GUILD_WARCHEST_IAP_SPEND))
    {
        const std::string clan = PlayerLineID();
        m_query.specificCode = clan;
        m_query.compiled = true;
        m_query.AddUser(clan);
    }
    m_query.AddUser(SignedInUser());

    if (m_type == EType::FRIENDS)
    {
        // The child works directly on this task's query and status. It subscribes for the ranks
        // itself, so this task does not, and Update follows the child instead of the deadline set
        // above.
        m_child = std::make_unique<CFetchTopScoresTask>(m_pointers, &m_query, &m_friends, m_status);
        m_child->Start();
        return;
    }
    m_rankKey = GetLeaderboardKey(m_pointers, m_query);
    // A refusal answers inside the call.
    CObserver<CRanksReceivedEvent>::Subscribe(systems.events);
    FetchRank(m_pointers, m_query);
}

void CFetchLeaderboardResultTask::HandleEvent(CRanksReceivedEvent *event, bool &)
{
    if (done)
        return;
    const auto found = event->leaderboards.find(m_rankKey);
    if (found == event->leaderboards.end())
        return;
    SLeaderboardInfo answered = found->second;
    SEntry *line = answered.FindUser(PlayerLineID());
    // An answer without the expected line is passed over; unless another one brings it, the
    // deadline in Update ends the task with NO_ENTRY.
    if (line == nullptr)
        return;
    if (event->success)
    {
        *m_entry = *line;
        ApplyResult(*m_entry);
    }
    else
        *m_status = EError::NO_ENTRY;
    Finish();
}

bool CFetchLeaderboardResultTask::Update()
{
    if (done)
        return true;
    if (!m_child)
    {
        if (GetServerTime() < m_deadline)
            return false;
        QX_PRINT("CFetchLeaderboardResultTask::Update() - no ranks answer by the deadline");
        *m_status = EError::NO_ENTRY;
        Finish();
        return true;
    }
    if (!m_child->Update())
        return false;
    // The child can go before the result is read, as the entries lie in m_query, which belongs to
    // this task.
    m_child.reset();
    // No friends (8) or a failed fetch keeps the child's status.
    if (*m_status == EError::NONE)
    {
        // The child has sorted and ranked the entries from zero, so the copied rank is the
        // player's place among friends.
        if (SEntry *line = m_query.FindUser(SignedInUser()))
        {
            *m_entry = *line;
            ApplyResult(*m_entry);
        }
        else
            *m_status = EError::NO_ENTRY;
    }
    Finish();
    return true;
}

// Picks the award text in order: the profile's previous one, replaced on ladder boards by the
// latest ended season's, and the type's own list when the text is still empty. The result can be
// empty too.
std::string CFetchLeaderboardResultTask::GetAwardString()
{
    const SBundleSystems systems = SystemsOfBundle(m_pointers);
    const auto type = static_cast<std::uint32_t>(m_type);
    std::string text = systems.profile != nullptr ? systems.profile->GetPreviousLeaderboardID(type) : std::string();
    if (m_type == EType::LADDER_RATING)
    {
        const NLadder::ActiveSeasonResult ended = NLadder::GetLatestEndedSeason();
        if (ended.found)
            text = ended.season.Banding;
        else
            QX_PRINT("Couldn't find previous season to reward");
    }
    if (text.empty() && type < kLeaderboardKindCount && systems.weeklyAwardLists[type] != nullptr)
        text = systems.weeklyAwardLists[type]->m_awardText;
    return text;
}

// Finds the entry's band and creates its award. The callers have copied the line into the entry
// already, so a failure here changes the status but leaves that line with the caller.
void CFetchLeaderboardResultTask::ApplyResult(SEntry &entry)
{
    CWeeklyAwardsDataList bands(static_cast<std::int32_t>(m_type));
    if (!bands.LoadFromAwardString(GetAwardString()))
    {
        *m_status = EError::BAD_AWARDS;
        Finish();
        return;
    }
    AssignBanding(entry, &bands);
    // With 3 bands, bandings 0 to 2 give an award; -1 or 3 leaves the old one in place. The sign
    // is tested first, since -1 cast to unsigned would become a huge number.
    if (entry.banding >= 0 && static_cast<std::uint64_t>(entry.banding) < bands.GetCount() && m_award != nullptr)
    {
        // The old award is deleted, so the caller's pointer must be null or come from new; the new
        // object is then the caller's to delete.
        delete *m_award;
        *m_award = new SWeeklyAwardInfo(*bands.RecordAt(static_cast<std::uint32_t>(entry.banding)));
    }
}
} // namespace NLeaderboard
