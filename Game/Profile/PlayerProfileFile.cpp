// The profile file: the save with its verified write and rotation, the upload, and the load with its checks,
// fallbacks and the copies kept aside.
#include "Game/Profile/PlayerProfileV1.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/GameValues.h"
#include "Game/Profile/PlayerProfileEvents.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "IO/File/FileReplacer.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/SharedConstants.h"
#include "Serialization/ArchiveUtilities.h"
#include "Utilities/Checksum/md5wrapper.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace PlayerProfileFile
{
// A save is written under this name first and renamed over the profile file once verified. The
// load tries a file left under it last, after the current and the "Old" one.
constexpr const char *kTempPrefix = "Temp";
// The save refreshes this copy only from a current file it has found good, so a damaged file does
// not push out the last good copy.
constexpr const char *kOldPrefix = "Old";
// The synced copy that becomes "Old" + name.
constexpr const char *kOldTempPrefix = "TempOld";
// Takes the place of the profile's own name in GetFilePath. The file holds push note state of the
// device and stays out of the profile document.
constexpr const char *kDeviceFileName = "DeviceSpecificSave";
constexpr const char *kBrokenUploadName = "Broken.data";
// Counted per file name: the current, "Old" and "Temp" files each keep their own newest three.
constexpr std::size_t kDamagedCopiesKept = 3;
// A temporary file of at most this many bytes is not worth uploading as "Broken.data".
constexpr std::int64_t kBrokenUploadMinimumBytes = 8;
// Selects the cache policy in StoragePolicy. A profile stored there also skips the account check
// in CheckProfileFile and does not wait for the cloud's answer in InternalLoad.
constexpr std::int32_t kCacheStorageLocation = 1;
constexpr unsigned kBackEndBatch = 2;

// Seconds since 1970 of the last save of any profile.
std::int64_t g_lastSaveSecond = 0;

void LogAccountEvent(const AnalyticsEventBuilder &event)
{
    QFAnalytics::Instance()->LogEvent(event, true, eCategory_Account, kBackEndBatch);
}

// The stage names the function that failed. Both the file name and the directory are sent, because
// the same file name occurs in each account's folder.
void LogProfileError(const std::string &type, const std::string &stage, const std::string &reason,
                     const std::string &fileName, const std::string &directory)
{
    LogAccountEvent(AnalyticsEventBuilder("profileError")
                        .AddAnalyticsString("type", type)
                        .AddAnalyticsString("stage", stage)
                        .AddAnalyticsString("reason", reason)
                        .AddAnalyticsString("filename", fileName)
                        .AddAnalyticsString("directory", directory));
}

void LogCopyFailed(const std::string &stage, const std::string &reason, const std::string &source,
                   const std::string &destination)
{
    LogAccountEvent(AnalyticsEventBuilder("profileFileCopyFailed")
                        .AddAnalyticsString("stage", stage)
                        .AddAnalyticsString("reason", reason)
                        .AddAnalyticsString("source", source)
                        .AddAnalyticsString("destination", destination));
}

// A profile file past this is no profile the game wrote: it is moved aside unread.
constexpr std::uint64_t kMaxProfileFileBytes = 16 * 1024 * 1024;

// The whole file, or false when it does not open, cannot be read or is past the bound (then nothing of it is read).
bool ReadWholeFile(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy, std::string &bytes)
{
    // The deleter closes the file on every return path below, including the one that refuses a
    // file for its size.
    std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(name, policy, Read));
    if (!file)
        return false;
    // Checked before the read, so an oversized file costs no memory. A file of exactly 16 MiB
    // still passes; one byte more is refused.
    if (file->GetFileLength() > kMaxProfileFileBytes)
    {
        QX_PRINT("The profile file %s is larger than %llu bytes: it is not read", name.c_str(),
                 static_cast<unsigned long long>(kMaxProfileFileBytes));
        return false;
    }
    return file->ReadStringWithResult(bytes).code == 0;
}

// What lies at a profile file's name that is moved aside unread: a folder, a link (never followed: it may point
// anywhere), anything but a file, or a file past the bound. The aside name's part and what it is; both null for
// nothing there or a file that may be read.
struct SAside
{
    const char *suffix = nullptr;
    const char *what = nullptr;
};

// Decides from the entry's description alone, without opening it. A file of 20 MiB gives "large",
// a file of 2 KiB gives the empty SAside, and MoveEntriesAside leaves a name alone when the suffix
// is null.
SAside AsideKind(const CBaseFileIO::SEntry &entry)
{
    using eKind = CBaseFileIO::SEntry::eKind;
    switch (entry.kind)
    {
    case eKind::Missing:
        return {};
    case eKind::File:
        return entry.length > kMaxProfileFileBytes ? SAside {"large", "file past the size bound"} : SAside {};
    case eKind::Link:
        return {"link", "symbolic link"};
    case eKind::Folder:
        return {"folder", "folder"};
    case eKind::Other:
        // Leaves the switch for the return below, so an entry of a kind not handled above is also
        // treated as something to move aside.
        break;
    }
    return {"other", "special file"};
}

// The number N of "<prefix>N", or -1 when the name is not of that form.
long DamagedCopyNumber(const std::string &file, const std::string &prefix)
{
    // At most nine digits are taken, so the value stays below 1,000,000,000 and fits a 32-bit
    // long. With the prefix "P." the name "P.12" gives 12, while "P." itself gives -1.
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0 || file.size() - prefix.size() > 9)
        return -1;
    const std::string digits = file.substr(prefix.size());
    // strtol would also accept a sign, leading blanks or trailing text. Demanding digits keeps out
    // names such as "P.link.1", which MoveEntriesAside makes, so those entries are neither counted
    // nor pruned.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::strtol(digits.c_str(), nullptr, 10);
}

