// Arbitrary bytes as an INI settings file.
#include "Utilities/Compression/UnzippedFile.h"
#include "Utilities/Config/ConfigRegistry.h"
#include "Utilities/Config/IniConfigReader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// The registry owns the reader, which owns the file and its bytes, so one input lives until the
// registry goes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto bytes = std::make_unique<uint8_t[]>(size + 4);
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size)
        std::memcpy(bytes.get(), data, size);
    // These four zero bytes follow the input but are not counted in the size given to the file.
    std::memset(bytes.get() + size, 0, 4);
    CConfigRegistry registry;
    registry.AddReader(std::make_unique<CIniConfigReader>(
        std::make_unique<CUnzippedFile>(std::move(bytes), static_cast<int32_t>(size), "config.ini")));

    // Names with no dot, one and two, then a lone dot and an empty name.
    const char *keys[] = {"iphoneos.widescreenThreshold", "default.widescreenThreshold", "a", "a.b", "a.b.c", ".", ""};
    for (const char *key : keys)
    {
        int32_t i = 0;
        float f = 0;
        std::string s;
        registry.GetInt(i, key);
        registry.GetFloat(f, key);
        registry.GetString(s, key);
    }
    return 0;
}
