#pragma once

#include "Game/Definitions/Factories/BattleCardUnlocks.h"
#include "Game/Social/Leaderboards/Leaderboard.h"
#include "Game/Profile/PlayerProfileRecords.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Profile/PowerTreesModule.h"
#include "IO/File/FileJobThread.h"
#include "Networking/QXAPI/QXFileClient.h"
#include "Platform/Shared/BasePointers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseFileIO;
class CFilePolicy;
struct SFileIOResult;
class CBattleCardDataList;
class CFlagStringConvertor;
class CEventManager;
class CGameCenterInterface;
class CGameSystemPointers;
class CWeeklyAwardsDataList;
class CProfanityFilterConfig;
class QFAnalytics_Batch;
class CTowerFactory;
class IEvent;
class IFile;
struct SBattleCardInfo;
struct SZorbSetInfo;
namespace ProfileDocument
{
struct SReadState;
}

// A battle-card deck: kDeckSlots card ids, "" marking an empty slot.
using tBattleCardDeck = std::vector<std::string>;

// How far a battle card is from use.
enum eBattleCardLockType : std::int32_t
{
    eBattleCardLock_Unlocked = 0,
    eBattleCardLock_Affordable = 1, // locked, but the battle score reaches the unlock requirement
    eBattleCardLock_Locked = 2,
};

// What the profile reaches of the game's systems. The game fills it from its bundle, which the profile cannot
// include; every pointer may be null (nothing is sent, looked up or masked then).
struct SPlayerProfileSystems
{
    CEventManager *eventManager = nullptr;
    CGameCenterInterface *gameCenter = nullptr;
    // Only checked: first completions go to analytics while the batch back end exists.
    QFAnalytics_Batch *analyticsBatch = nullptr;
    CProfanityFilterConfig *profanityFilter = nullptr;
    CBattleCardDataList *battleCards = nullptr;
    // Gives the battle score a tower card's tier needs.
    CTowerFactory *towerFactory = nullptr;
    // The weekly-award list of each leaderboard kind, whose award text a new week starts from; null: empty.
    std::array<const CWeeklyAwardsDataList *, NLeaderboard::kLeaderboardKindCount> weeklyAwardLists{};
    // The running application's version, major * 10000 + minor * 100 + patch.
    std::int32_t appVersion = 0;
    // The tower factory's name tables: the document names tower types. Null: no type has a name.
    const CFlagStringConvertor *towerNames = nullptr;
    // The application's connectivity (0 none); empty: offline. Public statistics are published only online.
    std::function<std::int32_t()> connectivity;
    // The platform account services, walked for the login-service ids of the public statistics.
    const tPlatformObjectMap *accountServices = nullptr;
};

// The clocks the profile reads; tests inject their own.
struct SPlayerProfileClocks
{
    using tClock = std::function<std::int64_t()>;

    // Wall clock, milliseconds since 1970 (UTC). Empty: the system clock.
    tClock localMS;
    // Server clock, milliseconds since 1970. Empty: the web API's estimate of the server's clock.
    tClock serverMS;
    // Whether the server clock is synchronised. Empty: the web API's flag.
    std::function<bool()> serverSynced;
};

// Hands a file to the player's cloud storage (the file client's upload): name without folder, the open file,
// completion, conflict, buffer duration in milliseconds, buffering. True when the upload was accepted.
using tProfileUploader = std::function<bool(const std::string &name, IFile *file, QXFileClientCallback_t completion,
                                            QXFileClientConflictCallback_t conflict, std::uint64_t bufferMS,
                                            bool buffered)>;

// The timed allowances' server settings, in server milliseconds; 0 until read.
struct SAllowanceSettings
{
    std::uint64_t spinIntervalMS = 0;      // "DailySpinner" "SpinResetDurationMS"
    std::uint64_t adTokenIntervalMS = 0;   // "DailySpinner" "AdTokenResetDurationMS"
    std::uint64_t maxAdTokens = 0;         // "DailySpinner" "MaxAdTokens"
    std::uint64_t freeClubEntryPeriodMS = 0; // "freeClubEntryResetHours" in ms; 0: no free entries
    std::uint64_t adHurryMS = 0;           // "DailySpinner" "AdHurryMS"
    bool spinnerEnabled = false;           // "DailySpinner" "Enabled"
};

// The persistent record of one player: currencies, counters of play, unlocks, inventories, decks, clans,
// purchases and device settings, with the bookkeeping that decides when it is saved and uploaded. One
// instance is the local player's; every other one (a non-local side, the tower warm-up copy, the save-conflict
// view) is a scratch record that is never saved. Main thread only, except that the warm-up thread constructs
// and uses a scratch profile of its own: construction reads no process-wide value.
//
// Validity: a new profile is not valid. Only the load path makes it valid (MarkValid): a successful load, or a
// folder that holds no profile file, previous or temporary copy; an invalid profile is never applied, saved or
// uploaded, so a default record can never replace a player's saved one.
class CPlayerProfileV1 : public IBattleCardUnlocks
{
public:
    // The routine upload interval when the server settings give none, in seconds.
    static constexpr double kDefaultUploadIntervalSeconds = 300.0;
    // Upload levels of RequestUpload, applied by the next save.
    static constexpr std::int32_t kUploadRoutine = 0;
    static constexpr std::int32_t kUploadNone = 1;
    static constexpr std::int32_t kUploadPriority = 2;
    static constexpr std::int32_t kUploadNow = 3;
    static constexpr std::size_t kMaxGuildMemberships = 10;
    static constexpr std::uint32_t kMaxAgeYears = 30;
    static constexpr std::size_t kDeckSlots = 15;
    static constexpr std::size_t kMaxPurchaseLog = 20;
    static constexpr std::size_t kMaxDecks = 5;
    static constexpr std::size_t kDefaultDeckCount = 3;

    explicit CPlayerProfileV1(double uploadIntervalSeconds = kDefaultUploadIntervalSeconds);
    ~CPlayerProfileV1() override;
    CPlayerProfileV1(const CPlayerProfileV1 &) = delete;
    CPlayerProfileV1 &operator=(const CPlayerProfileV1 &) = delete;

    // Puts every value of play back to a fresh profile's. Leaves the version record, the kept newer document,
    // the file name and place, the storage flags, validity, dirty, the pending upload level and the upload times.
    void Reset();
    // A fresh profile whose saved version is still 0 takes the running version as saved and higher version.
    void SetSystemPointers(CGameSystemPointers *bundle, const SPlayerProfileSystems &systems);
    CGameSystemPointers *GetSystemPointers() const { return m_pSystemPointers; }
    const SPlayerProfileSystems &GetSystems() const { return m_systems; }
    void SetClocks(SPlayerProfileClocks clocks) { m_clocks = std::move(clocks); }
    // The media clock of upload intervals, seconds on a monotonic clock. Empty: the platform's media clock.
    void SetMediaClock(std::function<double()> clock) { m_mediaClock = std::move(clock); }
    // Whether "local.settings" exists in the "Document" storage.
    static bool HasLocalSettings(CBaseFileIO *fileIO);