// The numbers of the copies kept aside under the prefix, ascending.
std::vector<long> DamagedCopyNumbers(CBaseFileIO &fileIO, const CFilePolicy &policy, const std::string &directory,
                                     const std::string &prefix)
{
    std::vector<std::string> files;
    fileIO.FilesAndFoldersInDirectory(directory, policy, &files, std::string(), nullptr);
    std::vector<long> numbers;
    for (const std::string &file : files)
        if (const long number = DamagedCopyNumber(file, prefix); number >= 0)
            numbers.push_back(number);
    // Sorted as numbers, not as names: 10 comes after 9. KeepAside takes the last one as the
    // newest and PruneDamagedCopies deletes from the front, so both rely on this order.
    std::stable_sort(numbers.begin(), numbers.end());
    return numbers;
}
} // namespace PlayerProfileFile

// Points the profile at another folder. The new folder's file has to be loaded before the
// profile's state belongs to it, so saving is switched off here.
void CPlayerProfileV1::SetDirectory(const std::string &directory, std::int32_t storageLocation)
{
    // Setting the same place again must change nothing; otherwise it would switch saving off and
    // forget the known good bytes for no reason.
    if (directory == m_directory && storageLocation == m_storageLocation)
        return;
    // Must come before the members change: the outcome of a running save is reported and uploaded
    // through GetFilePath and m_directory, which still have to name the old folder. It also comes
    // before the clear below, since committing that save fills m_knownGoodFileBytes again.
    FinishSave();
    m_knownGoodFileBytes.clear();
    DisableSaving();
    m_directory = directory;
    m_storageLocation = storageLocation;
}

// Skips the limit of one save a second. Otherwise the same path as Save, written before the call
// returns.
bool CPlayerProfileV1::SaveAtOnce(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback)
{
    return SaveDocument(fileIO, std::move(conflictCallback), true);
}

bool CPlayerProfileV1::Save(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback)
{
    return SaveDocument(fileIO, std::move(conflictCallback), false);
}

// Hands the file writing to the save thread. No conflict callback is passed, so an upload that
// follows uses m_defaultConflict.
bool CPlayerProfileV1::SaveOffFrame(CBaseFileIO *fileIO)
{
    return SaveDocument(fileIO, nullptr, false, true);
}

// The second is shared by all profiles, so this lifts the one-save-a-second limit for each of
// them.
void CPlayerProfileV1::ForgetLastSaveSecond() { PlayerProfileFile::g_lastSaveSecond = 0; }

// Used for the upload interval only by difference, so an installed clock may start at any value as
// long as it counts in seconds.
double CPlayerProfileV1::MediaNowSeconds() const
{
    return m_mediaClock ? m_mediaClock() : CCore::GetCurrentMediaTime();
}

CFilePolicy &CPlayerProfileV1::StoragePolicy(CBaseFileIO &fileIO) const
{
    return m_storageLocation == PlayerProfileFile::kCacheStorageLocation ? fileIO.m_cachePolicy
                                                                          : fileIO.m_documentPolicy;
}

// All that one save needs, copied out of the profile so the save thread does not touch it while
// the game goes on changing it. The first part is filled before the writing starts; the second is
// filled by the writing and read only after the writing is finished. Paths are fixed here as well.
struct CPlayerProfileV1::SSaveFiles
{
    CBaseFileIO *fileIO = nullptr;
    json_spirit::Object document;
    std::string temporary;
    std::string current;
    std::string old;
    std::string oldTemporary;
    // The profile file's bytes known to be good; on the main thread, the check of other bytes (none off the
    // frame: a current file that holds other bytes then does not refresh "Old").
    std::string knownGoodBytes;
    std::function<bool(const std::string &bytes)> checkCurrent;
    bool deviceFiles = false;
    std::string deviceName;
    std::string deviceTemporary;
    std::string deviceText;
    // Empty when the settings could not be made.
    std::string settingsContainer;
    QXFileClientConflictCallback_t conflictCallback;
    // The pending upload level when the save began.
    std::int32_t uploadLevel = kUploadRoutine;

    // What the writing found.
    std::string text;
    // The text wrapped in its container, exactly as written. After a successful commit it becomes
    // m_knownGoodFileBytes.
    std::string bytes;
    SFileIOResult written;
    // When set, no rename was tried and "moved" holds only its initial value, so this flag has to
    // be looked at first.
    bool temporaryMissing = false;
    SFileIOResult moved;
    bool oldCopyFailed = false;
    // The current file's bytes, when they were found good.
    std::string goodCurrentBytes;
};

