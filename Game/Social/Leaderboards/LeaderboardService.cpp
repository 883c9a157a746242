/*
 * Works out which weekly leaderboard is running and how much of it is left, and builds the server
 * keys of the boards. UpdateCurrentID asks the server to resolve the id template, OnEpochReceived
 * stores the answer in the profile, and GetCurrentLeaderboardInfo later ages that record by the
 * server time passed since, adding start delay, outage and display texts. A new week's id also
 * starts a country lookup, which ends in OnGeoIPReceived. The bundle reader, clock and jitter are
 * process-wide hooks, and the reader has to be set before a profile or event manager can be found.
 */
#include "Game/Social/Leaderboards/Leaderboard.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Loc/LocFormat.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/Modules/QXModuleUtility.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/Services/SpecialEvents.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace NLeaderboard
{
namespace
{
// Longest resolved leaderboard id taken from an epoch answer.
constexpr std::size_t kMaxLeaderboardIDLength = 128;

// Each hook may be empty. An empty SBundleSystems, the QXManager clock or the hashed jitter then
// takes its place.
struct SServiceState
{
    tBundleReader bundleReader = nullptr;
    SServerClock clock;
    std::function<std::int64_t()> jitter;
};

// The function-local static is built at the first call, so a setter that runs during static
// initialisation already finds it ready.
SServiceState &State()
{
    static SServiceState state;
    return state;
}

// now and synced are tested separately, so a clock with just one of them set mixes its own answer
// with that of QXManager.
std::int64_t ServerNow()
{
    const SServerClock &clock = State().clock;
    return clock.now ? clock.now() : QXManager::Instance()->GetServerTime();
}

bool ServerTimeSynced()
{
    const SServerClock &clock = State().clock;
    return clock.synced ? clock.synced() : QXManager::Instance()->IsServerTimeSynced();
}

// Without an injected generator: a spread fixed per device and week (FNV-1a of the device id and the week's
// id), so devices do not all ask again at the same instant.
std::int64_t EpochJitter(const std::string &leaderboardID)
{
    // Clamped to the range the remainder below gives, so both sources of jitter keep the same
    // bounds.
    if (State().jitter)
        return std::clamp<std::int64_t>(State().jitter(), 0, kEpochJitterMS - 1);
    // The line break keeps the two ids apart: without it "a" + "bc" and "ab" + "c" would hash the
    // same text. The same device gets the same value throughout a week, so asking again does not
    // shift the end of that week by a new amount.
    const std::string key = QXManager::Instance()->deviceID + "\n" + leaderboardID;
    return static_cast<std::int64_t>(StringHelper::HashFNV1a(key.c_str(), 2166136261u, 16777619u) %
                                     static_cast<std::uint32_t>(kEpochJitterMS));
}

SBundleSystems SystemsOf(CGameSystemPointers *pointers)
{
    return SystemsOfBundle(pointers);
}

CPlayerProfileV1 *ProfileOf(CGameSystemPointers *pointers)
{
    return SystemsOf(pointers).profile;
}

CEventManager *EventsOf(CGameSystemPointers *pointers)
{
    return SystemsOf(pointers).events;
}

bool IsReachable(CGameSystemPointers *pointers)
{
    return SystemsOf(pointers).connectivity != 0;
}

// The getter comes as a member pointer. The result is null both when there are no modules and when
// the module is of another class, so callers need just one test.
template <typename tModule> tModule *Module(IQXModule *(SQXModules::*get)())
{
    SQXModules *modules = QXManager::Instance()->GetModules();
    return modules != nullptr ? dynamic_cast<tModule *>((modules->*get)()) : nullptr;
}

QXModuleUtility *UtilityModule()
{
    SQXModules *modules = QXManager::Instance()->GetModules();
    return modules != nullptr ? dynamic_cast<QXModuleUtility *>(modules->GetModuleUtility()) : nullptr;
}

// Takes over the event. Without an event manager it is deleted here, so the caller must not touch
// it afterwards.
void Send(CGameSystemPointers *pointers, CLeaderboardEvent *event)
{
    if (CEventManager *events = EventsOf(pointers))
        events->SendEvent(event);
    else
        delete event;
}

// The stored record, or a record that is not valid without a profile.
CCurrentLeaderboardIDEvent StoredRecord(CGameSystemPointers *pointers)
{
    const CPlayerProfileV1 *profile = ProfileOf(pointers);
    return profile != nullptr ? profile->GetCurrentLeaderboardInfo() : CCurrentLeaderboardIDEvent();
}

// A format of the record when it takes exactly one text, else the fallback.
std::string CheckedFormat(const std::string &format, const char *fallback)
{
    // The search for '%' turns down a text with no conversion at all, which would be shown without
    // its time.
    const bool fits = format.find('%') != std::string::npos &&
                      LocFormat::FitsArguments(format, {LocFormat::SArgument(std::string())});
    return fits ? format : std::string(fallback);
}

// What of an epoch answer may become the record: an id of printable characters and week times within a week.
bool IsUsableEpoch(const QXResponseLeaderboardEpoch &answer)
{
    const std::string &id = answer.leaderboardID;
    // Blanks and control characters fail, and so does each byte of a multi-byte UTF-8 character:
    // it is negative as a signed char and above 0x7f as an unsigned one.
    const bool idUsable = !id.empty() && id.size() <= kMaxLeaderboardIDLength &&
                          std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7f; });
    // Compared as unsigned, so a huge value is refused before OnEpochReceived casts it to a signed
    // number.
    const auto inWeek = [](std::uint64_t ms) { return ms <= static_cast<std::uint64_t>(kPeriodMS); };
    return idUsable && inWeek(answer.timeConsumed.EPOCH_WEEK) && inWeek(answer.timeLeft.EPOCH_WEEK);
}