    // Validity and loading.
    bool IsValid() const { return m_valid; }
    // The reason is not stored. Used while the account's presence on this device is in doubt (another device
    // may hold it); ConfirmPresence ends that.
    void MarkInvalid(const std::string &reason);
    // The account's presence on this device is confirmed again: a profile the load path found good is valid
    // again; one it refused or never loaded stays invalid.
    void ConfirmPresence() { m_valid = m_loadVerdict; }
    bool IsLoading() const { return m_loading; }
    // Clears the loading flag; the reason is not used.
    void EndLoad(const std::string &reason);
    // The menu's mark that it works from this profile; purchases and menu services wait for IsLoaded.
    void SetLoaded() { m_loaded = true; }
    // Marked loaded and valid: nothing is granted into a profile that cannot be saved.
    bool IsLoaded() const { return m_loaded && m_valid; }
    // The bit of the seen-tips word that marks the tutorial's match as played (won or lost).
    static constexpr std::uint32_t kTutorialPlayedBit = 0x8000000u;
    // In memory only: the tutorial match has been completed (its match ended here, or a profile applied with
    // the played bit); new powers or towers wait to be seen.
    bool IsTutorialComplete() const { return m_tutorialComplete; }
    void SetTutorialComplete(bool complete) { m_tutorialComplete = complete; }
    // Reset to defaults and not loaded from a document since; the menu's starting grant clears it.
    bool IsFresh() const { return m_fresh; }
    void ClearFresh() { m_fresh = false; }
    bool HasNewPowersAndTowers() const { return m_newPowersAndTowers; }
    void SetNewPowersAndTowers(bool waiting) { m_newPowersAndTowers = waiting; }

    // Saving and uploading.
    // pending level = max(pending, level); see the kUpload levels.
    void RequestUpload(std::int32_t level);
    std::int32_t GetPendingUploadLevel() const { return m_pendingUploadLevel; }
    bool IsDirty() const { return m_dirty; }
    void MarkDirty() { m_dirty = true; }
    // The last save that ran could not write the file (a read-only or full folder); cleared by one that could.
    bool HasLastWriteFailed() const { return m_lastWriteFailed; }
    // True at once when clean; otherwise saves and tells whether the profile is clean afterwards.
    bool SaveIfDirty(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback);
    // Builds the document and writes it: "Temp"+name written and synced, read back and compared, "Old"+name
    // refreshed from the current file when that one verifies, "Temp"+name renamed over the file, the folder
    // synced; then the upload the pending level asks for, "DeviceSpecificSave" and "local.settings". False when
    // it did not run: a scratch profile (asserted), no file access, an invalid profile, a second save within one
    // wall-clock second (unless an immediate upload is pending) or a document that cannot be built; dirty and the
    // pending level are then kept. After it ran it is true even when the write failed: dirty stays set and
    // CLocalSaveErrorEvent is sent. While saving is disabled nothing is written and dirty stays set.
    bool Save(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback);
    // Save, also within the wall-clock second of another: for a record that must be on file before what it
    // guards goes on (an entry's charge before its tokens are spent).
    bool SaveAtOnce(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback);
    // Save with the files written on the profile's own save thread, so the frame does not wait for the disk (the
    // document is built at once). Dirty is cleared at once as by Save; what the write finds (dirty again and
    // HasLastWriteFailed on a failure, the events, the upload the pending level asks for) is taken by
    // TakeSaveOutcome, or by the next save, load, upload or file check, which first wait for the write. While one
    // is being written another is not started: false, and the profile stays dirty.
    bool SaveOffFrame(CBaseFileIO *fileIO);
    // Takes the outcome of a save written off the frame once its write is done: true when this call took one.
    bool TakeSaveOutcome();
    // Blocks until the save written off the frame, if any, is on disk or has failed (its outcome is not taken).
    void WaitForSaveWrite() const { m_saveThread.Wait(); }
    bool IsSaveBeingWritten() const { return !m_saveThread.IsDone(); }
    // Hands the profile file to the cloud storage. True only when a non-priority upload was accepted; false and
    // nothing sent for an invalid profile.
    bool UploadProfile(bool priority, QXFileClientConflictCallback_t conflictCallback);
    // Empty: the file client's upload.
    void SetUploader(tProfileUploader uploader) { m_uploader = std::move(uploader); }
    // Called when a profile upload ends (the cloud sync's completion event). Empty: nothing is told.
    void SetUploadCompletion(QXFileClientCallback_t completion) { m_uploadCompletion = std::move(completion); }
    // The conflict handling of an upload whose caller gave none. Empty: the file client's own (an error).
    void SetDefaultConflictCallback(QXFileClientConflictCallback_t conflict) { m_defaultConflict = std::move(conflict); }

