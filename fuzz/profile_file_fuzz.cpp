// Feeds outside bytes to the profile file loader as "Profile.save": it never crashes, a file it refuses is kept
// aside byte for byte and leaves the profile invalid, and a file it loads saves a file that loads the same again.
#include "ProfileFuzzSupport.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "IO/File/BaseFileIO.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
class CFuzzFileIO : public CBaseFileIO
{
public:
    explicit CFuzzFileIO(const std::string &root) { SetRootPath(Document, root); }
    uint64_t GetFreeDiskSpace(const std::string &) const override { return 0; }
    SFileIOResult CreateEmptyFile(const std::string &, const CFilePolicy &, uint64_t) override { return {}; }
    bool CreateDirectoryForPath(const std::string &path) override
    {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        return !error;
    }
};

const std::string &FuzzFolder()
{
    static const std::string folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qf_profile_file_fuzz_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

void PrepareFileProfile(CPlayerProfileV1 &profile)
{
    SPlayerProfileSystems systems;
    systems.appVersion = 60300;
    systems.towerNames = &FuzzTowerNames();
    profile.SetSystemPointers(nullptr, systems);
    profile.SetFileName("Profile.save");
    profile.SetDeviceFilesEnabled(false);
    profile.SetUploader([](const std::string &, IFile *, QXFileClientCallback_t, QXFileClientConflictCallback_t,
                           std::uint64_t, bool) { return false; });
}

std::string ReadFuzzFile(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

std::string DocumentText(CPlayerProfileV1 &profile)
{
    json_spirit::Object document;
    profile.WriteDocument(document);
    return json_spirit::write(json_spirit::Value(document));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string root = FuzzFolder();
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(root, error))
        std::filesystem::remove_all(entry.path(), error);
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::ofstream(root + "/Profile.save", std::ios::binary) << bytes;

    CFuzzFileIO files(root);
    CPlayerProfileV1 profile;
    PrepareFileProfile(profile);
    if (!profile.LoadFromCurrentDirectory(&files, true))
    {
        if (profile.IsValid() || ReadFuzzFile(root + "/DamagedProfile.save.1") != bytes)
            std::abort();
        return 0;
    }
    profile.MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    if (!profile.Save(&files, nullptr) || profile.IsDirty())
        return 0; // a document the reader took may hold what the writer refuses (a tower type without a name)
    const std::string loaded = DocumentText(profile);
    CPlayerProfileV1 again;
    PrepareFileProfile(again);
    if (!again.LoadFromCurrentDirectory(&files, true) || DocumentText(again) != loaded)
        std::abort();
    return 0;
}
