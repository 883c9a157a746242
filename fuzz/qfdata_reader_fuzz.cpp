// QFDATA containers and plain documents on arbitrary bytes, the way saved
// files reach the engine: through the JSON wrapper (both value kinds) and
// through the archive files into a settings-like record.

#include "Serialization/ArchiveUtilities.h"
#include "Utilities/JSON/JSONWrapper.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct SSettings
{
    bool music = true;
    unsigned int throttle = 0;
    unsigned long long clock = 0;
    std::string name;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("Music", music) & oArchiveRef("AnalyticsThrottle", throttle) &
            oArchiveRef("SyncClock", clock) & oArchiveRef("Name", name);
    }
};

struct SProduct
{
    std::string p;

    template <class Archive>
    void serialize(Archive &archive, float)
    {
        archive & oArchiveRef("p", p);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    for (const bool encryptedOnly : {false, true})
    {
        CJSONWrapper wrapper(nullptr);
        wrapper.encryptedOnly = encryptedOnly;
        std::vector<std::uint8_t> buffer(data, data + size);
        json_spirit::mValue value;
        wrapper.ParseJSONData(buffer.data(), buffer.size(), value, true);

        buffer.assign(data, data + size);
        Json::Value jsonValue;
        wrapper.ParseJSONData(buffer.data(), buffer.size(), jsonValue, true);
    }

    const std::string text(reinterpret_cast<const char *>(data), size);
    SSettings settings;
    decrypt_and_deserialize(settings, text, true);
    std::vector<SProduct> queue;
    decrypt_and_deserialize(queue, text, true);
    return 0;
}