    // The cloud copy. A signed-in folder that holds no profile file makes the profile valid only after the
    // cloud answered that it holds none for that folder's user: a fresh profile must never replace a cloud one.
    void SetCloudHasNoCopy(const std::string &directory) { m_cloudEmptyDirectory = directory; }
    bool CloudHasNoCopy(const std::string &directory) const { return m_cloudEmptyDirectory == directory; }
    enum class eCloudAdopt
    {
        Adopted,     // the copy is the profile now; the local file was kept aside first unless equal to it
        Refused,     // the copy is tiny, damaged or another account's: kept aside, nothing else changed
        Failed,      // writing or loading it failed: the local file was put back byte for byte
        NeedsPlayer, // the local profile holds a completed purchase the copy lacks: nothing changed
    };
    // The one way a cloud copy (cachePath in the "Cache" storage) takes the place of the profile: the copy is
    // verified (more than 4 bytes, save container and CRC, loads into a scratch profile, this account's), the
    // local file kept aside as "Replaced"+name+".N", the copy written through "Temp" and renamed in, then
    // loaded and applied. reason tells why it was not adopted.
    eCloudAdopt AdoptCloudCopy(CBaseFileIO *fileIO, const std::string &cachePath, std::string &reason);
    // Saves are limited to one per wall-clock second across all profiles; this forgets the last one.
    static void ForgetLastSaveSecond();
    void EnableSaving() { m_savingEnabled = true; }
    void DisableSaving() { m_savingEnabled = false; }
    bool IsSavingEnabled() const { return m_savingEnabled; }
    // A scratch profile is made not savable once, before use.
    void SetSavable(bool savable) { m_savable = savable; }
    bool IsSavable() const { return m_savable; }
    void SetDeviceFilesEnabled(bool enabled) { m_deviceFilesEnabled = enabled; }
    bool AreDeviceFilesEnabled() const { return m_deviceFilesEnabled; }
    void SetUploadInterval(double seconds) { m_uploadInterval = seconds; }
    double GetUploadInterval() const { return m_uploadInterval; }
    // The player has been marked online in this run (held in memory only).
    void SetMarkedOnline() { m_markedOnline = true; }
    bool IsMarkedOnline() const { return m_markedOnline; }
    // Consent was collected in this run (held in memory only; the settings screen offers its button then).
    void SetConsentCollected(bool collected) { m_consentCollected = collected; }
    bool IsConsentCollected() const { return m_consentCollected; }
    // The player's switches ("MusicOn", "SFXOn", "RecordingOn", "AudioCommentaryOn", "FaceCamCommentaryOn",
    // "RegisteredPushNotes", "PushNotePromptCount"); setting one marks the profile dirty.
    bool IsMusicOn() const { return m_items.MusicOn; }
    bool IsSFXOn() const { return m_items.SFXOn; }
    bool IsRecordingOn() const { return m_items.RecordingOn; }
    bool IsAudioCommentaryOn() const { return m_items.AudioCommentaryOn; }
    bool IsFaceCamCommentaryOn() const { return m_items.FaceCamCommentaryOn; }
    bool IsPushNotesRegistered() const { return m_device.RegisteredPushNotes; }
    // The switches above as one text for reports: "MusicOn=1,SFXOn=1,RecordingOn=0,AudioCommentaryOn=0,
    // FaceCamCommentaryOn=0,RegisteredPushNotes=0" (1 on, 0 off), always in that order.
    std::string GetSettingsText() const;
    std::int32_t GetPushNotePromptCount() const { return m_device.PushNotePromptCount; }
    void SetMusicOn(bool on) { SetSwitch(m_items.MusicOn, on); }
    void SetSFXOn(bool on) { SetSwitch(m_items.SFXOn, on); }
    void SetRecordingOn(bool on) { SetSwitch(m_items.RecordingOn, on); }
    void SetAudioCommentaryOn(bool on) { SetSwitch(m_items.AudioCommentaryOn, on); }
    void SetFaceCamCommentaryOn(bool on) { SetSwitch(m_items.FaceCamCommentaryOn, on); }
    void SetPushNotesRegistered(bool on) { SetSwitch(m_device.RegisteredPushNotes, on); }
    void SetPushNotePromptCount(std::int32_t count)
    {
        m_device.PushNotePromptCount = count;
        MarkDirty();
    }
    // The clan history, newest first.
    const std::deque<SGuildMembership> &GetGuildHistory() const { return m_social.Guilds; }
    // The clan waiting to be shown: the newest history entry's id while it stands (left time 0), else empty.
    std::string GetFrontQueuedID() const
    {
        return !m_social.Guilds.empty() && m_social.Guilds.front().leaveMS == 0 ? m_social.Guilds.front().id
                                                                                 : std::string();
    }
    // The clan terms were accepted ("GuildTOC"): the clans button opens the clan list.
    bool HasAcceptedGuildTOC() const { return m_social.GuildTOC; }
    void SetAcceptedGuildTOC(bool accepted) { SetSwitch(m_social.GuildTOC, accepted); }
    // The player may use the clan chat ("ChatEnabled"): set on entering clans by the age the player gave.
    bool IsChatEnabled() const { return m_social.ChatEnabled; }
    void SetChatEnabled(bool enabled) { SetSwitch(m_social.ChatEnabled, enabled); }
    // The tournaments the player is in ("ActiveTournamentID", "ActiveOpenTournamentID") and the inbox read mark.
    const std::string &GetActiveTournamentID() const { return m_social.ActiveTournamentID; }
    void SetActiveTournamentID(const std::string &id) { m_social.ActiveTournamentID = id; }
    const std::string &GetActiveOpenTournamentID() const { return m_social.ActiveOpenTournamentID; }
    void SetActiveOpenTournamentID(const std::string &id) { m_social.ActiveOpenTournamentID = id; }
    // Open-tournament entry charges by (open id, entry window start); null when none was recorded.
    static constexpr std::size_t kMaxOpenEntryCharges = 64;
    void RecordOpenEntryCharge(const std::string &openId, std::uint64_t windowStart, std::uint64_t amount);
    const SOpenEntryCharge *FindOpenEntryCharge(const std::string &openId, std::uint64_t windowStart) const;
    SOpenEntryCharge *FindOpenEntryCharge(const std::string &openId, std::uint64_t windowStart);
    const std::map<std::pair<std::string, std::uint64_t>, SOpenEntryCharge> &GetOpenEntryCharges() const
    {
        return m_social.OpenEntryCharges;
    }
    // Keeps the latest windows: the earliest go first, never a refund still owed.
    static void TrimOpenEntryCharges(std::map<std::pair<std::string, std::uint64_t>, SOpenEntryCharge> &charges);
    std::uint64_t GetTournamentInboxLastReadTimestamp() const { return m_social.TournamentInboxLastReadTimestamp; }
    void SetTournamentInboxLastReadTimestamp(std::uint64_t time) { m_social.TournamentInboxLastReadTimestamp = time; }
    // The newest start time the tournament's display was rebuilt to, of the open or the regular tournament.
    std::uint64_t GetTournamentLastViewedTimestamp(bool open) const
    {
        return open ? m_social.OpenTournamentLastViewedTimestamp : m_social.TournamentLastViewedTimestamp;
    }
    void SetTournamentLastViewedTimestamp(bool open, std::uint64_t time)
    {
        (open ? m_social.OpenTournamentLastViewedTimestamp : m_social.TournamentLastViewedTimestamp) = time;
    }
    // The server's "reset_alien_profile" switch, as the last settings read that changed it gave it (in memory).
    void SetResetAlienProfile(bool reset) { m_resetAlienProfile = reset; }
    bool GetResetAlienProfile() const { return m_resetAlienProfile; }
    void SetFileName(const std::string &name) { m_fileName = name; }
    const std::string &GetFileName() const { return m_fileName; }
    // The name an earlier program saved this profile under: a load that finds none of its own files in the
    // directory first moves that file (and its "Old" and "Temp" copies) to the profile's own names.
    void SetLegacyFileName(const std::string &name) { m_legacyFileName = name; }
    const std::string &GetDirectory() const { return m_directory; }
    // A new directory or storage location disables saving; the same ones change nothing.
    void SetDirectory(const std::string &directory, std::int32_t storageLocation);
    std::int32_t GetStorageLocation() const { return m_storageLocation; }
    // directory + "/" + prefix + name (no "/" under the empty directory); the profile's file name for "".
    std::string GetFilePath(const std::string &name = std::string(), const std::string &prefix = std::string()) const;
    // Whether the profile file exists in the storage its location names (1 "Cache", else "Document").
    bool ProfileFileExists(CBaseFileIO *fileIO) const;
    // Whether a profile file's bytes read whole as a profile document (of any account); reason says why not.
    bool IsReadableProfileFile(const std::string &bytes, std::string &reason) const;
    // Enables saving and loads the profile file of the current directory (InternalLoad); sets the loading flag.
    bool LoadFromCurrentDirectory(CBaseFileIO *fileIO, bool allowFallback);

