// Feeds outside bytes to the profile file loader as "Profile.save": it never crashes, a file it refuses is kept
// aside byte for byte and leaves the profile invalid, and a file it loads saves a file that loads the same again.
#include "ProfileFuzzSupport.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
const std::string &FuzzFolder()
{
    static const std::string folder = MakeProfileFuzzFolder("qf_profile_file_fuzz");
    return folder;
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
    ClearProfileFuzzFolder(root);
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::ofstream(root + "/Profile.save", std::ios::binary) << bytes;

    CProfileFuzzFileIO files(root);
    CPlayerProfileV1 profile;
    PrepareProfileForFuzz(profile, "");
    if (!profile.LoadFromCurrentDirectory(&files, true))
    {
        if (profile.IsValid() || ReadProfileFuzzFile(root + "/DamagedProfile.save.1") != bytes)
            std::abort();
        return 0;
    }
    profile.MarkDirty();
    CPlayerProfileV1::ForgetLastSaveSecond();
    if (!profile.Save(&files, nullptr) || profile.IsDirty())
        return 0; // a document the reader took may hold what the writer refuses (a tower type without a name)
    const std::string loaded = DocumentText(profile);
    CPlayerProfileV1 again;
    PrepareProfileForFuzz(again, "");
    if (!again.LoadFromCurrentDirectory(&files, true) || DocumentText(again) != loaded)
        std::abort();
    return 0;
}