// True means the request was taken, not that the file is on disk: it is also returned when saving
// is disabled, when the thread has only been started, and when the write failed. A failure shows
// in m_dirty, m_lastWriteFailed and the error event. False means that no write was begun.
bool CPlayerProfileV1::SaveDocument(CBaseFileIO *fileIO, QXFileClientConflictCallback_t conflictCallback,
                                     bool atOnce, bool offFrame)
{
    if (!m_savable)
    {
        QXAssert(false, "Tried to save with fake profile");
        return false;
    }
    if (fileIO == nullptr)
    {
        QX_PRINT("\tfileIO == NULL");
        return false;
    }
    if (!m_valid)
    {
        // A default or damaged record must never replace the player's saved one.
        QX_PRINT("Not saving profile %s: it holds no loaded state", m_fileName.c_str());
        return false;
    }
    // A save on the frame waits for the running one and applies its outcome first, so the two
    // cannot write the same temporary file. Off the frame nothing waits: TakeSaveOutcome applies a
    // finished save, and a pointer that is still set after it returned false means the thread is
    // busy.
    if (!offFrame)
        FinishSave();
    else if (!TakeSaveOutcome() && m_saveBeingWritten != nullptr)
    {
        // One save is written at a time: this one waits for a later frame.
        m_dirty = true;
        return false;
    }
    m_fileAccess = fileIO;
    // Whole seconds: saves at 5200 ms and 5900 ms both fall into second 5, so the later one is put
    // off, while one at 6000 ms goes ahead. SaveAtOnce and the two urgent upload levels are
    // exempt.
    const std::int64_t now = LocalNowMS() / 1000;
    if (now == PlayerProfileFile::g_lastSaveSecond && !atOnce && m_pendingUploadLevel != kUploadPriority &&
        m_pendingUploadLevel != kUploadNow)
    {
        // At most one save a second: the frame's SaveIfDirty retries it.
        m_dirty = true;
        return false;
    }
    // Recorded before the document is built, so an attempt that fails further down also uses up
    // this second and is not repeated on every frame within it.
    PlayerProfileFile::g_lastSaveSecond = now;
    // Goes out before the document is built, so a change an observer makes to the profile while
    // handling it still comes ahead of WriteDocument.
    SendProfileEvent(new CLocalSaveEvent());
    if (m_systems.towerNames == nullptr)
        QXAssert(false, "null factory");

    m_dateTime = now;
    json_spirit::Object document;
    if (!WriteDocument(document))
    {
        // A tower type without a name would be lost from the document: nothing is written.
        QX_PRINT("Profile %s not saved: a tower type has no name", m_fileName.c_str());
        m_dirty = true;
        return false;
    }

    // Checked only after WriteDocument succeeded, so even here a document that cannot be built
    // returns false.
    if (!m_savingEnabled)
    {
        // Nothing is written: the changes stay dirty and an upload request stays pending, except a priority
        // upload of the file already saved, which is served here.
        if (m_pendingUploadLevel == kUploadPriority && StartUpload(true, conflictCallback))
            m_pendingUploadLevel = kUploadRoutine;
        m_dirty = true;
        return true;
    }

    // Cleared before the writing, not after it: a change made while the thread writes sets the
    // flag again and is saved next time. If the write fails, ApplySaveOutcome sets it back.
    m_dirty = false;
    std::shared_ptr<SSaveFiles> files = PrepareSaveFiles(*fileIO, std::move(document), std::move(conflictCallback));
    if (offFrame)
    {
        // The profile and the thread's lambda share ownership, so the data outlives whichever lets
        // go first. While this pointer is set, another save off the frame is put off.
        m_saveBeingWritten = files;
        // The lambda captures only the files, not the profile. That is why checkCurrent stays
        // empty on this path: the check needs the profile's systems and clocks, which belong to
        // the main thread.
        m_saveThread.Start([files] {
            WriteProfileFile(*files);
            WriteDeviceFiles(*files);
        });
        // Nothing is known about the write yet. Its outcome is applied by a later TakeSaveOutcome,
        // or by FinishSave when something has to wait for it.
        return true;
    }
    // Only WriteProfileFile calls this, and only when the current file differs from the known good
    // bytes, because the check loads the whole document into a scratch profile. It captures this,
    // which holds because the writing ends before SaveDocument returns.
    files->checkCurrent = [this, path = files->current](const std::string &bytes) {
        std::string text;
        std::string reason;
        if (CheckProfileFile(bytes, text, reason) == eProfileFileCheck::Good)
            return true;
        QX_PRINT("Profile %s does not verify (%s): the previous copy is kept", path.c_str(), reason.c_str());
        return false;
    };
    WriteProfileFile(*files);
    ApplySaveOutcome(*files);
    WriteDeviceFiles(*files);
    return true;
}

// Runs on the calling thread and reads every profile member the writing needs. A new value for
// WriteProfileFile or WriteDeviceFiles has to be copied here, not fetched from the profile later.
std::shared_ptr<CPlayerProfileV1::SSaveFiles> CPlayerProfileV1::PrepareSaveFiles(
    CBaseFileIO &fileIO, json_spirit::Object document, QXFileClientConflictCallback_t conflictCallback)
{
    auto files = std::make_shared<SSaveFiles>();
    files->fileIO = &fileIO;
    files->document = std::move(document);
    files->temporary = GetFilePath("", PlayerProfileFile::kTempPrefix);
    files->current = GetFilePath();
    files->old = GetFilePath("", PlayerProfileFile::kOldPrefix);
    files->oldTemporary = GetFilePath("", PlayerProfileFile::kOldTempPrefix);
    // Copied, not moved: if the save fails, the file on disk is unchanged and the profile's own
    // copy must still describe it.
    files->knownGoodBytes = m_knownGoodFileBytes;
    files->conflictCallback = std::move(conflictCallback);
    files->uploadLevel = m_pendingUploadLevel;
    files->deviceFiles = m_deviceFilesEnabled;
    // The device members stay empty then, and WriteDeviceFiles returns on the deviceFiles flag
    // before it looks at them.
    if (!m_deviceFilesEnabled)
        return files;
    json_spirit::Object device;
    device.emplace_back("PushNotePromptCount", m_device.PushNotePromptCount);
    device.emplace_back("RegisteredPushNotes", m_device.RegisteredPushNotes);
    files->deviceText = json_spirit::write(json_spirit::Value(device), json_spirit::remove_trailing_zeros);
    files->deviceName = GetFilePath(PlayerProfileFile::kDeviceFileName);
    files->deviceTemporary = GetFilePath(PlayerProfileFile::kDeviceFileName, PlayerProfileFile::kTempPrefix);
    // AdoptDocumentText reads the music, sound, clock and gate values back from this file before
    // it loads a document, so a field added here needs its counterpart there.
    LocalSettings settings;
    settings.Music = m_items.MusicOn;
    settings.SFX = m_items.SFXOn;
    settings.AnalyticsThrottle = GetAnalyticsSampleValue();
    settings.SyncClock = static_cast<unsigned long long>(m_items.SyncClock);
    settings.SeenAgeGate = m_items.SeenAgeGate;
    settings.SeenCMP = m_items.SeenCMP;
    // The container is emptied on failure so that a partly made one is not written over the
    // settings file that is there.
    if (!serialize_and_encrypt(settings, files->settingsContainer))
        files->settingsContainer.clear();
    return files;
}