// Plain ASCII ranges, independent of the locale: "DE" and "de" pass, "DEU" and "D1" do not.
bool IsCountryCode(const std::string &code)
{
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

void Save(CGameSystemPointers *pointers, CPlayerProfileV1 &profile)
{
    profile.MarkDirty();
    profile.Save(SystemsOf(pointers).files, nullptr);
}

// The callback captures the bundle pointer and not the profile. OnGeoIPReceived looks the profile
// up again when the answer arrives.
void AskCountryCode(CGameSystemPointers *pointers)
{
    QXModuleUtility *utility = UtilityModule();
    if (utility == nullptr)
    {
        QX_PRINT("Leaderboard: no utility module; the country code stays");
        return;
    }
    QXMessageUtilityGeoIP request;
    request.ownIP = true;
    request.distances = false;
    utility->GeoIP(request, [pointers](const QXError *error, QXResponseUtilityGeoIP answer) {
        OnGeoIPReceived(pointers, error, answer);
    });
}
} // namespace

// Hands back the reader that was set before, so a caller can restore it later. Null is accepted.
tBundleReader SetBundleReader(tBundleReader reader)
{
    return std::exchange(State().bundleReader, reader);
}

// The one place that calls the reader. A null bundle or an unset reader gives a default-built
// SBundleSystems, so callers test the member they need instead of the bundle.
SBundleSystems SystemsOfBundle(CGameSystemPointers *pointers)
{
    return pointers != nullptr && State().bundleReader != nullptr ? State().bundleReader(pointers) : SBundleSystems();
}

// Replaces both functions at once; one left empty hands its question back to QXManager.
void SetServerClock(SServerClock clock)
{
    State().clock = std::move(clock);
}

bool IsServerTimeSynced()
{
    return ServerTimeSynced();
}

std::int64_t GetServerTime()
{
    return ServerNow();
}

// An empty function brings back the fixed spread per device and week.
void SetEpochJitter(std::function<std::int64_t()> jitter)
{
    State().jitter = std::move(jitter);
}

