// Feeds arbitrary text to the language reader as the English file, then asks
// for texts, fonts and formatted times, so whatever it kept is used.
#include "Loc/Loc.h"
#include "Platform/Desktop/DesktopFileIO.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
std::filesystem::path MakeAssetFolder()
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qf_language_file_fuzz";
    std::filesystem::create_directories(root / "Assets/Loc");
    std::ofstream(root / "Assets/Loc/Languages.xml") << "<Languages><L lang=\"en\" file=\"en\">English</L></Languages>";
    return root;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::filesystem::path root = MakeAssetFolder();
    static CDesktopFileIO fileIO("qf_language_file_fuzz", root.string());

    std::ofstream(root / "Assets/Loc/en.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    CLoc loc(&fileIO);
    loc.GetText("LOC_GENERIC_YES");
    loc.GetText(0u);
    loc.GetFontDefinitions();
    loc.FormatTime(3725);
    loc.FormatDurationUnit(90061, false);
    return 0;
}