// "Temp"+name written and read back; "Old"+name refreshed from the current file when that one is good; "Temp"+name
// renamed over the file.
void CPlayerProfileV1::WriteProfileFile(SSaveFiles &files)
{
    CBaseFileIO &fileIO = *files.fileIO;
    CFilePolicy &documents = fileIO.m_documentPolicy;
    // The text is kept next to the wrapped bytes because ReportUnverifiedWrite sends its length
    // and digest when the write fails.
    files.text = json_spirit::write(json_spirit::Value(files.document), json_spirit::remove_trailing_zeros);
    // Frees the document tree before the file work, where text and bytes are held at the same
    // time.
    files.document.clear();
    files.bytes = QFDataContainer::Wrap(files.text);
    // On failure the function ends here, with the current and the "Old" file untouched. Only the
    // temporary file has been written to.
    files.written = WriteVerifiedFile(fileIO, files.temporary, documents, files.bytes);
    if (files.written.code != 0)
        return;
    std::string bytes;
    // The current file is read before it is replaced, since this is the last moment it can be
    // saved as "Old". A missing or unreadable one is skipped and "Old" stays as it is.
    if (fileIO.FileExists(files.current, documents) &&
        PlayerProfileFile::ReadWholeFile(fileIO, files.current, documents, bytes))
    {
        // The byte comparison comes first because it is cheap and normally settles the matter; the
        // full check runs only for other bytes. Known good bytes that are empty prove nothing,
        // hence the test for it.
        const bool good = (!files.knownGoodBytes.empty() && bytes == files.knownGoodBytes) ||
                          (files.checkCurrent && files.checkCurrent(bytes));
        if (!good && !files.checkCurrent)
            QX_PRINT("Profile %s differs from the copy last loaded or saved: the previous copy is kept",
                     files.current.c_str());
        // The first save has no previous copy to compare with.
        std::string oldBytes;
        // When "Old" already holds the same bytes, rewriting it would cost a write and gain
        // nothing. This happens, for example, after a save that refreshed "Old" and then failed to
        // rename.
        const bool oldHoldsThem = good && fileIO.FileExists(files.old, documents) &&
                                  PlayerProfileFile::ReadWholeFile(fileIO, files.old, documents, oldBytes) &&
                                  oldBytes == bytes;
        // A failed refresh does not stop the save: it is only noted, and CommitVerifiedSave logs
        // it.
        if (good && !oldHoldsThem)
            files.oldCopyFailed = ReplaceFileContent(fileIO, files.old, files.oldTemporary, documents, bytes).code != 0;
        // Kept for the case that the rename below fails: the current file then still holds these
        // bytes, and the next save can recognise them without a full check.
        if (good)
            files.goodCurrentBytes = std::move(bytes);
    }
    files.temporaryMissing = !fileIO.FileExists(files.temporary, documents);
    // Only this step replaces the profile file. If the game ends before it, the current file still
    // holds the previous save, and the load finds that one first.
    if (!files.temporaryMissing)
        files.moved = MoveFileOver(fileIO, files.temporary, files.current, documents);
}

// Runs whatever became of the profile file. A failure here is only printed: it neither marks the
// profile dirty nor counts as a failed write.
void CPlayerProfileV1::WriteDeviceFiles(const SSaveFiles &files)
{
    if (!files.deviceFiles)
        return;
    CBaseFileIO &fileIO = *files.fileIO;
    CFilePolicy &documents = fileIO.m_documentPolicy;
    const SFileIOResult deviceWritten =
        ReplaceFileContent(fileIO, files.deviceName, files.deviceTemporary, documents, files.deviceText);
    if (deviceWritten.code != 0)
        QX_PRINT("The device-specific save was not written: %s", deviceWritten.message.c_str());
    if (files.settingsContainer.empty())
        return;
    // The settings file is named without GetFilePath, so it is one file for all profile folders,
    // unlike the device file above.
    const SFileIOResult settingsWritten =
        ReplaceFileContent(fileIO, g_LocalSettingsFileName,
                           std::string(PlayerProfileFile::kTempPrefix) + g_LocalSettingsFileName, documents,
                           files.settingsContainer);
    if (settingsWritten.code != 0)
        QX_PRINT("The local settings were not written: %s", settingsWritten.message.c_str());
}

// Changes profile state, sends events and may start an upload, so it is called on the main thread
// after the writing has ended, not from the thread's lambda.
void CPlayerProfileV1::ApplySaveOutcome(SSaveFiles &files)
{
    if (files.written.code != 0)
        ReportUnverifiedWrite(*files.fileIO, files.text, files.written);
    else
        CommitVerifiedSave(files);
}

// True only when a finished save was applied in this call. False covers two cases, no save at all
// and one still being written, which SaveDocument tells apart by m_saveBeingWritten.
bool CPlayerProfileV1::TakeSaveOutcome()
{
    if (m_saveBeingWritten == nullptr || !m_saveThread.IsDone())
        return false;
    // The pointer is cleared before the outcome is applied, because applying may start an upload,
    // and StartUpload calls FinishSave, which comes back here. With the pointer null that inner
    // call returns at once; otherwise the same outcome would be applied twice.
    const std::shared_ptr<SSaveFiles> files = std::move(m_saveBeingWritten);
    m_saveBeingWritten = nullptr;
    ApplySaveOutcome(*files);
    return true;
}

// Blocks until the thread is done, then applies its outcome. Callers use it before they read, move
// or rename the profile files or change the folder.
void CPlayerProfileV1::FinishSave()
{
    m_saveThread.Wait();
    TakeSaveOutcome();
}