// The result points into entries, so adding or removing entries can make it invalid. Null means
// the user is not listed; of duplicates the first is found.
SEntry *SLeaderboardInfo::FindUser(const std::string &userID)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&userID](const SEntry &entry) { return entry.stats.QXID == userID; });
    return found != entries.end() ? &*found : nullptr;
}

// For id "W:5", GUILD_CARD and text "g1" the raw key is "guild:agg:raw:W:5:Card:g1" and the
// compiled key is "guild:compiled:W:5:Card". A compiled key leaves the text out, except for
// OPEN_STAGE, which does not look at the flag.
std::string BuildLeaderboardKey(const std::string &id, EType type, const std::string &text, bool compiled)
{
    const std::string prefix = compiled ? "compiled" : "agg:raw";
    const std::string suffix = compiled ? std::string() : ":" + text;
    switch (type)
    {
    // Both types share the bare id as their key; text and compiled have no effect on them.
    case EType::FRIENDS:
    case EType::WORLD:
        return id;
    case EType::REGION:
        return id + suffix;
    case EType::LADDER_RATING:
        return "ladder:" + id + ":Rating";
    case EType::GUILD_WARCHEST_IAP_SPEND:
        return "guild:" + prefix + ":" + id + ":WarChest:Spend" + suffix;
    case EType::GUILD_OVERALL:
        return "guild:" + prefix + ":" + id + suffix;
    case EType::GUILD_STANDARD:
        return "guild:" + prefix + ":" + id + ":Standard" + suffix;
    case EType::GUILD_CARD:
        return "guild:" + prefix + ":" + id + ":Card" + suffix;
    case EType::GUILD_CLUB:
        return "guild:" + prefix + ":" + id + ":Club" + suffix;
    case EType::OPEN_STAGE:
        return "season:" + id + ":open:" + text + ":Points";
    }
    // Reached by a number outside the enum, which a cast from a stored value can produce.
    return std::string();
}

// Reads the digits right after the first colon: "WeeklyMedallions:2710" gives 2710. An id without
// a colon, without digits there (as in the unresolved template) or with a number above 32 bits
// gives 0, which GetPeriodID takes as an unknown week.
std::uint32_t GetWeekNumber(const std::string &id)
{
    const std::size_t colon = id.find(':');
    if (colon == std::string::npos)
        return 0;
    std::uint64_t number = 0;
    // The cast matters: isdigit is undefined for a negative char.
    for (std::size_t i = colon + 1; i < id.size() && std::isdigit(static_cast<unsigned char>(id[i])); ++i)
    {
        number = number * 10 + static_cast<std::uint64_t>(id[i] - '0');
        // Tested after each digit, so the number is at most UINT32_MAX before the next
        // multiplication and cannot wrap in 64 bits.
        if (number > UINT32_MAX)
            return 0;
    }
    return static_cast<std::uint32_t>(number);
}

// CURRENT answers the template itself and leaves resolving it to the server. PREVIOUS and NEXT
// need a successful record to count from; without one they fall back to the given id.
std::string GetPeriodID(const CCurrentLeaderboardIDEvent &current, ESession session, const std::string &id)
{
    if (session == ESession::CURRENT)
        return SSettings::sLeaderboardTemplate;
    if ((session == ESession::PREVIOUS || session == ESession::NEXT) && current.success)
    {
        std::int64_t week = GetWeekNumber(current.leaderboardID);
        // From week 2710, PREVIOUS gives 2709 and NEXT gives 2711. An unknown week stays 0 and
        // does not become -1 or 1.
        if (week > 0)
            week += session == ESession::PREVIOUS ? -1 : 1;
        return LocFormat::FormatArguments(SSettings::kWeekIDFormat, {LocFormat::SArgument::Signed(week)});
    }
    return id;
}

std::string GetLeaderboardKey(CGameSystemPointers *pointers, const SLeaderboardInfo &info)
{
    const CCurrentLeaderboardIDEvent current = GetCurrentLeaderboardInfo(pointers);
    return BuildLeaderboardKey(GetPeriodID(current, info.session, info.id), info.type, info.specificCode,
                               info.compiled);
}