    // Makes a just-loaded profile the running game's one. Refused, with an assertion and no change, for an
    // invalid profile, one whose saving is disabled and a scratch profile.
    void Apply();
    // "total_spent_in_usd" and "num_purchases" as analytics custom values.
    void ReportPurchaseTotals() const;
    // Real-money purchases, consumable and not, in hundredths of the currency unit (whole, so sums are exact).
    std::uint64_t GetTotalPurchaseSpendInCents() const
    {
        return m_social.SpendConsumableInCents + m_social.SpendNonConsumableInCents;
    }

    // Small accessors.
    std::int32_t GetTowerInventoryCount(std::uint64_t towerType) const;
    // Takes one one-use tower; false, changing nothing, when none is owned.
    bool UseTowerFromInventory(std::uint64_t towerType);
    // Card-battle counts for game type 3, standard ones otherwise.
    std::uint64_t GetWins(eGameType type) const;
    std::uint64_t GetLosses(eGameType type) const;
    // Wins / losses, each taken as 1 when it is 0 or 1.
    float GetWinLossRatio() const;
    void SetFeatureSeen(const std::string &feature, std::int32_t seen);
    bool HasFeatureEntry(const std::string &feature) const;
    void SetPlayedInfo(const std::string &opponent, const SPlayedInfo &info);

    // Currency ledger. Adding never wraps (a sum past 2^64 - 1 leaves the counter), spending stops at 0; every
    // change is reported to analytics as "CurrencyAdd" or "CurrencySpend". Game type 3 counts as card battle.
    void AddBattleScore(const std::uint64_t &amount, const std::string &description);
    // No upper limit; does not mark the profile dirty.
    void AddEnergy(const std::uint64_t &amount, const std::string &description, bool markAsPurchase);
    // Starts the recharge clock when the energy first drops below the maximum; does not mark dirty.
    void SpendEnergy(const std::uint64_t &amount, const std::string &description);
    // Seconds per energy point: the interval, divided by the power-cell divisor while "PowerCell" is owned.
    std::uint64_t GetEnergyRechargeRate() const;
    void SetEnergyRechargeInterval(std::uint64_t seconds) { m_items.EnergyRechargeRate = seconds; }
    std::uint64_t GetEnergy() const { return m_levels.Energy; }
    std::uint64_t GetMedallions() const { return m_levels.Medallions; }
    const std::string &GetLeaderboardCountryCode() const { return m_levels.LeaderboardCountryCode; }
    std::uint64_t GetBattleScore() const { return m_levels.VornCore; }
    std::uint64_t GetMaxEnergy() const { return m_levels.maxEnergy; }
    void SetMaxEnergy(std::uint64_t maximum) { m_levels.maxEnergy = maximum; }
    // Server seconds of the last recharge step.
    std::uint64_t GetEnergyRechargeBaseTime() const { return m_items.EnergyRechargeBaseTime; }
    void SetEnergyRechargeBaseTime(std::uint64_t seconds) { m_items.EnergyRechargeBaseTime = seconds; }
    void SetPowerCellDivisor(std::uint64_t divisor) { m_items.powerCellDivisor = divisor; }
    void AddMedallions(const std::uint64_t &amount, const std::string &description, bool markAsPurchase);
    void SpendMedallions(const std::uint64_t &amount, const std::string &description);
    void SetMedallionWinsWeekly(const std::uint64_t &value, const std::string &description);
    void AddMedallionWinsTotal(const std::uint64_t &amount);
    // keepStreak leaves the win streak alone, as tournaments do.
    void AddWins(std::uint32_t count, const std::string &description, eGameType type, bool tournament, bool keepStreak);
    void AddLosses(std::uint32_t count, const std::string &description, eGameType type, bool tournament);
    // Books one provisional loss ("TemporaryLoss") that RemoveTemporaryLoss can take back.
    void AddTemporaryLoss(eGameType type, bool tournament);
    // Takes back one provisional loss ("TemporaryLoss") and restores the win streak it ended. Counters stop at 0.
    void RemoveTemporaryLoss(eGameType type, bool tournament);
    void RemoveLosses(std::uint32_t count, const std::string &description);
    // Takes the count from the losses and from the game type's own losses (card battle, else standard).
    void RemoveLosses(std::uint32_t count, const std::string &description, eGameType type);
    void AddWholeTournamentWins(std::uint32_t count, const std::string &description, eGameType type);
    void AddWholeTournamentLosses(std::uint32_t count, const std::string &description, eGameType type);
    // The eighteen win and loss counters; "Played", the streaks and the battle counters stay.
    void ResetWinsAndLosses();

    // Unlocks, premiums, decals and inventory. None marks the profile dirty: callers save.
    // Tower type 0 is refused with an assertion. The first unlock of the Cobra tower grants "CobraTower".
    void UnlockTower(const std::uint64_t &towerType, bool unlock);
    // A tier never goes down.
    void UnlockTowerUpgrade(const std::uint64_t &towerType, std::uint32_t tier);
    bool IsTowerLocked(const std::uint64_t &towerType) const;
    // True without a record or below the tier.
    bool IsTowerUpgradeLocked(const std::uint64_t &towerType, std::uint32_t tier) const;
    void AddDecal(const std::string &decal);
    bool IsDecalLocked(const std::string &decal) const;
    void AddDecalBundle(const std::string &bundle);
    bool IsDecalBundleLocked(const std::string &bundle) const;
    // Remembers a bundle whose purchase is under way, with the decals on offer; a bundle of the same name that
    // was pending is replaced, others stay pending.
    void SetPendingDecalBundle(const std::string &bundle, const std::vector<std::string> &decals);
    // Grants the named pending bundle and its decals, sends CDecalBundleUnlocked; false when it is not pending,
    // so a repeated delivery grants nothing.
    bool UnlockPendingDecalBundle(const std::string &bundle);
    // Grants every pending bundle; false when none was pending.
    bool UnlockPendingDecalBundle();
    bool HasPremium(const std::string &premium) const;
    // Read-only views for the shop cards: the owned and used cosmetics, the forced-ads flag and decal in use,
    // the power-XP multipliers.
    const SProfileUnlocks &GetUnlocks() const { return m_unlocks; }
    const SProfileItems &GetItems() const { return m_items; }
    const CPowerTreesModule &GetPowerTrees() const { return m_powerTrees; }
    void SetPremium(const std::string &premium, bool owned);
    bool HasClubRoomEntryPremium() const;
    // Changes this profile only, unlocks cards the membership earns, sends CClubPurchased.
    void SetClubRoomEntryPremium(bool owned);
    void AddTowerToInventory(std::uint64_t towerType);
    void UnlockProjectileSkin(const std::string &skin);
    void UnlockTowerSkin(const std::string &skin);
    // Each id is listed once ("ProfileSkinUnlocks", "UnlockedGuildSymbolComponents").
    void UnlockProfileSkin(const std::string &skin);
    void UnlockGuildSymbolComponent(const std::string &component);
    void SetTowerSkinActive(const std::string &skin, bool active);

