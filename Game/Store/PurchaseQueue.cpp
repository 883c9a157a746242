/*
 * Holds paid purchases in a list and a file until the profile that records their transaction ids
 * is on disk. Queue filters a delivered payment and hands it to Append; Append and Erase change
 * the list, set m_writePending and end in Flush, which writes or removes the file. Flush calls
 * SettleFile first, so a file not read yet is merged or moved aside before it is replaced. Replay
 * walks the list in order: grant, record the id, save the profile, then erase, so a later run can
 * recognise a recorded grant.
 */
#include "Game/Store/PurchaseQueue.h"

#include "Game/Profile/PlayerProfileV1.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileReplacer.h"
#include "IO/File/IFile.h"
#include "Platform/Shared/DebugStream.h"
#include "Serialization/ArchiveUtilities.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <memory>
#include <random>

namespace PurchaseQueueChecks
{
// Counts bytes, not characters, and the limit itself fits: 256 bytes pass, 257 do not.
bool FieldFits(const std::string &field)
{
    return field.size() <= CPurchaseQueue::kMaxFieldLength;
}

// An empty productId fails. An empty transactionId has to pass, because Load gives such an element
// a local id afterwards.
bool ElementValid(const SQueuedProductInfo &element)
{
    return !element.productId.empty() && FieldFits(element.productId) &&
           FieldFits(element.userId) && FieldFits(element.deviceId) && FieldFits(element.transactionId) &&
           FieldFits(element.bundle);
}
} // namespace PurchaseQueueChecks

bool CPurchaseQueue::ParseText(const std::string &text, std::vector<SQueuedProductInfo> &out)
{
    // Tested on the raw text, before any work goes into decrypting and parsing it.
    if (text.size() > kMaxFileBytes)
        return false;
    std::vector<SQueuedProductInfo> read;
    if (!decrypt_and_deserialize(read, text, true))
        return false;
    // One element out of the limits rejects the whole text; 512 elements pass, 513 do not. The
    // result reaches out only after this test, so a failed parse leaves the caller's list as it
    // was.
    if (read.size() > kMaxElements || !std::all_of(read.begin(), read.end(), PurchaseQueueChecks::ElementValid))
        return false;
    out = std::move(read);
    return true;
}

bool CPurchaseQueue::SerializeText(const std::vector<SQueuedProductInfo> &elements, std::string &out)
{
    return serialize_and_encrypt(elements, out);
}

void CPurchaseQueue::Load()
{
    m_setAsideName.clear();
    m_elements.clear();
    m_writePending = false;
    m_fileUnsettled = true;
    if (!SettleFile())
        QX_PRINT("The purchase queue could not be read; it is read again before the next write");
    std::random_device device;
    for (SQueuedProductInfo &element : m_elements)
    {
        if (!element.transactionId.empty())
            continue;
        // Two words of the random device form 16 hex digits and the counter follows in decimal:
        // words 1 and 2 at the first count give "local-0000000100000002-1". high is 64 bits wide,
        // so the shift loses nothing.
        const std::uint64_t high = device();
        const std::uint64_t low = device();
        element.transactionId = StringHelper::Format("local-%016llx-%llu",
                                                     static_cast<unsigned long long>((high << 32) | low),
                                                     static_cast<unsigned long long>(++m_localIdCounter));
        // The new id must reach the file: one made afresh at each start would not match the id the
        // profile recorded.
        m_writePending = true;
    }
    Flush();
}

bool CPurchaseQueue::SettleFile()
{
    if (!m_fileUnsettled)
        return true;
    if (m_fileIO == nullptr)
        return false;
    std::string text;
    const eStoredFileRead read = ReadStoredFile(*m_fileIO, kFileName, m_fileIO->m_documentPolicy, text);
    // With no file there is nothing to merge; elements already in memory stay as they are.
    if (read == eStoredFileRead::Missing)
    {
        m_fileUnsettled = false;
        return true;
    }
    // Unreadable now is not damaged: nothing is written over it until it reads.
    if (read == eStoredFileRead::Unreadable)
        return false;
    std::vector<SQueuedProductInfo> fromFile;
    if (!ParseText(text, fromFile))
    {
        SetAside();
        return !m_fileUnsettled;
    }
    // The file's elements come first; those queued in memory meanwhile follow unless the file holds them.
    for (SQueuedProductInfo &element : m_elements)
    {
        // Elements match by transaction id, and a file element without one matches nothing. File
        // [A, B] and memory [B, C] give [A, B, C], with a write pending for C.
        const bool held = std::any_of(fromFile.begin(), fromFile.end(), [&element](const SQueuedProductInfo &e)
                                      { return !e.transactionId.empty() && e.transactionId == element.transactionId; });
        if (!held)
        {
            fromFile.push_back(std::move(element));
            m_writePending = true;
        }
    }
    m_elements = std::move(fromFile);
    m_fileUnsettled = false;
    return true;
}

// The returned name doubles as the success flag: an empty one leaves m_fileUnsettled set, so
// SettleFile returns false and Flush holds its writes back.
void CPurchaseQueue::SetAside()
{
    // Left where it is when it cannot be moved: no write of this run may replace it.
    m_setAsideName = MoveFileAside(*m_fileIO, kFileName, kDamagedName, m_fileIO->m_documentPolicy);
    if (!m_setAsideName.empty())
        m_fileUnsettled = false;
}

bool CPurchaseQueue::Append(SQueuedProductInfo element)
{
    m_elements.push_back(std::move(element));
    m_writePending = true;
    return Flush();
}