// Reached only when the temporary file was written and verified. Settles what is now on disk, and
// starts the upload only if the rename succeeded.
void CPlayerProfileV1::CommitVerifiedSave(SSaveFiles &files)
{
    if (files.oldCopyFailed)
        PlayerProfileFile::LogCopyFailed("Save", "Error renaming existing save to old profile", files.current,
                                         files.old);
    // Set first as the fallback: if the rename failed, these bytes are what the current file still
    // holds. After a success they are replaced by the new bytes below.
    if (!files.goodCurrentBytes.empty())
        m_knownGoodFileBytes = std::move(files.goodCurrentBytes);
    bool committed = false;
    if (files.temporaryMissing)
    {
        PlayerProfileFile::LogProfileError("tempFileMissing", "Save", "Newly saved file does not exist", m_fileName,
                                           m_directory);
    }
    else
    {
        // Any code other than 0 counts as not committed, so the profile stays dirty and is written
        // again, also where only the message is printed. Only a rename that did not happen is
        // logged as a failed copy.
        const SFileIOResult &moved = files.moved;
        if (moved.code == kFileReplaceNotRenamed)
            PlayerProfileFile::LogCopyFailed("Save", "Error renaming new save to standard profile", files.temporary,
                                             files.current);
        else if (moved.code != 0)
            QX_PRINT("Profile %s saved, but %s", m_fileName.c_str(), moved.message.c_str());
        committed = moved.code == 0;
    }
    m_lastWriteFailed = !committed;
    if (!committed)
    {
        // The upload request stays pending: the file it would send is not the one asked for.
        m_dirty = true;
        SendProfileEvent(new CLocalSaveErrorEvent());
        QXAssert(false, "Write verified, failed to perform round robin");
        return;
    }
    // The bytes are moved out, not copied, so files.bytes must not be used after this.
    m_knownGoodFileBytes = std::move(files.bytes);

    bool uploaded = false;
    // Uses the level from when the save began. A routine upload needs more than the interval since
    // the last one: with an interval of 300 and the last upload at 1000, a save at 1300 does not
    // upload and one at 1301 does.
    switch (files.uploadLevel)
    {
    case kUploadRoutine:
        if (MediaNowSeconds() - m_lastUploadTime > m_uploadInterval)
            uploaded = UploadProfile(false, files.conflictCallback);
        break;
    case kUploadPriority:
        uploaded = UploadProfile(true, files.conflictCallback);
        break;
    case kUploadNow:
        uploaded = UploadProfile(false, files.conflictCallback);
        break;
    default:
        break;
    }
    // A level asked for while the save was written waits for the next save.
    if (m_pendingUploadLevel == files.uploadLevel)
        m_pendingUploadLevel = kUploadRoutine;
    // When an upload is refused the time stays as it was, so a routine upload that was due is
    // tried again with the next save.
    if (uploaded)
    {
        m_lastUploadTime = MediaNowSeconds();
        SendProfileEvent(new CSaveUploadEvent());
    }
}

// The pending upload level is left alone, so the request is served by the next save that succeeds.
void CPlayerProfileV1::ReportUnverifiedWrite(CBaseFileIO &fileIO, const std::string &text, const SFileIOResult &written)
{
    m_dirty = true;
    m_lastWriteFailed = true;
    SendProfileEvent(new CLocalSaveErrorEvent());
    const std::string temporary = GetFilePath("", PlayerProfileFile::kTempPrefix);
    // Opens the temporary file to see what reached the disk. It may be missing, in which case the
    // size is reported as -1 and nothing is uploaded.
    std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(temporary, fileIO.m_documentPolicy, Read));
    const std::int64_t fileSize = file ? static_cast<std::int64_t>(file->GetFileLength()) : -1;
    // The document holds the user and device ids and the purchase logs: only its length and digest are sent.
    md5wrapper md5;
    PlayerProfileFile::LogAccountEvent(
        AnalyticsEventBuilder("profileWriteError")
            .AddAnalyticsString("filename", m_fileName)
            .AddAnalyticsString("directory", m_directory)
            .AddAnalyticsString("reason", written.message)
            .AddAnalyticsInt("dataSize", static_cast<int>(text.size()))
            .AddAnalyticsInt("requestedBytes", static_cast<int>(written.bytesAttempted))
            .AddAnalyticsInt("writtenBytes", static_cast<int>(written.bytesTransferred))
            .AddAnalyticsInt("fileSize", static_cast<int>(fileSize))
            .AddAnalyticsString("profileContentsMD5", md5.HashString(text)));
    if (file && fileSize > PlayerProfileFile::kBrokenUploadMinimumBytes)
    {
        // To the player's own storage, so support can look at what the device wrote.
        auto resolveKeepingLocal = [](const std::string &, const std::string &, const std::string &,
                                      QXConflictResolver_t resolve) { resolve(QXConflictResolutionKeepLocal); };
        // Conflicts are answered with the local file at once, so the player is not asked about
        // this file. The file is only lent for the call: it is closed when this function returns.
        Uploader()(PlayerProfileFile::kBrokenUploadName, file.get(),
               [](bool, const std::string &, const std::string &, const QXError *) {}, resolveKeepingLocal,
               get_upload_buffer_duration(), true);
    }
    QXAssert(false, "Write unverified");
}

// An installed uploader replaces the file client altogether and does receive the buffered flag,
// which the default below ignores.
tProfileUploader CPlayerProfileV1::Uploader() const
{
    if (m_uploader)
        return m_uploader;
    // The file client has no unbuffered path: a priority upload is buffered too.
    return [](const std::string &name, IFile *file, QXFileClientCallback_t completion,
              QXFileClientConflictCallback_t conflict, std::uint64_t bufferMS, bool)
    {
        return QXFileClient::Instance().Upload(name, file, QXFileClientFilePermissionsPrivate, std::move(completion),
                                               std::move(conflict), bufferMS, true);
    };
}

// Publishes the player stats first, even if the upload is then refused. True is returned only for
// an accepted upload that is not a priority one, so after a priority upload the interval is not
// restarted and no CSaveUploadEvent is sent.
bool CPlayerProfileV1::UploadProfile(bool priority, QXFileClientConflictCallback_t conflictCallback)
{
    PublishPlayerStatsIfChanged();
    const bool accepted = StartUpload(priority, std::move(conflictCallback));
    return accepted && !priority;
}

bool CPlayerProfileV1::StartUpload(bool priority, QXFileClientConflictCallback_t conflictCallback)
{
    // Waits for the thread first, so the file opened below is not being replaced at that moment.
    FinishSave();
    if (!m_valid || m_fileAccess == nullptr)
        return false;
    // Sends the file as last saved, not the state in memory: unsaved changes are not part of the
    // upload.
    std::unique_ptr<IFile, SFileCloser> file(m_fileAccess->OpenFile(GetFilePath(), m_fileAccess->m_documentPolicy, Read));
    // An empty file is refused, so it cannot take the place of the cloud copy.
    if (!file || file->GetFileLength() == 0)
        return false;
    QXFileClientCallback_t completion = m_uploadCompletion;
    if (!completion)
        completion = [](bool, const std::string &, const std::string &, const QXError *) {};
    if (!conflictCallback)
        conflictCallback = m_defaultConflict;
    // The last argument asks for buffering, hence the negation: a priority upload asks for none.
    return Uploader()(m_fileName, file.get(), std::move(completion), std::move(conflictCallback),
                      get_upload_buffer_duration(), !priority);
}

