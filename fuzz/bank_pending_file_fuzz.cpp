// The bank's file of changes not yet confirmed, on arbitrary bytes, as a restart reads it: a damaged file is
// kept aside, never lost; what reads stays within the limits, every change has a valid id, and a second start
// on what the first one left reads the same changes and grants.
#include "ProfileFuzzSupport.h"
#include "Game/Definitions/Data/BankData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr const char *kPendingFile = "bank_pending.json";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string root = MakeProfileFuzzFolder("qf_bank_pending_fuzz");
    static CProfileFuzzFileIO fileIO(root);
    ClearProfileFuzzFolder(root);
    {
        std::ofstream out(root + "/" + kPendingFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    CBankData first(false);
    first.SetPendingFile(&fileIO, kPendingFile);
    // Past the limit only changes that carry a grant are kept.
    const bool over = first.GetPendingUpdates().size() > CBankData::kMaxPendingUpdates;
    for (const CBankData::SUpdate &update : first.GetPendingUpdates())
    {
        if (!CBankData::IsValidChangeId(update.changeId) || update.currency.empty() || (over && update.grant == 0))
            std::abort();
    }
    for (const CBankData::SGrant &grant : first.GetConfirmedGrants())
    {
        if (!CBankData::IsValidChangeId(grant.changeId) || grant.amount <= 0)
            std::abort();
    }
    // Nothing the player had is deleted: the file is still there, or kept aside.
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(root))
        files += entry.path().filename().string().rfind(kPendingFile, 0) == 0 ? 1 : 0;
    if (files == 0)
        std::abort();
    // The bank writes its file on a thread of its own, and a grant given an id waits for that write: once it is
    // done (and the grant counted as recorded), what the second reads is what the first holds.
    first.FinishSaving();
    first.Update();
    if (!std::filesystem::exists(root + "/" + kPendingFile))
        return 0;
    CBankData second(false);
    second.SetPendingFile(&fileIO, kPendingFile);
    if (second.GetPendingUpdates() != first.GetPendingUpdates() ||
        second.GetConfirmedGrants() != first.GetConfirmedGrants())
        std::abort();
    return 0;
}
