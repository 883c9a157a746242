// Feeds arbitrary text to the stage reader as a stage file, then builds and
// plays a compound sprite from whatever it accepted. The asset folder (made
// once) holds a nested stage; the input itself is "Assets/JSON/input.json", so
// it can include itself or the nested file.
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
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
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qf_stage_file_fuzz";
    std::filesystem::create_directories(root / "Assets/JSON");
    std::ofstream(root / "Assets/JSON/nested.json")
        << R"({"stageOptions": {"Version": 1, "StageLength": 1.0},
              "actors": [{"type": 1, "uid": 1, "sprite": "a", "Position": [0, 0], "Scale": [1, 1],
                          "Alignment": [0, 0]}],
              "timelines": [{"spriteuid": 1, "stage": [{"Time": 0, "Angle": 0}, {"Time": 1, "Angle": 90}]}],
              "events": [{"Time": 0.5, "Key": "TimedEvent", "String": "half"}]})";
    return root;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::filesystem::path root = MakeAssetFolder();
    static CDesktopFileIO fileIO("qf_stage_file_fuzz", root.string());
    std::ofstream(root / "Assets/JSON/input.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));

    CTextureLoader loader(&fileIO);
    CTextureManager textures(&loader, &fileIO);
    SCompoundSprite *definition = textures.LoadCompound("Assets/JSON/", "input.json", size % 2 == 0);
    if (definition == nullptr)
        return 0;
    CCompoundSprite sprite(CVec2(), definition, nullptr);
    if (CAnimationSystem *animation = sprite.GetAnimation())
    {
        animation->Loop(true);
        for (int i = 0; i < 4; ++i)
            sprite.Process(0.3f);
    }
    sprite.ComputeBounds(true);
    return 0;
}