// True only when a document was adopted. False has two meanings: after MarkValid the profile is a
// fresh one that may be saved, after MarkLoadRefused it must not replace anything. A caller has to
// look at the validity and not only at the result.
bool CPlayerProfileV1::InternalLoad(CBaseFileIO *fileIO, const std::string &fileName, bool allowFallback)
{
    if (fileIO == nullptr)
        return false;
    // A save still being written could rename files while they are looked at here, and its commit
    // would overwrite the known good bytes.
    FinishSave();
    m_fileAccess = fileIO;
    const CFilePolicy &policy = StoragePolicy(*fileIO);
    // The order of trust: for the name "P" these are "P", "OldP" and "TempP". The first that
    // passes the check wins, so a leftover temporary file is used only when both others are
    // missing or bad.
    const std::vector<std::string> copies = {fileName, PlayerProfileFile::kOldPrefix + fileName,
                                             PlayerProfileFile::kTempPrefix + fileName};
    // Done before anything is opened, so that a link or folder at one of these names does not
    // count as an existing copy and block the take-over of the earlier files.
    MoveEntriesAside(*fileIO, policy, copies);
    TakeOverLegacyFiles(*fileIO, policy, copies);
    // What the earlier names held is looked at too.
    MoveEntriesAside(*fileIO, policy, copies);
    // Without the fallback only the first copy is read, but the loop still looks whether the
    // others exist. If only "OldP" is there, anyPresent becomes true and the load is refused,
    // instead of a fresh profile being saved over it.
    const std::size_t tried = allowFallback ? copies.size() : 1;
    std::vector<std::string> keptAside;
    bool anyPresent = false;
    bool loaded = false;
    for (std::size_t index = 0; index < copies.size() && !loaded; ++index)
    {
        const std::string &name = copies[index];
        const std::string path = GetFilePath(name);
        if (!fileIO->FileExists(path, policy))
            continue;
        anyPresent = true;
        if (index >= tried)
            continue;
        std::string bytes;
        // An unreadable file is not added to keptAside, since there are no bytes to keep. If it is
        // the current file, the restore below therefore leaves it alone.
        if (!PlayerProfileFile::ReadWholeFile(*fileIO, path, policy, bytes))
        {
            PlayerProfileFile::LogProfileError("profileLoadFailed", "InternalLoad", "Profile file present but unreadable",
                                               name, m_directory);
            continue;
        }
        std::string text;
        std::string reason;
        // Works on a scratch profile, so a bad copy leaves this one unchanged and the next copy
        // can be tried.
        const eProfileFileCheck check = CheckProfileFile(bytes, text, reason);
        if (check != eProfileFileCheck::Good)
        {
            // Kept before anything else happens to it.
            if (KeepAside(*fileIO, policy, name, bytes))
                keptAside.push_back(name);
            PlayerProfileFile::LogProfileError(
                check == eProfileFileCheck::Foreign ? "profileForeign" : "profileLoadFailed", "InternalLoad", reason,
                name, m_directory);
            continue;
        }
        if (!AdoptDocumentText(*fileIO, text))
        {
            // The checked text loads the same way; should it not, nothing of it stays.
            Reset();
            // No other copy is tried. As anyPresent is set, the function ends in the refused state
            // below.
            break;
        }
        loaded = true;
        m_knownGoodFileBytes = bytes;
        // A fallback copy was loaded, so the current file is put right from it. With "P" damaged
        // and "OldP" good, "P" is first kept as "P.1" and then rewritten from the bytes of "OldP".
        if (name != fileName)
        {
            // The current file may be overwritten only if there is none or if its bytes were kept
            // aside in this load. Otherwise it stays as it is and only the memory holds the loaded
            // state.
            const bool keptCurrent = !fileIO->FileExists(GetFilePath(fileName), policy) ||
                                     std::find(keptAside.begin(), keptAside.end(), fileName) != keptAside.end();
            const std::string current = GetFilePath(fileName);
            // When this is the copy that was loaded it is simply renamed. Writing through it would
            // overwrite the only good file with itself, and a failure halfway would lose it.
            const std::string temporary = GetFilePath(fileName, PlayerProfileFile::kTempPrefix);
            SFileIOResult restored;
            if (!keptCurrent)
                QX_PRINT("Profile %s not restored from %s: the damaged file could not be kept aside",
                         current.c_str(), path.c_str());
            else if (path == temporary)
                restored = MoveFileOver(*fileIO, temporary, current, policy);
            else
                restored = ReplaceFileContent(*fileIO, current, temporary, policy, bytes);
            // A failed restore is logged but the load still counts, because the document is
            // already adopted. The next save writes the file anew.
            if (keptCurrent && restored.code != 0)
                PlayerProfileFile::LogCopyFailed("InternalLoad", restored.message, path, current);
        }
    }
    // Pruned after all copies were tried, and only for names that gained or confirmed a copy in
    // this load.
    for (const std::string &name : keptAside)
        PruneDamagedCopies(*fileIO, policy, name);

    if (loaded)
    {
        MarkValid();
        LoadDeviceSpecificFile(*fileIO, policy);
        return true;
    }
    // Applies to an account folder outside the cache for which m_cloudEmptyDirectory does not yet
    // name this folder. Once it does, the branch below allows the fresh profile.
    if (!anyPresent && !m_directory.empty() && m_storageLocation != PlayerProfileFile::kCacheStorageLocation &&
        m_cloudEmptyDirectory != m_directory)
    {
        // Signed in, the account's cloud copy may exist: a fresh profile waits for the cloud's answer.
        MarkLoadRefused();
        return false;
    }
    // False is returned although the profile is now valid: nothing was loaded, but it may be
    // saved.
    if (!anyPresent)
    {
        // The first start: nothing to lose, so the fresh profile may be saved.
        if (!m_directory.empty())
            PlayerProfileFile::LogProfileError("profileMissing", "InternalLoad",
                                               "Profile file not present in expected directory", fileName, m_directory);
        MarkValid();
        return false;
    }
    // Files exist but none loads: no save or upload may replace them with a default profile.
    MarkLoadRefused();
    QXAssert(false, "Whatever has changed to save file reading, is breaking things");
    return false;
}