    // Battle cards.
    // False, with an assertion, for a card the battle-card list does not hold.
    bool IsCardUnlocked(const std::string &card) override;
    bool MeetsCardUnlockRequirements(const SBattleCardInfo &card) const;
    // Unlocks the cards earned by wins (and the spotlight card) whose stored progress, with a club member's
    // bonus outside the spotlight, reaches their requirement.
    void UnlockEarnedCards();

    // Battle-card decks. A deck index or slot out of range asserts and answers a neutral value, changing
    // nothing. None of them marks the profile dirty.
    // Deck 0 the list's default deck, decks 1 and 2 as many empty slots; only with a list and no deck yet.
    void EnsureDefaultDecks();
    // Asserts at kMaxDecks.
    void AddDeck();
    void ClearDeck(std::int32_t deck);
    void ReplaceDeck(std::int32_t deck, const tBattleCardDeck &cards);
    // The list's default deck when out of range.
    tBattleCardDeck GetDeck(std::int32_t deck) const;
    std::string GetCard(std::int32_t deck, std::int32_t slot) const;
    // The id is not looked up; it may stand in two slots.
    bool AddCardToDeck(std::int32_t deck, const std::string &card, std::int32_t slot);
    // An empty id is found in a deck with an empty slot.
    bool IsCardInDeck(std::int32_t deck, const std::string &card) const;
    std::int32_t GetNumCardsInDeck(std::int32_t deck) const;
    std::size_t GetNumDecks() const { return m_social.BattleCardDecks.size(); }
    std::uint32_t GetCurrentDeckIndex() const { return static_cast<std::uint32_t>(m_social.CurrentBattleCardDeck); }
    // Not compared with the number of decks.
    void SetCurrentDeckIndex(std::uint32_t deck) { m_social.CurrentBattleCardDeck = static_cast<std::int32_t>(deck); }
    // Repairs every deck through the list; the current deck becomes 0 unless it is full.
    void ValidateDecks();

    // Card unlocks.
    // Locked (2), with an assertion, for a card the list does not hold.
    eBattleCardLockType GetCardUnlockState(const std::string &card) const;
    eBattleCardLockType GetCardLockState(const SBattleCardInfo &card) const;
    std::uint32_t GetNumUnlockedCards() const;
    // Grants the card (once) and sends CCardUnlocked, also for a card granted before.
    void UnlockCard(const std::string &card);
    void SetCardNew(const std::string &card, bool isNew);
    bool IsCardNew(const std::string &card) const;
    bool HasSeenUnlockPopupCard(const std::string &card) const;
    std::uint32_t GetCardUnlockProgress(const std::string &card) const;
    // Stores the sum only when it grows (an amount of 0 or a wrap-around leaves it); returns the stored value.
    std::uint32_t AddCardUnlockProgress(const SBattleCardInfo &card, std::uint32_t amount);

    // Achievements and badges.
    static constexpr std::size_t kAchievementCount = 16;
    // Recomputes the sixteen achievements, stores them and reports them to a signed-in game service, then
    // hands it the built-in list. With newlyCompleted, a complete one is held at 100, listed there, and its
    // first completion sent to analytics once ("SentAchievementData").
    void UpdateAchievements(CGameCenterInterface *gameCenter, std::vector<std::string> *newlyCompleted);
    void ReportAchievementList(CGameCenterInterface *gameCenter) const;
    float GetAchievementProgress(const std::string &id) const;
    // One of the sixteen achievement ids.
    static bool IsKnownAchievement(const std::string &id);
    void SetAchievementDataSent(const std::string &id, bool sent);
    std::uint64_t GetQuickPlayBattlesWon(std::int32_t gameType) const;
    // "TotalZorbsPopped" += 1.
    void IncrementZorbsPopped() { ++m_tracking.TotalZorbsPopped; }
    // "TotalZorbsSent" += the set's quantity; a negative quantity adds nothing.
    void AddZorbsSent(const SZorbSetInfo &set);
    // Adds or merges a badge (same id and country code), keeps the list in badge order; marks dirty.
    void AddBadge(SBadgeWinData badge);
    const std::vector<SBadgeWinData> &GetBadges() const { return m_social.BadgesList; }
    // Takes |count| from the badge, erasing it (and un-featuring it) when nothing remains; marks dirty.
    void RemoveBadge(const SBadgeWinData &badge);
    // Keeps the first of neighbouring badges equal in id, rank and country code; true when any went.
    bool RemoveDuplicateBadges();
    // Adds each legacy badge as a badge and empties the legacy map; true when it held entries.
    bool ConvertLegacyBadges();
    // Gives badges of an unknown type the name of the category the definitions place them in; true when any
    // changed. Neither sorts nor marks dirty.
    bool RepairBadgeTypes();

    // Purchase log. Entries are "<item> - <local time>", at most kMaxPurchaseLog of each, oldest first.
    // Neither marks the profile dirty; the purchase handler saves.
    void AddAttemptedPurchase(const std::string &item);
    // Takes an item id, not a transaction: the purchase handler calls it once per transaction, keyed by the
    // transaction id, so a re-delivered purchase is never counted twice. A failure is reported, not logged.
    void AddCompletedPurchase(const std::string &item, bool success, const std::string &reason);

