// The purchase queue file on arbitrary bytes: a text either reads whole, within the limits, or changes nothing;
// what reads writes back to a text that reads the same.

#include "Game/Store/PurchaseQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::vector<SQueuedProductInfo> before = {{"kept", "", "", "t", ""}};
    std::vector<SQueuedProductInfo> read = before;
    if (!CPurchaseQueue::ParseText(text, read))
    {
        if (read != before)
            std::abort();
        return 0;
    }
    if (read.size() > CPurchaseQueue::kMaxElements)
        std::abort();
    std::string written;
    if (!CPurchaseQueue::SerializeText(read, written))
        std::abort();
    std::vector<SQueuedProductInfo> again;
    if (!CPurchaseQueue::ParseText(written, again) || again != read)
        std::abort();
    return 0;
}