// Tells whether the bytes would load, without changing this profile: container, JSON, account,
// then a complete load into a scratch copy. The text is filled in once the container is opened, so
// it is meaningful only with Good. A caller that wants the loaded copy passes scratchOut.
CPlayerProfileV1::eProfileFileCheck CPlayerProfileV1::CheckProfileFile(const std::string &bytes, std::string &text,
                                                                      std::string &reason,
                                                                      CPlayerProfileV1 *scratchOut) const
{
    if (bytes.empty())
    {
        reason = "Profile file present but empty";
        return eProfileFileCheck::Damaged;
    }
    // Unwrap gets a writable buffer, so it works on a copy: the caller still needs the original
    // bytes for comparing and for keeping them aside.
    std::string data = bytes;
    switch (QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(data.data()), data.size()))
    {
    case QFDataContainer::eUnwrapResult::Invalid:
        reason = "The save container is damaged";
        return eProfileFileCheck::Damaged;
    case QFDataContainer::eUnwrapResult::Valid:
        text = data.substr(QFDataContainer::kHeaderLength);
        break;
    case QFDataContainer::eUnwrapResult::Plain:
        // Bytes without a container are taken as the JSON text itself, so a plain document is
        // accepted too.
        text = data;
        break;
    }
    json_spirit::mValue root;
    if (!json_spirit::read(text, root) || root.type() != json_spirit::obj_type)
    {
        reason = "The profile file holds no JSON object";
        return eProfileFileCheck::Damaged;
    }
    // An object without members would otherwise load as a profile full of defaults and pass for
    // the player's save.
    if (root.get_obj().empty())
    {
        reason = "Profile file present but empty";
        return eProfileFileCheck::Damaged;
    }
    // A document of another account in this account's folder is never loaded into it.
    if (m_storageLocation != PlayerProfileFile::kCacheStorageLocation && !m_directory.empty())
    {
        // Only a mismatch counts as foreign: a document without "Version" or "velo" goes on to the
        // load. In the folder "A", a "velo" of "B" is foreign, and so is one that is a number
        // instead of a string.
        const auto version = root.get_obj().find("Version");
        if (version != root.get_obj().end() && version->second.type() == json_spirit::obj_type)
        {
            const auto velo = version->second.get_obj().find("velo");
            if (velo != version->second.get_obj().end() &&
                (velo->second.type() != json_spirit::str_type || velo->second.get_str() != m_directory))
            {
                reason = "The profile belongs to another account";
                return eProfileFileCheck::Foreign;
            }
        }
    }
    CPlayerProfileV1 ownScratch(m_uploadInterval);
    CPlayerProfileV1 &scratch = scratchOut != nullptr ? *scratchOut : ownScratch;
    // The scratch copy can never write: SaveDocument returns at its first test for it.
    scratch.SetSavable(false);
    SPlayerProfileSystems systems = m_systems;
    // The check must not be seen: nothing is sent or reported from the scratch copy.
    systems.eventManager = nullptr;
    systems.gameCenter = nullptr;
    systems.analyticsBatch = nullptr;
    scratch.m_systems = systems;
    // The same clocks, so whatever in the load depends on the time sees the same time as this
    // profile does.
    scratch.m_clocks = m_clocks;
    if (!scratch.LoadDocumentText(text))
    {
        reason = "The profile document was refused";
        return eProfileFileCheck::Damaged;
    }
    return eProfileFileCheck::Good;
}

// Expects text that CheckProfileFile found good, because Reset throws the present state away
// before the load is tried.
bool CPlayerProfileV1::AdoptDocumentText(CBaseFileIO &fileIO, const std::string &text)
{
    Reset();
    m_fresh = false;
    LocalSettings settings;
    // Read before the document, so a value the document also sets replaces the one from here.
    // Without a settings file the values from Reset stay.
    if (LoadLocalSettings(&fileIO, settings))
    {
        m_items.SyncClock = static_cast<std::int64_t>(settings.SyncClock);
        m_items.SeenAgeGate = settings.SeenAgeGate;
        m_items.SeenCMP = settings.SeenCMP;
        m_items.MusicOn = settings.Music;
        m_items.SFXOn = settings.SFX;
    }
    return LoadDocumentText(text);
}

// A profile of another account counts as readable here: only a damaged one gives false. The reason
// is filled in for a foreign one as well.
bool CPlayerProfileV1::IsReadableProfileFile(const std::string &bytes, std::string &reason) const
{
    std::string text;
    return CheckProfileFile(bytes, text, reason) != eProfileFileCheck::Damaged;
}

// Clears the profile names of whatever must not be read. An entry that cannot be moved stays in
// place and is only printed, so the callers cannot take the names for free afterwards.
void CPlayerProfileV1::MoveEntriesAside(CBaseFileIO &fileIO, const CFilePolicy &policy,
                                        const std::vector<std::string> &copies)
{
    for (const std::string &name : copies)
    {
        const PlayerProfileFile::SAside kind = PlayerProfileFile::AsideKind(fileIO.DescribeEntry(GetFilePath(name), policy));
        if (kind.suffix == nullptr)
            continue;
        // Renamed, never read or copied: a link stays a link, a large file keeps its bytes in place.
        std::string aside;
        // Takes the first free number: a link at "P" becomes "P.link.1", or "P.link.2" when that
        // exists. If all 999 are taken, aside stays empty and the entry is not moved.
        for (int number = 1; number < 1000 && aside.empty(); ++number)
        {
            const std::string candidate = name + "." + kind.suffix + "." + std::to_string(number);
            if (fileIO.DescribeEntry(GetFilePath(candidate), policy).kind == CBaseFileIO::SEntry::eKind::Missing)
                aside = candidate;
        }
        if (!aside.empty() && fileIO.FileRename(GetFilePath(name), GetFilePath(aside), policy))
        {
            // Brings the rename itself to the disk, so it is not undone if the device stops right
            // after.
            fileIO.SyncFolderOf(GetFilePath(name), policy);
            QX_PRINT("The profile file %s was a %s: moved aside as %s", GetFilePath(name).c_str(), kind.what,
                     GetFilePath(aside).c_str());
        }
        else
        {
            QX_PRINT("The profile file %s is a %s and could not be moved aside", GetFilePath(name).c_str(), kind.what);
        }
    }
}