    // Leaderboard periods and ladder seasons.
    // Starts a new period when the id changed (or when forced) and keeps the event; true when the id changed.
    bool OnCurrentLeaderboardID(const NLeaderboard::CCurrentLeaderboardIDEvent &event, bool force);
    const NLeaderboard::CCurrentLeaderboardIDEvent &GetCurrentLeaderboardInfo() const { return m_currentLeaderboard; }
    // Only the stored record's request flag; the week stays as it is.
    void SetLeaderboardRequestPending(bool pending) { m_currentLeaderboard.requestPending = pending; }
    // Empty above kind 9.
    std::string GetCurrentLeaderboardID(std::uint32_t kind) const;
    std::string GetPreviousLeaderboardID(std::uint32_t kind) const;
    void SetLeaderboardRewardClaimed(std::uint32_t kind);
    bool IsLeaderboardRewardClaimed(std::uint32_t kind) const;
    void SetWarChestRewardClaimed();
    // Clears the awaiting-reward ids once the war chest and every kind but 4 are claimed.
    void CheckLeaderboardRewardsClaimed();
    // The clan setting "USCentToMultiplier": the period's purchase spend in US cents that earns the clan
    // war-chest hero multiplier.
    void SetUSCentToMultiplier(std::uint64_t cents) { m_usCentToMultiplier = cents; }
    std::uint64_t GetUSCentToMultiplier() const { return m_usCentToMultiplier; }
    // True when this spend takes the period's sum to the hero threshold. The sum saturates at INT32_MAX.
    bool AddWarChestHeroSpend(std::int32_t cents);
    // A season with another Id (or any, forced) becomes current; a current one with an Id goes to pending.
    void StartSeason(const NLadder::SLadderSeason &season, bool force);
    // Refreshes the current season when the Ids match, or when forced.
    void UpdateCurrentSeason(const NLadder::SLadderSeason &season, bool force);
    bool IsPendingSeasonDifferent(const std::string &seasonId) const { return m_social.PendingSeason.Id != seasonId; }
    void ClearPendingSeason() { m_social.PendingSeason = {}; }

    // Timed allowances, on the server clock. None marks the profile dirty. A stored stamp later than now counts
    // as now, so a clock that went back grants nothing.
    void SetAllowanceSettings(const SAllowanceSettings &settings) { m_allowances = settings; }
    const SAllowanceSettings &GetAllowanceSettings() const { return m_allowances; }
    bool CanSpin() const;
    std::uint64_t GetTimeUntilNextSpin() const;
    // A stored spin first, else the free daily spin.
    bool UseSpin();
    void UpdateSpinAdTokens();
    bool HasSpinAdToken();
    bool UseSpinAdToken();
    std::uint64_t GetTimeUntilNextSpinAdToken() const;
    // Periods are whole multiples of the period from time 0 (a 24-hour period starts at midnight UTC).
    bool IsFreeClubEntryAvailable() const;
    std::uint64_t GetTimeUntilFreeClubEntry() const;
    // A club member enters without using anything; else a stored entry, else the period's free entry.
    bool UseClubEntry();
    bool HasUsedFreeClubEntry() const { return m_features.LastFreeClubEntry != 0; }
    void AddArenaTickets(const std::string &arena, std::int32_t count);
    // An entry applies when its name is empty or occurs in the text; the last applying entry in name order.
    std::int32_t GetArenaTickets(const std::string &text) const;
    // Takes one ticket from the first applying entry in name order, erasing it when none remain.
    void UseArenaTicket(const std::string &text);

    // New items and features. None of the markers marks the profile dirty.
    void AddNewItem(const std::string &category, std::int32_t id);
    bool IsItemNew(const std::string &category, std::int32_t id) const;
    // Erases the category once it is empty.
    void RemoveNewItem(const std::string &category, std::int32_t id);
    // Items of every category, plus each powers feature that is listed and not seen.
    std::uint32_t GetNumNewItems() const;
    bool HasNewItems() const;
    // True unless listed and not seen.
    bool IsNewFeatureSeen(const std::string &feature) const;
    // True only when listed and seen.
    bool HasSeenFeature(const std::string &feature) const;
    void MarkFeatureSeen(const std::string &feature);
    void MarkFeatureUnseen(const std::string &feature);

    // Seen lists and markers.
    void SetTimeLimitItemFirstSeen(const std::string &item, std::uint64_t time);
    std::uint64_t GetTimeLimitItemFirstSeen(const std::string &item) const;
    bool HasViewedScreenHelp(const std::string &name) const;
    void SetViewedScreenHelp(const std::string &name, bool viewed);
    bool HasViewedRuleSet(const std::string &name) const;
    void SetViewedRuleSet(const std::string &name, bool viewed);
    bool HasSeenOfferInitial(const std::string &offer) const;
    void SetOfferSeenInitial(const std::string &offer, bool seen);
    bool HasSeenOffer24HRemain(const std::string &offer) const;
    void SetOfferSeen24HRemain(const std::string &offer, bool seen);
    // "EventID_<id>" and "EventGiftID_<id>" in "OfferSeen_Initial".
    bool IsEventSeen(const std::string &event) const;
    void SetEventSeen(const std::string &event, bool seen);
    bool IsEventGiftClaimed(const std::string &event) const;
    void SetEventGiftClaimed(const std::string &event, bool claimed);

    // Opponents, following, clans and other records.
    void AddPlayedOpponent(const std::string &opponent);
    bool HasPlayedOpponent(const std::string &opponent) const;
    std::uint32_t GetWinStreakAgainst(const std::string &opponent) const;
    void RecordWinAgainst(const std::string &opponent);
    void ResetWinStreakAgainst(const std::string &opponent);
    // An empty id is ignored.
    void AddFollowing(const std::string &player);
    void RemoveFollowing(const std::string &player);
    bool IsFollowing(const std::string &player) const;
    // The followed players' ids, in the order they were followed.
    const std::vector<std::string> &GetFollowing() const { return m_social.Following; }
    // At most ten entries, newest first; a pending request is lapsed by the next membership.
    void AddGuildMembership(const std::string &id, const std::string &name, bool pending);
    // The newest entry of the clan is marked left unless the flag is set.
    void EndGuildMembership(const std::string &id, bool flag);
    // The pending flag of the history entry at the index (0 the newest); nothing for an index past the end.
    void SetGuildMembershipPending(std::size_t index, bool pending);
    // "SyncClock" = now moved back min(age, 30) calendar years; 29 February becomes 28 February.
    void SetAgeYears(std::uint32_t age);
    bool HasProviderLinkTry(std::int32_t provider) const;
    // Appended once per service.
    void AddProviderLinkTry(std::int32_t provider);
    // The pub/sub stamp of a channel, server milliseconds; 0 without one.
    std::uint64_t GetPubSubStamp(const std::string &channel) const;
    void SetPubSubStamp(const std::string &channel, std::uint64_t stamp) { m_features.PubSubStamps[channel] = stamp; }
    // The gifts received and not yet accepted, oldest first.
    const std::vector<SGiftData> &GetPendingGifts() const { return m_social.QXGifts; }
    void AddPendingGift(const SGiftData &gift) { m_social.QXGifts.push_back(gift); }
    // Drops the oldest gift; nothing when none waits.
    void ErasePendingGift()
    {
        if (!m_social.QXGifts.empty())
            m_social.QXGifts.erase(m_social.QXGifts.begin());
    }
    // The player name masked, else the open web-API account's display name, else the signed-in Game Center
    // alias masked, else "PLAYER".
    std::string GetDisplayName() const;
    // The joined clan's id: the newest membership neither pending nor left; else empty.
    std::string GetGuildID() const;

