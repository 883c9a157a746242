// The cross-promotion reader's readers of downloaded documents: the promotions document and one application's
// promotion document. Missing or mistyped members raise the property reader's exception and nothing else; the
// queue never grows past three ids and every asset handed over carries both required tags.

#include "Networking/QXAPI/QXCrossPromo.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kFuzzAppID = 2;
constexpr uint64_t kFuzzNowMS = 1700000000000;

bool Tagged(const std::vector<std::string> &tags, const std::string &tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    json_spirit::mValue value;
    try
    {
        json_spirit::read_or_throw(std::string(reinterpret_cast<const char *>(data), size), value);
    }
    catch (const std::exception &)
    {
        return 0;
    }
    if (value.type() != json_spirit::obj_type)
        return 0;
    const json_spirit::mObject &document = value.get_obj();

    std::vector<uint32_t> queue;
    try
    {
        ReadPromotionQueue(document, kFuzzAppID, kFuzzNowMS, queue);
    }
    catch (const JSON_PropertyException &)
    {
    }
    if (queue.size() > 3 || std::count(queue.begin(), queue.end(), static_cast<uint32_t>(kFuzzAppID)) != 0)
        std::abort();

    try
    {
        ReadPromoLink(document, "iphoneos");
    }
    catch (const JSON_PropertyException &)
    {
    }
    try
    {
        ReadPromoAssets(document, "iphoneos", kFuzzAppID, [](const SQXPromoAsset &asset) {
            if (!Tagged(asset.tags, "iphoneos") || !Tagged(asset.tags, "appid-2"))
                std::abort();
            ReplaceResToken(asset.url, 4);
        });
    }
    catch (const JSON_PropertyException &)
    {
    }
    return 0;
}
