// Feeds outside bytes to the cloud-copy adoption as the copy the file client fetched: it never crashes, a copy it
// does not adopt leaves the local profile file byte for byte as it was, and an adopted copy is the local file now
// and loads again into a valid profile.
#include "ProfileFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr const char *kCloudFuzzUser = "fuzzuser";
constexpr const char *kCloudFuzzSave = "Profile.save";

const std::string &CloudFuzzFolder()
{
    static const std::string folder = MakeProfileFuzzFolder("qf_profile_cloud_fuzz");
    return folder;
}

// The local profile every run starts from: a fresh profile of the signed-in user, saved once.
const std::string &LocalProfileBytes(CProfileFuzzFileIO &files, const std::string &localPath)
{
    static const std::string bytes = [&]
    {
        CPlayerProfileV1 profile;
        PrepareProfileForFuzz(profile, kCloudFuzzUser);
        profile.SetCloudHasNoCopy(kCloudFuzzUser);
        profile.LoadFromCurrentDirectory(&files, true);
        profile.MarkDirty();
        CPlayerProfileV1::ForgetLastSaveSecond();
        if (!profile.Save(&files, nullptr))
            std::abort();
        std::string saved = ReadProfileFuzzFile(localPath);
        if (saved.empty())
            std::abort();
        return saved;
    }();
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string root = CloudFuzzFolder();
    ClearProfileFuzzFolder(root);
    std::error_code error;
    const std::string userFolder = root + "/doc/" + kCloudFuzzUser;
    const std::string localPath = userFolder + "/" + kCloudFuzzSave;
    std::filesystem::create_directories(userFolder, error);
    std::filesystem::create_directories(root + "/cache/files", error);

    CProfileFuzzFileIO files(root + "/doc", root + "/cache");
    const std::string local = LocalProfileBytes(files, localPath);
    std::ofstream(localPath, std::ios::binary) << local;
    const std::string copy(reinterpret_cast<const char *>(data), size);
    std::ofstream(root + "/cache/files/" + kCloudFuzzSave, std::ios::binary) << copy;

    CPlayerProfileV1 profile;
    PrepareProfileForFuzz(profile, kCloudFuzzUser);
    if (!profile.LoadFromCurrentDirectory(&files, true))
        std::abort();
    std::string reason;
    const CPlayerProfileV1::eCloudAdopt result =
        profile.AdoptCloudCopy(&files, std::string("files/") + kCloudFuzzSave, reason);
    if (result != CPlayerProfileV1::eCloudAdopt::Adopted)
    {
        if (ReadProfileFuzzFile(localPath) != local || reason.empty())
            std::abort();
        return 0;
    }
    if (!profile.IsValid() || ReadProfileFuzzFile(localPath) != copy)
        std::abort();
    CPlayerProfileV1 again;
    PrepareProfileForFuzz(again, kCloudFuzzUser);
    if (!again.LoadFromCurrentDirectory(&files, true))
        std::abort();
    return 0;
}
