// The leaderboard module's cached file as the device holds it: the input (after a first byte that picks a top-
// scores or a bandings file) is written as the downloaded copy and read back through the download's completion.
// The read must load or refuse without fault; a loaded file is there to look up, a refused one leaves none behind.
#include "ProfileFuzzSupport.h"
#include "Networking/QXAPI/Modules/QXModuleLeaderboard.h"
#include "Networking/QXAPI/QXFileClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr const char *kFuzzFolder = "leaderboards";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string root = MakeProfileFuzzFolder("qf_leaderboard_fuzz");
    static CProfileFuzzFileIO fileIO(root, root);
    static QXFileClient files;
    static const bool ready = files.Init(&fileIO, nullptr);
    if (!ready || size == 0)
        return 0;
    const bool bandings = (data[0] & 1) != 0;
    const eLeaderboardFileKind kind = bandings ? eLFK_BANDINGS : eLFK_TOP_SCORES;
    const std::string id = "board";
    const std::string fileName = QXModuleLeaderboard::GetFileName(kind, id);
    {
        std::filesystem::create_directories(root + "/" + kFuzzFolder);
        std::ofstream out(root + "/" + kFuzzFolder + "/" + fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    QXModuleLeaderboard module(nullptr, &files);
    module.FileDownloadCallback(true, kFuzzFolder, fileName, nullptr);
    const bool loaded = module.GetLeaderboardFileStatus(kind, id) == eLFS_LOADED;
    if (loaded != (module.GetLeaderboardFile(kind, id) != nullptr))
        std::abort();
    if (bandings && loaded != (module.GetLeaderboardBandings(id) != nullptr))
        std::abort();
    return 0;
}