    // Public statistics. The record of the local player; the login-service ids only with withServiceIds (the
    // published copy never carries them).
    SPlayerStats GetPlayerStats(bool withServiceIds) const;
    // What publishing and fetching statistics reach of this profile's systems.
    SPlayerStatsAccess GetPlayerStatsAccess() const;
    // A published value changed: the next profile upload publishes the record. A record that differs from the
    // last one published is published all the same.
    void MarkPublicStatsChanged() { m_publicStatsChanged = true; }
    bool IsPublicStatsChanged() const { return m_publicStatsChanged || *m_publicStatsRetry; }

    // The profile document.
    // The values the integrity digest covers: medallions, battle score, energy, wins, losses, card-battle wins
    // and losses; the flag is the ownership of "ClubRoomEntry".
    struct sDataForHash
    {
        std::array<std::uint64_t, 7> values{};
        bool flag = false;
    };
    static std::string GetHashForSelectDataV1(const sDataForHash &data);
    // "Version"."LastGame" as major * 10000 + minor * 100 + patch; throws JSON_PropertyException.
    static std::int32_t GetVersionFromJSON(const json_spirit::mObject &document);
    // Keeps "HigherVersionProfile" (when present) in the profile; the kept document's version, 0 without one.
    static std::int32_t GetHigherVersionProfileVersion(CPlayerProfileV1 &profile, const json_spirit::mObject &document);
    // Loads the kept newer document into the profile and empties the kept text.
    static void ApplyHigherVersionProfile(CPlayerProfileV1 &profile, const json_spirit::mObject &document);
    // Reads the head and the sections over the profile's values, then checks "StreamID". False, with a log line,
    // for a refused document, and with "Invalid Data" for a digest that does not match; the profile is never
    // reset here, and what was read before a refusal stays.
    bool LoadFromJSON(const json_spirit::mObject &document);
    // A profile file's text: the version handling of a load, then LoadFromJSON. A document of a newer program is
    // kept byte for byte. The caller resets the profile first.
    bool LoadDocumentText(const std::string &text);
    // Builds the document and stores the new digest. False, after an assertion for each, when a tower type has
    // no name: such a document would lose that type, so it must not be saved.
    bool WriteDocument(json_spirit::Object &document);

    // The profile's server clock, milliseconds, and whether it is synchronised.
    std::int64_t ServerNowMS() const;
    bool IsServerTimeSynced() const;
    // Seconds since 1970 on the profile's wall clock.
    std::int64_t GetLocalTimeSeconds() const { return LocalNowMS() / 1000; }
    std::int64_t GetLocalTimeMS() const { return LocalNowMS(); }

    // Purchase transactions: the purchase handler records each granted transaction id and saves it with the
    // grant. False when the id was recorded before, so a re-delivered purchase is granted once.
    bool RecordGrantedPurchaseTransaction(const std::string &transaction);
    bool IsPurchaseTransactionGranted(const std::string &transaction) const;
    // Lobby early ends: the lobby records the match id with the settlement and saves both in one write. False
    // when the id was recorded before, so a repeated end settles once. The newest kMaxSettledLobbyEnds are kept.
    static constexpr std::size_t kMaxSettledLobbyEnds = 64;
    bool RecordSettledLobbyEnd(const std::string &matchId);
    bool IsLobbyEndSettled(const std::string &matchId) const;
    // End-of-match rewards: the match screen records the match id with the reward and saves both in one write.
    // False when the id was recorded before, so a repeated end grants once. The newest kMaxSettledLobbyEnds
    // are kept.
    bool RecordRewardedMatch(const std::string &matchId);
    bool IsMatchRewarded(const std::string &matchId) const;

    // Version record.
    std::array<std::int32_t, 3> m_originalVersion{}; // major, minor, patch of the creating program
    std::string m_lastWelcomeSeen = "1.0";
    std::int32_t m_savedVersion = 0;
    std::int32_t m_higherVersion = 0;
    // A newer program's whole document ("HigherVersionProfile"), kept as text.
    std::string m_higherVersionProfile;
    // True after construction and Reset; false once a non-empty document has been read.
    bool m_fresh = true;
    // "IAPHistory": 32 lower-case hexadecimal digits.
    std::string m_profileId;

    // Values of play, by document group.
    void SetSwitch(bool &value, bool on)
    {
        value = on;
        MarkDirty();
    }

