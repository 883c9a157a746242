// The session token file reader on arbitrary bytes: read as the file itself (the container checks), and
// wrapped into a valid container (the login record reader behind the checksum).

#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"
#include "Networking/QXAPI/Impl/SessionActions/QXAction_OpenSessionUsingToken.h"
#include "Utilities/JSON/QFDataContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// 2026-12-17 12:00:00 UTC.
constexpr int64_t kFuzzNowMS = 1797508800000;

void Read(const std::string &bytes)
{
    BA_OpenSessionUsingToken reader(nullptr, [] { return kFuzzNowMS; });
    QXSessionBlackboard blackboard;
    reader.ReadTokenText(bytes, &blackboard);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    Read(bytes);
    Read(QFDataContainer::Wrap(bytes));
    return 0;
}
