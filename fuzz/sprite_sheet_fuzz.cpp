// Feeds arbitrary text to the sprite-sheet reader as a top-level sheet. A small
// asset folder (made once) holds an image and a nested sheet, so frames,
// animations and sub-files are registered too.
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Utilities/XML/Document.h"
#include "Utilities/XML/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
std::string MakeAssetFolder()
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qf_sprite_sheet_fuzz";
    std::filesystem::create_directories(root / "Assets/Textures/Low");
    // Only the existence of images matters to the registry.
    std::ofstream(root / "Assets/Textures/sheet.png") << "png";
    std::ofstream(root / "Assets/Textures/Low/sheet.png") << "png";
    std::ofstream(root / "Assets/Textures/Low/sheet.xml")
        << "<SpriteInformation><FrameInformation name=\"sheet\" type=\"png\" texw=\"64\" texh=\"64\">"
           "<Cell name=\"a\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/></FrameInformation>"
           "<SubXMLFile name=\"Assets/Textures/Low/sheet.xml\"/></SpriteInformation>";
    return root.string();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string root = MakeAssetFolder();
    static CDesktopFileIO fileIO("qf_sprite_sheet_fuzz", root);

    CTextureLoader loader(&fileIO);
    CTextureManager manager(&loader, &fileIO);
    ticpp::Document document;
    try
    {
        document.Parse(std::string(reinterpret_cast<const char *>(data), size));
    }
    catch (const ticpp::Exception &)
    {
        return 0;
    }
    std::string folder = "Assets/Textures/";
    manager.ParseSpriteXmlDoc(folder, document, size % 2 == 0);
    manager.GetSpriteInfoPtr("sheet", "a");
    return 0;
}