void CPlayerProfileV1::TakeOverLegacyFiles(CBaseFileIO &fileIO, const CFilePolicy &policy,
                                           const std::vector<std::string> &copies)
{
    if (m_legacyFileName.empty() || m_legacyFileName == m_fileName || copies.empty() ||
        !fileIO.FileExists(GetFilePath(m_legacyFileName), policy))
        return;
    // A single file under a new name is enough to stop: the earlier files must not replace or mix
    // with what this name already has.
    for (const std::string &name : copies)
    {
        if (fileIO.FileExists(GetFilePath(name), policy))
            return;
    }
    // Moved, never copied: the next start finds only the new names and takes nothing over again.
    const std::string prefixes[] = {"", PlayerProfileFile::kOldPrefix, PlayerProfileFile::kTempPrefix};
    // All three are moved so that the fallback copies stay usable. A rename that fails is printed
    // and the others are still tried.
    for (const std::string &prefix : prefixes)
    {
        const std::string from = GetFilePath(m_legacyFileName, prefix);
        const std::string to = GetFilePath(m_fileName, prefix);
        if (fileIO.FileExists(from, policy) && !fileIO.FileRename(from, to, policy))
            QX_PRINT("The earlier profile file %s could not be moved to %s", from.c_str(), to.c_str());
    }
    fileIO.SyncFolderOf(GetFilePath(), policy);
    QX_PRINT("The earlier profile file %s is now %s", GetFilePath(m_legacyFileName).c_str(), GetFilePath().c_str());
}

// True means that the bytes are on disk under a numbered name, whether written now or before.
// InternalLoad overwrites a damaged current file only on this answer.
bool CPlayerProfileV1::KeepAside(CBaseFileIO &fileIO, const CFilePolicy &policy, const std::string &name,
                                 const std::string &bytes, const std::string &copyPrefix)
{
    const std::string prefix = copyPrefix + name + ".";
    const std::vector<long> numbers = PlayerProfileFile::DamagedCopyNumbers(fileIO, policy, m_directory, prefix);
    // Without copies this is 0, which is no copy's number: the comparison below is then skipped
    // and the first copy gets number 1.
    const long newest = numbers.empty() ? 0 : numbers.back();
    // The newest copy is read only when it is a file of the same length.
    const std::string newestName = GetFilePath(prefix + std::to_string(newest));
    const CBaseFileIO::SEntry newestEntry = fileIO.DescribeEntry(newestName, policy);
    std::string newestBytes;
    // The same damaged file found at every start is kept only once. Otherwise repeated starts
    // would fill the copies with it and pruning would drop the different, older ones.
    if (newest > 0 && newestEntry.kind == CBaseFileIO::SEntry::eKind::File && newestEntry.length == bytes.size() &&
        PlayerProfileFile::ReadWholeFile(fileIO, newestName, policy, newestBytes) && newestBytes == bytes)
        return true;
    // Counts on from the highest number, not from the number of copies: with 4, 5 and 6 present
    // the next is 7, so a name still in use is not overwritten.
    const std::string copy = prefix + std::to_string(newest + 1);
    const SFileIOResult kept =
        ReplaceFileContent(fileIO, GetFilePath(copy), GetFilePath(copy, PlayerProfileFile::kTempPrefix), policy, bytes);
    if (kept.code != 0)
    {
        QX_PRINT("The damaged profile file %s could not be kept aside: %s", GetFilePath(name).c_str(),
                 kept.message.c_str());
        return false;
    }
    QX_PRINT("The profile file %s is kept as %s", GetFilePath(name).c_str(), GetFilePath(copy).c_str());
    return true;
}

void CPlayerProfileV1::PruneDamagedCopies(CBaseFileIO &fileIO, const CFilePolicy &policy, const std::string &name,
                                          const std::string &copyPrefix)
{
    const std::string prefix = copyPrefix + name + ".";
    const std::vector<long> numbers = PlayerProfileFile::DamagedCopyNumbers(fileIO, policy, m_directory, prefix);
    if (numbers.size() <= PlayerProfileFile::kDamagedCopiesKept)
        return;
    // Deletes the oldest first. With the numbers 2, 3, 4, 5 and 6, index 0 and 1 satisfy the
    // condition, so 2 and 3 go and 4, 5 and 6 stay.
    for (std::size_t index = 0; index + PlayerProfileFile::kDamagedCopiesKept < numbers.size(); ++index)
        fileIO.FileDelete(GetFilePath(prefix + std::to_string(numbers[index])), policy);
}

// Called after the profile is marked valid. Whatever happens here changes only m_device, not the
// result of the load.
void CPlayerProfileV1::LoadDeviceSpecificFile(CBaseFileIO &fileIO, const CFilePolicy &policy)
{
    const std::string path = GetFilePath(PlayerProfileFile::kDeviceFileName);
    if (!fileIO.FileExists(path, fileIO.m_documentPolicy))
        return;
    CJSONWrapper reader(&fileIO);
    const json_spirit::mObject device = reader.ReadObject(path, policy);
    // A damaged device file costs the prompt count, never the loaded profile.
    const auto count = device.find("PushNotePromptCount");
    const auto registered = device.find("RegisteredPushNotes");
    // Both types are checked before either value is taken, so one wrong member leaves both at
    // their present values. A missing member is no error and only keeps its own.
    if ((count != device.end() && count->second.type() != json_spirit::int_type) ||
        (registered != device.end() && registered->second.type() != json_spirit::bool_type))
    {
        QX_PRINT("Error loading device-specific save: %s", "a member has the wrong type");
        return;
    }
    if (count != device.end())
        m_device.PushNotePromptCount = static_cast<std::int32_t>(count->second.get_int64());
    if (registered != device.end())
        m_device.RegisteredPushNotes = registered->second.get_bool();
}