    SProfileLevels m_levels;
    SProfileItems m_items;
    SProfileUnlocks m_unlocks;
    SProfileTracking m_tracking;
    SProfileFeatures m_features;
    SProfileSocial m_social;
    // "DateTime": seconds since 1970 (UTC) of the last write.
    std::int64_t m_dateTime = 0;
    SProfileDevice m_device;
    // "MatchmakingWaitTime", seconds; a construction value only, not a value of play.
    float m_matchmakingWaitTime = -1.0f;
    // "power_trees".
    CPowerTreesModule m_powerTrees;
    // A "power_trees" record the module could not load, as the document gave it: written back unchanged in
    // its place until a record loads or the profile is reset. Null when none.
    json_spirit::mValue m_unreadPowerTrees;
    // Whether the next quick match raises the stored wait; not saved. The lobby clears it when the opponent
    // leaves, the timed wait sets it again.
    bool m_matchmakingWaitGrows = true;
    // The local player's seat in the match being set up or played (0 host, 1 guest), written when the lobby
    // opens; 2 while there is none. Not saved.
    std::int32_t m_localPlayerIndex = 2;
    // The leaderboard's sign-in prompt has been shown in this run; only the leaderboard sets it. Not saved.
    bool m_bLeaderboardSignInPromptShown = false;

protected:
    // The load path's mark of a successfully loaded (or rightly empty) profile.
    void MarkValid() { m_valid = m_loadVerdict = true; }
    // The load path's refusal: nothing it could load may be saved over.
    void MarkLoadRefused() { m_valid = m_loadVerdict = false; }

private:
    // Save's work; atOnce leaves out the rule of one save a wall-clock second; offFrame writes the files on the
    // save thread.
    bool SaveDocument(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback, bool atOnce,
                      bool offFrame = false);
    // The files of one save: made from the profile on the main thread, written by WriteProfileFile and
    // WriteDeviceFiles, which touch nothing of the profile, and taken back by ApplySaveOutcome on the main thread.
    struct SSaveFiles;
    std::shared_ptr<SSaveFiles> PrepareSaveFiles(CBaseFileIO &fileIO, json_spirit::Object document,
                                                 QXFileClientConflictCallback_t conflictCallback);
    static void WriteProfileFile(SSaveFiles &files);
    static void WriteDeviceFiles(const SSaveFiles &files);
    void ApplySaveOutcome(SSaveFiles &files);
    // Waits for the save written off the frame and takes its outcome.
    void FinishSave();
    std::int64_t LocalNowMS() const;
    // The server time as unsigned milliseconds; a negative clock counts as 0.
    std::uint64_t ServerNowUnsigned() const;
    // "<item> - <server time as local time>".
    std::string PurchaseLogEntry(const std::string &item) const;
    // The list's default deck, empty without a list.
    tBattleCardDeck DefaultDeck() const;
    bool DeckInRange(std::int32_t deck) const;
    // Loads the first file that verifies of fileName, then (with the fallback) "Old" and "Temp" + fileName: each
    // is checked in a scratch profile and only a good one is loaded into this one, so a failure never leaves a
    // mix. A file that fails (or belongs to another account) is first copied aside as "Damaged"+name+".N" (the
    // last three kept). A good copy other than fileName is copied over fileName. Valid after a load, and when
    // none of the three files exists (true only after a load); invalid when files exist but none loads.
    bool InternalLoad(CBaseFileIO *fileIO, const std::string &fileName, bool allowFallback);
    enum class eProfileFileCheck
    {
        Good,
        Damaged,
        Foreign,
    };
    // Whether a profile file's bytes hold a document this account can load; text receives the document text.
    // scratch, when given, is a new unsavable profile that receives the checked document.
    eProfileFileCheck CheckProfileFile(const std::string &bytes, std::string &text, std::string &reason,
                                       CPlayerProfileV1 *scratch = nullptr) const;
    // Reset, the device settings of "local.settings", then the document: the live load of a checked text.
    bool AdoptDocumentText(CBaseFileIO &fileIO, const std::string &text);
    // The legacy name's files moved to the profile's names, when none of the latter exists.
    void TakeOverLegacyFiles(CBaseFileIO &fileIO, const CFilePolicy &policy, const std::vector<std::string> &copies);
    // What lies where a profile file belongs and is not a file to read is moved aside by rename, never read or
    // copied, so the name can hold a file again: a folder ("<name>.folder.N"), a symbolic link, as itself
    // ("<name>.link.N"), a file past the size bound ("<name>.large.N"), anything else ("<name>.other.N").
    void MoveEntriesAside(CBaseFileIO &fileIO, const CFilePolicy &policy, const std::vector<std::string> &copies);
    // Copies a failed file aside unless the newest copy already holds it; false when it could not be kept.
    bool KeepAside(CBaseFileIO &fileIO, const CFilePolicy &policy, const std::string &name, const std::string &bytes,
                   const std::string &prefix = "Damaged");
    void PruneDamagedCopies(CBaseFileIO &fileIO, const CFilePolicy &policy, const std::string &name,
                            const std::string &prefix = "Damaged");
    // A completed purchase of this profile that other lacks.
    bool HasPurchaseMissingFrom(const CPlayerProfileV1 &other) const;
    // Save steps: the committed write's upload, the unverified write's report.
    void CommitVerifiedSave(SSaveFiles &files);
    void ReportUnverifiedWrite(CBaseFileIO &fileIO, const std::string &text, const SFileIOResult &written);
    void LoadDeviceSpecificFile(CBaseFileIO &fileIO, const CFilePolicy &policy);
    // Hands the profile file over; true when the uploader accepted it.
    bool StartUpload(bool priority, QXFileClientConflictCallback_t conflictCallback);
    // Publishes the public statistics when they changed; the flag is cleared only when the request goes out.
    void PublishPlayerStatsIfChanged();
    tProfileUploader Uploader() const;
    double MediaNowSeconds() const;
    CFilePolicy &StoragePolicy(CBaseFileIO &fileIO) const;
    void UnlockStarterTowers();
    // Sent at once; deleted when there is no event manager.
    void SendProfileEvent(IEvent *event) const;
    void GrantDecalBundle(const std::string &bundle, const std::vector<std::string> &decals);
    // LoadFromJSON's reading, with the profile's events held back.
    bool ReadDocument(const json_spirit::mObject &document, ProfileDocument::SReadState &state);

    CGameSystemPointers *m_pSystemPointers = nullptr;
    SPlayerProfileSystems m_systems;
    SPlayerProfileClocks m_clocks;
    tProfileUploader m_uploader;
    QXFileClientCallback_t m_uploadCompletion;
    QXFileClientConflictCallback_t m_defaultConflict;
    // The folder whose user the cloud answered to hold no profile.
    std::string m_cloudEmptyDirectory;
    std::function<double()> m_mediaClock;
    // The file access of the last save or load; uploads read the profile file through it.
    CBaseFileIO *m_fileAccess = nullptr;
    SAllowanceSettings m_allowances;
    // Complete achievements that UpdateAchievements leaves out of newlyCompleted; nothing adds to it yet.
    std::vector<std::string> m_announcedAchievements;
    NLeaderboard::CCurrentLeaderboardIDEvent m_currentLeaderboard;
    std::uint64_t m_usCentToMultiplier = 0;
    // While a document is read: events the profile sends wait here until the load succeeds.
    std::vector<std::unique_ptr<IEvent>> *m_heldEvents = nullptr;

    // Storage and life cycle.
    std::string m_fileName = "TestProfile";
    std::string m_legacyFileName;
    bool m_lastWriteFailed = false;
    // The profile file's bytes as this profile last found them good or wrote them: a current file that still
    // holds them refreshes "Old" without being checked again.
    std::string m_knownGoodFileBytes;
    // The save being written off the frame, until its outcome is taken; the thread that writes it.
    std::shared_ptr<SSaveFiles> m_saveBeingWritten;
    CFileJobThread m_saveThread {"Profile Save"};
    std::string m_directory;
    std::int32_t m_storageLocation = 0; // 1 "Cache", else "Document"
    bool m_savingEnabled = false;
    bool m_savable = true;
    bool m_deviceFilesEnabled = true;
    bool m_dirty = false;
    std::int32_t m_pendingUploadLevel = kUploadRoutine;
    double m_lastUploadTime = 0.0; // seconds of the media clock
    double m_uploadInterval = kDefaultUploadIntervalSeconds;
    bool m_markedOnline = false;
    bool m_resetAlienProfile = false;
    bool m_consentCollected = false;
    bool m_publicStatsChanged = false;
    // Set by a failed publish, which may complete after the profile is gone.
    std::shared_ptr<bool> m_publicStatsRetry = std::make_shared<bool>(false);
    // The document text of the last publish that went out.
    std::string m_publishedStats;
    bool m_valid = false;
    // What the load path last decided; MarkInvalid leaves it.
    bool m_loadVerdict = false;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_tutorialComplete = false;
    bool m_newPowersAndTowers = false;
};
