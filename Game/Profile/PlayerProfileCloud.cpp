// A cloud copy taken in place of the profile file.
#include "Game/Profile/PlayerProfileV1.h"

#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "IO/File/FileReplacer.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <algorithm>
#include <memory>

namespace PlayerProfileCloud
{
// A copy this small is what the file client leaves for an empty or missing cloud file.
constexpr std::size_t kTinyCopyBytes = 4;
// Put before the profile's file name for cloud copies that failed the check, which keeps them
// apart from copies of the local file.
constexpr const char *kCloudCopyName = "Cloud";
// Marks a local profile that was kept aside because a cloud copy took its place.
constexpr const char *kReplacedPrefix = "Replaced";
constexpr const char *kTempPrefix = "Temp";

bool ReadCopy(CBaseFileIO &fileIO, const std::string &name, const CFilePolicy &policy, std::string &bytes)
{
    // The deleter closes the file on each way out, also when the read fails.
    std::unique_ptr<IFile, SFileCloser> file(fileIO.OpenFile(name, policy, Read));
    return file && file->ReadStringWithResult(bytes).code == 0;
}
} // namespace PlayerProfileCloud

// Looks in one direction only: purchases that just the other profile has do not matter. Both
// purchase records are compared, and one missing entry in either is enough.
bool CPlayerProfileV1::HasPurchaseMissingFrom(const CPlayerProfileV1 &other) const
{
    const auto &theirs = other.m_social;
    for (const std::string &transaction : m_social.GrantedPurchaseTransactions)
        if (theirs.GrantedPurchaseTransactions.count(transaction) == 0)
            return true;
    for (const std::string &entry : m_social.CompletedPurchases)
        if (std::find(theirs.CompletedPurchases.begin(), theirs.CompletedPurchases.end(), entry) ==
            theirs.CompletedPurchases.end())
            return true;
    return false;
}

// Checks the cloud copy completely before the local file is touched, then keeps the local file
// aside, replaces it and loads the result. Refused means that there is no account or the copy is
// unusable, Failed that the local side could not carry it out, and NeedsPlayer that adopting would
// lose a purchase. Except after Adopted, reason holds the explanation.
CPlayerProfileV1::eCloudAdopt CPlayerProfileV1::AdoptCloudCopy(CBaseFileIO *fileIO, const std::string &cachePath,
                                                               std::string &reason)
{
    using namespace PlayerProfileCloud;
    if (fileIO == nullptr || !m_savable)
    {
        reason = "No profile to take the cloud copy";
        return eCloudAdopt::Failed;
    }
    if (m_directory.empty())
    {
        reason = "No signed-in account to take the cloud copy";
        return eCloudAdopt::Refused;
    }
    FinishSave();
    CFilePolicy &documents = fileIO->m_documentPolicy;
    std::string bytes;
    if (!fileIO->FileExists(cachePath, fileIO->m_cachePolicy) || !ReadCopy(*fileIO, cachePath, fileIO->m_cachePolicy, bytes))
    {
        reason = "The cloud copy cannot be read";
        return eCloudAdopt::Refused;
    }
    if (bytes.size() <= kTinyCopyBytes)
    {
        reason = "The cloud copy holds 4 bytes or fewer";
        return eCloudAdopt::Refused;
    }
    // Unwrap gets a writable buffer, so it works on a duplicate; bytes must stay the original
    // container, since it is compared with the local file and written to disk.
    std::string unwrapped = bytes;
    // The copy is loaded into a separate profile, so a damaged one cannot disturb the live data,
    // and its purchases can be compared before anything is decided.
    CPlayerProfileV1 scratch(m_uploadInterval);
    std::string text;
    eProfileFileCheck check = eProfileFileCheck::Damaged;
    if (QFDataContainer::Unwrap(reinterpret_cast<std::uint8_t *>(unwrapped.data()), unwrapped.size()) !=
        QFDataContainer::eUnwrapResult::Valid)
        reason = "The cloud copy is not a sound save container";
    else
        check = CheckProfileFile(bytes, text, reason, &scratch);
    if (check != eProfileFileCheck::Good)
    {
        // The rejected copy is kept for later inspection, and older ones are pruned only when the
        // new one was really stored.
        if (KeepAside(*fileIO, documents, kCloudCopyName + m_fileName, bytes))
            PruneDamagedCopies(*fileIO, documents, kCloudCopyName + m_fileName);
        return eCloudAdopt::Refused;
    }
    const std::string current = GetFilePath();
    std::string localBytes;
    const bool hadLocal = fileIO->FileExists(current, documents);
    // Without a local file the live profile may still be another account's: there is nothing to compare.
    if (hadLocal && HasPurchaseMissingFrom(scratch))
    {
        reason = "The local profile holds a purchase the cloud copy lacks";
        return eCloudAdopt::NeedsPlayer;
    }
    // These bytes serve twice: as the copy kept aside and as the content put back if the adoption
    // fails. Without them the replacement is not started.
    if (hadLocal && !ReadCopy(*fileIO, current, documents, localBytes))
    {
        reason = "The local profile cannot be read to be kept aside";
        return eCloudAdopt::Failed;
    }
    // A copy equal to the local file (an upload that landed just before the program stopped) loses nothing:
    // there is nothing to keep aside or to write.
    if (hadLocal && localBytes == bytes)
    {
        if (!LoadFromCurrentDirectory(fileIO, false) || !m_valid)
        {
            reason = "The local profile equal to the cloud copy did not load";
            LoadFromCurrentDirectory(fileIO, true);
            return eCloudAdopt::Failed;
        }
        Apply();
        return eCloudAdopt::Adopted;
    }
    if (hadLocal)
    {
        // Has to succeed before the replacement, which overwrites the only other copy on disk.
        if (!KeepAside(*fileIO, documents, m_fileName, localBytes, kReplacedPrefix))
        {
            reason = "The local profile could not be kept aside";
            return eCloudAdopt::Failed;
        }
        PruneDamagedCopies(*fileIO, documents, m_fileName, kReplacedPrefix);
    }

    const SFileIOResult written = ReplaceFileContent(*fileIO, current, GetFilePath("", kTempPrefix), documents, bytes);
    // A successful write is not enough: the profile must also load from the new file and be valid
    // before it is applied.
    if (written.code == 0 && LoadFromCurrentDirectory(fileIO, false) && m_valid)
    {
        Apply();
        return eCloudAdopt::Adopted;
    }
    reason = written.code != 0 ? "Error copying server file to local file" : "The adopted cloud copy did not load";
    // Before the rename the local file is untouched; after it, the local file goes back as it was. The profile
    // is loaded from it again either way.
    const bool renamed = written.code == 0 || written.code == kFileReplaceFolderNotSynced;
    if (renamed && hadLocal)
    {
        const SFileIOResult restored =
            ReplaceFileContent(*fileIO, current, GetFilePath("", kTempPrefix), documents, localBytes);
        if (restored.code != 0)
            QX_PRINT("The local profile %s was not put back: %s", current.c_str(), restored.message.c_str());
    }
    else if (renamed)
    {
        // There was no local file before, so undoing the replacement means deleting the new one.
        fileIO->FileDelete(current, documents);
    }
    LoadFromCurrentDirectory(fileIO, true);
    return eCloudAdopt::Failed;
}