// Replaces the first marker in the key with the part of the current id after its first colon, or
// with the whole id when it has no colon. A key without the marker is returned as it is.
std::string ResolveEpochWeek(CGameSystemPointers *pointers, const SLeaderboardInfo &info,
                             const CCurrentLeaderboardIDEvent &current)
{
    std::string key = GetLeaderboardKey(pointers, info);
    const std::size_t marker = key.find(kEpochWeekMarker);
    if (marker == std::string::npos)
        return key;
    const std::size_t colon = current.leaderboardID.find(':');
    const std::string week = colon == std::string::npos ? current.leaderboardID : current.leaderboardID.substr(colon + 1);
    return key.replace(marker, std::char_traits<char>::length(kEpochWeekMarker), week);
}

std::int64_t GetMinimumScore()
{
    return SSettings::iMinimumScore;
}

// Higher scores go first; on a tie the local player leads, then the name decides. An id compared
// with itself answers false, because sorting needs an order in which no entry goes before itself.
bool CompareEntries(const SEntry &a, const SEntry &b)
{
    if (a.score != b.score)
        return a.score > b.score;
    if (a.stats.QXID == b.stats.QXID)
        return false;
    const std::string &self = QXManager::Instance()->GetSession()->GetUserID().qxapiID;
    // An empty own id must not match, or entries without an id would be taken for the local
    // player.
    if (!self.empty() && (a.stats.QXID == self || b.stats.QXID == self))
        return a.stats.QXID == self;
    // Bytewise, whatever the locale: a shorter name goes before a longer one with the same beginning.
    return a.stats.Name.compare(b.stats.Name) < 0;
}

void SortEntries(std::vector<SEntry> &entries)
{
    // Stable, so entries equal in score and name keep the order they arrived in.
    std::stable_sort(entries.begin(), entries.end(), CompareEntries);
}

// A format that does not take exactly one text gives an empty result and is not run with arguments
// it does not fit.
std::string FormatDisplayText(const std::string &format, const std::string &timeText)
{
    const std::vector<LocFormat::SArgument> arguments = {LocFormat::SArgument(timeText)};
    if (format.find('%') == std::string::npos || !LocFormat::FitsArguments(format, arguments))
        return std::string();
    return LocFormat::FormatArguments(format, arguments);
}

// Marks the event as failed, reports the text by assert or log, and takes over the event. A null
// event returns before anything is reported.
void SendLeaderboardError(CEventManager *events, CLeaderboardEvent *event, EError::Enum error,
                          const std::string &text, bool assert)
{
    if (event == nullptr)
        return;
    event->success = false;
    event->error = error;
    if (assert)
        _QXAssert(false, text.c_str(), __FILE__, __PRETTY_FUNCTION__, __LINE__);
    else
        QX_PRINT("Leaderboard: %s", text.c_str());
    if (events != nullptr)
        events->SendEvent(event);
    else
        delete event;
}

