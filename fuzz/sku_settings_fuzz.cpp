// The SKU settings client's readers of downloaded bytes: the signed build map (also in a QFDATA container) and
// the settings file checked by its digest. Both must read or refuse cleanly; a refused reading changes nothing.

#include "Networking/QXAPI/Impl/QXSKUSettingsImpl.h"
#include "Utilities/Checksum/Digest.h"
#include "Utilities/JSON/QFDataContainer.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Made up for the fuzzer.
const std::string kFuzzSecret = "0F1E2D3C4B5A6978";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> builds = {"1.0.0", "Default", ""};

    std::string build = "kept";
    std::string branch = "kept";
    if (!ParseSKUBuildMap(text, kFuzzSecret, builds, build, branch) && (build != "kept" || branch != "kept"))
        std::abort();
    // The text as the data of a correctly signed envelope reaches the map reader itself.
    json_spirit::mObject envelope;
    envelope["data"] = text;
    envelope["error"] = json_spirit::mValue();
    envelope["sig"] = HmacSha1Hex(kFuzzSecret, text, 64);
    ParseSKUBuildMap(json_spirit::write(json_spirit::mValue(envelope)), kFuzzSecret, builds, build, branch);

    json_spirit::mObject target;
    target["kept"] = 1;
    const std::string container = QFDataContainer::Wrap(text);
    if (!ParseSKUSettings(container, SaltedFileDigest(container), target) && target.count("kept") != 1)
        std::abort();
    ParseSKUSettings(text, SaltedFileDigest(text), target);
    return 0;
}