bool CPurchaseQueue::Erase(std::size_t index)
{
    // An index past the end removes nothing and only retries a pending write.
    if (index >= m_elements.size())
        return Flush();
    m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(index));
    m_writePending = true;
    return Flush();
}

bool CPurchaseQueue::Flush()
{
    if (!m_writePending)
        return true;
    // A damaged file that could not be moved aside, or one that could not be read, is never written over.
    if (m_fileIO == nullptr || !SettleFile())
        return false;
    CFilePolicy &policy = m_fileIO->m_documentPolicy;
    // Tested after SettleFile, which may have brought elements in from the file: a list empty on
    // entry need not be empty here.
    if (m_elements.empty())
    {
        // A file already gone counts as removed; a failed delete leaves m_writePending set, so the
        // next Flush tries again.
        if (m_fileIO->FileExists(kFileName, policy) && !m_fileIO->FileDelete(kFileName, policy))
            return false;
        m_fileIO->SyncFolderOf(kFileName, policy);
        m_writePending = false;
        Step("QueueWritten");
        return true;
    }
    std::string text;
    if (!SerializeText(m_elements, text))
        return false;
    const SFileIOResult result = ReplaceFileContent(*m_fileIO, kFileName, kTemporaryName, policy, text);
    if (result.code != 0)
    {
        QX_PRINT("The purchase queue could not be written (%d); it is kept in memory and written again", result.code);
        return false;
    }
    m_writePending = false;
    Step("QueueWritten");
    return true;
}

bool CPurchaseQueue::HasTransaction(const std::string &transactionId) const
{
    // Without the first test an empty id would match a queued element that has none.
    return !transactionId.empty() &&
           std::any_of(m_elements.begin(), m_elements.end(),
                       [&transactionId](const SQueuedProductInfo &e) { return e.transactionId == transactionId; });
}

bool CPurchaseQueue::HasProduct(const std::string &productId) const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [&productId](const SQueuedProductInfo &e) { return e.productId == productId; });
}

CPurchaseQueue::eQueued CPurchaseQueue::Queue(SQueuedProductInfo element, bool consumable,
                                              const CPlayerProfileV1 *profile)
{
    if (element.transactionId.empty())
    {
        QX_PRINT("Payment for %s refused: the store gave it no transaction id", element.productId.c_str());
        return eQueued::Refused;
    }
    // Comes before the product test, so a payment delivered again is AlreadyHeld even though its
    // product is queued too. A null profile skips the look at earlier grants.
    if (HasTransaction(element.transactionId) ||
        (profile != nullptr && !element.transactionId.empty() &&
         profile->IsPurchaseTransactionGranted(element.transactionId)))
        return eQueued::AlreadyHeld;
    // Two payments for the same consumable, with different transaction ids, are both queued.
    if (!consumable && HasProduct(element.productId))
        return eQueued::DuplicateProduct;
    return Append(std::move(element)) ? eQueued::Queued : eQueued::QueuedInMemory;
}

std::size_t CPurchaseQueue::Replay(const SReplay &replay)
{
    CPlayerProfileV1 *profile = replay.profile;
    if (profile == nullptr || replay.fileIO == nullptr || !replay.grant)
        return 0;
    // Gives a pending write, such as local ids made by Load, another chance before the loop looks
    // at m_writePending.
    Flush();
    const auto saveProfile = [&replay, profile]
    {
        profile->RequestUpload(CPlayerProfileV1::kUploadNow);
        profile->Save(replay.fileIO, nullptr);
        // The outcome of the save is read from the dirty flag: a profile still dirty counts as not
        // saved.
        return !profile->IsDirty();
    };
    std::size_t granted = 0;
    std::size_t index = 0;
    // The index moves only past elements that stay. With [A, B, C], A kept and B granted, erasing
    // B puts C at index 1, which is read next.
    while (index < m_elements.size())
    {
        const SQueuedProductInfo element = m_elements[index];
        if (profile->IsPurchaseTransactionGranted(element.transactionId))
        {
            // Granted before: it leaves only once the profile that records it is on disk.
            if (profile->IsDirty() && !saveProfile())
                return granted;
            // Should this write fail, the file still holds the element, but its recorded id brings
            // a later replay back to this branch and not to grant.
            Erase(index);
            if (replay.processed)
                replay.processed();
            continue;
        }
        // A local id the file does not hold yet would be new at the next start: wait for the write.
        if (m_writePending && element.transactionId.rfind("local-", 0) == 0)
        {
            ++index;
            continue;
        }
        if (element.deviceId != replay.localDeviceId)
        {
            if (replay.mismatch)
                replay.mismatch(element);
            Erase(index);
            if (replay.processed)
                replay.processed();
            continue;
        }
        // Kept only when both user ids are known and differ; an element queued with nobody signed
        // in, or a replay without a local user, goes on to the grant.
        if (!replay.localUserId.empty() && !element.userId.empty() && element.userId != replay.localUserId)
        {
            if (replay.kept)
                replay.kept(element, eGrant::OtherAccount);
            ++index;
            continue;
        }
        const eGrant result = replay.grant(element);
        if (result != eGrant::Granted)
        {
            if (replay.kept)
                replay.kept(element, result);
            ++index;
            continue;
        }
        profile->RecordGrantedPurchaseTransaction(element.transactionId);
        profile->MarkDirty();
        ++granted;
        Step("Granted");
        // On a failed save the element stays queued while the profile in memory already holds its
        // id, so the next replay with that profile retries the save without calling grant again.
        // The returned count includes this element.
        if (!saveProfile())
            return granted;
        Step("ProfileSaved");
        Erase(index);
        if (replay.processed)
            replay.processed();
    }
    return granted;
}