// Works on a copy. The profile keeps the times as they were at receivedAt and each call ages them
// afresh, so calling twice does not count the same time twice.
CCurrentLeaderboardIDEvent GetCurrentLeaderboardInfo(CGameSystemPointers *pointers)
{
    CCurrentLeaderboardIDEvent record = StoredRecord(pointers);
    // The stored id and times remain in the failed record without being aged, so callers have to
    // test success before they use them.
    if (!record.success || !ServerTimeSynced())
    {
        record.success = false;
        record.error = EError::OFFLINE;
        record.message = "Server Time Invalid";
        return record;
    }
    const std::int64_t now = ServerNow();
    // A clock synchronised backwards gives a negative difference: no time has passed.
    const std::int64_t e = std::max<std::int64_t>(now - record.receivedAt, 0);
    const std::int64_t delay = SSettings::iStartDelay;
    const std::int64_t storedLeft = record.timeLeft;
    // With a delay of 2 h, 1 h elapsed and 167 h left when stored, e = 0.5 h gives 1.5 h elapsed,
    // delayed, and 0.5 h until opening. With e = 2 h the board is open for 1 h, 165 h are left,
    // and untilOpen is 2 + 165 = 167 h, the opening of the following week.
    record.elapsed += e;
    record.delayed = delay > record.elapsed;
    record.elapsedAfterDelay = record.delayed ? 0 : record.elapsed - delay;
    record.timeLeft = e > storedLeft ? 0 : storedLeft - e;
    record.untilOpen = record.delayed ? delay - record.elapsed : delay + record.timeLeft;
    // When e equals the stored time exactly, timeLeft is 0 but the record has not expired yet.
    record.expired = e > storedLeft;
    if (record.expired)
    {
        // The stored week is over, so the place in the week now running is estimated by remainder.
        // With a period of 168 h, 169 h elapsed and a delay of 2 h, week is 1 h: delayed again,
        // with 1 h to go.
        const std::int64_t week = record.elapsed % kPeriodMS;
        record.delayed = delay > week;
        record.untilOpen = delay - week;
    }
    CSpecialEvents *events = CSpecialEvents::Instance();
    const CSpecialEvents::SpecialEvent *found = events != nullptr ? events->FindActiveEvent(kOutageEventType, now) : nullptr;
    if (found != nullptr)
    {
        // If the event is of another class the cast gives null. The built-in texts are used then,
        // while the outage times still come from found.
        const auto *outage = dynamic_cast<const CVornSpecialEvents::LeaderboardOutageEvent *>(found);
        record.outage = true;
        record.buttonFormat = outage != nullptr ? CheckedFormat(outage->buttonDisplayString, "Resumes in %s")
                                                : std::string("Resumes in %s");
        record.buttonFormatShort = record.buttonFormat;
        record.screenFormat = outage != nullptr ? CheckedFormat(outage->screenDisplayString, "Leaderboard resumes in %s")
                                                : std::string("Leaderboard resumes in %s");
        record.outageStart = found->start;
        record.outageEnd = found->end;
        record.outageLeft = found->end - now;
    }
    if (record.delayed)
    {
        record.buttonFormat = SSettings::sDelayButtonFormat;
        record.buttonFormatShort = SSettings::sDelayButtonFormatShort;
        record.screenFormat = SSettings::sDelayScreenFormat;
        // The delay decides the texts, but the longer wait is shown: 1 h to the opening and 3 h of
        // outage show 3 h.
        record.displayTime = std::max(record.untilOpen, record.outageLeft);
    }
    else if (record.outage)
        record.displayTime = record.outageLeft;
    else
    {
        record.buttonFormat = SSettings::sDefaultButtonFormat;
        record.buttonFormatShort = SSettings::sDefaultButtonFormatShort;
        record.displayTime = record.timeLeft;
    }
    return record;
}

// Reads the stored record directly, so it answers without a synchronised server time as well.
bool IsCurrentIDRequestPending(CGameSystemPointers *pointers)
{
    return StoredRecord(pointers).requestPending;
}

// Asks the server for the current week's id. Ways out that send no request produce an event
// instead, so a listener is not left waiting: a refusal carries its reason, and a request already
// under way answers with the stored record.
void UpdateCurrentID(CGameSystemPointers *pointers)
{
    CCurrentLeaderboardIDEvent record = StoredRecord(pointers);
    const CPlayerProfileV1 *profile = ProfileOf(pointers);
    const auto refuse = [pointers](EError::Enum error, const char *text) {
        SendLeaderboardError(EventsOf(pointers), new CCurrentLeaderboardIDEvent(false, error, text, std::string()),
                             error, text, false);
    };
    if (!IsReachable(pointers))
        return refuse(EError::OFFLINE, "HOST REACHABLE = FALSE");
    if (!SSettings::bInitialised)
        return refuse(EError::NOT_READY, "SETTINGS INITIALISED = FALSE");
    if (profile == nullptr || !profile->IsValid())
        return refuse(EError::NOT_READY, "UpdateCurrentID() - PROFILE INVALID");
    if (record.requestPending)
        return Send(pointers, new CCurrentLeaderboardIDEvent(record));
    auto *module = Module<QXModuleLeaderboard>(&SQXModules::GetModuleLeaderboard);
    if (module == nullptr)
        return refuse(EError::OFFLINE, "HOST REACHABLE = FALSE");
    // Set before the request goes out. An answer delivered inside the call would otherwise clear
    // the mark first and leave it set for good.
    ProfileOf(pointers)->SetLeaderboardRequestPending(true);
    QXMessageLeaderboardEpoch request;
    request.templateID = SSettings::sLeaderboardTemplate;
    request.offset = 0;
    module->Epoch(request, [pointers](const QXError *error, QXResponseLeaderboardEpoch answer) {
        OnEpochReceived(pointers, error, answer);
    });
}

void OnEpochReceived(CGameSystemPointers *pointers, const QXError *error, const QXResponseLeaderboardEpoch &answer)
{
    CPlayerProfileV1 *profile = ProfileOf(pointers);
    if (profile == nullptr)
        return;
    // Cleared for failed answers too; left set, it would keep UpdateCurrentID from asking again.
    profile->SetLeaderboardRequestPending(false);
    const bool usable = error == nullptr && IsUsableEpoch(answer);
    if (error == nullptr && !usable)
        QX_PRINT("Leaderboard: the epoch answer's id or week times are out of range; the record stays");
    if (usable)
    {
        // Compared before OnCurrentLeaderboardID stores the new id, after which both would be
        // equal.
        const bool changed = profile->GetCurrentLeaderboardInfo().leaderboardID != answer.leaderboardID;
        CCurrentLeaderboardIDEvent record(true, EError::NONE, std::string(), answer.leaderboardID);
        record.elapsed = static_cast<std::int64_t>(answer.timeConsumed.EPOCH_WEEK);
        // The jitter lengthens the time left, so this device takes the week as expired up to
        // kEpochJitterMS - 1 ms late.
        record.timeLeft = static_cast<std::int64_t>(answer.timeLeft.EPOCH_WEEK) + EpochJitter(answer.leaderboardID);
        // Without a synchronised clock there is no moment to age the record from, so it is stored
        // as failed but with its id.
        if (ServerTimeSynced())
            record.receivedAt = ServerNow();
        else
        {
            record.success = false;
            record.error = EError::OFFLINE;
            record.message = "SERVER TIME NOT AVAILABLE";
        }
        // Storing a new id moves the profile on to the new week.
        profile->OnCurrentLeaderboardID(record, false);
        if (changed)
            AskCountryCode(pointers);
    }
    Save(pointers, *profile);
    // Read back from the profile, so after an error or an unusable answer the event carries the
    // earlier record.
    Send(pointers, new CCurrentLeaderboardIDEvent(profile->GetCurrentLeaderboardInfo()));
}

void OnGeoIPReceived(CGameSystemPointers *pointers, const QXError *error, const QXResponseUtilityGeoIP &answer)
{
    CPlayerProfileV1 *profile = ProfileOf(pointers);
    if (error != nullptr || answer.geoIP.empty() || profile == nullptr)
        return;
    std::string code = answer.geoIP.front().country_code;
    if (!IsCountryCode(code))
    {
        QX_PRINT("Leaderboard: the geoIP country code is not two letters; \"%s\" stays",
                 profile->m_levels.LeaderboardCountryCode.c_str());
        return;
    }
    // Only ASCII letters get this far, so toupper receives no negative char. The region key
    // contains this code, and "de" and "DE" would name two boards.
    std::transform(code.begin(), code.end(), code.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    profile->m_levels.LeaderboardCountryCode = code;
    Save(pointers, *profile);
}
} // namespace NLeaderboard
