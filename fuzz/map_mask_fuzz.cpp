// Feeds arbitrary bytes as a ".mask" file: the reader either refuses them with the mask unchanged, or fills a
// grid of the stated size that writes back and reads again to the same cells, and answers queries anywhere.
#include "Game/Match/Maps/Masks/MapMask.h"
#include "Game/Match/Maps/Masks/MapMaskHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CMapMask mask;
    mask.InitialiseMask(3, 1);
    mask.SetCell(2, 0, 5);
    if (!CMapMaskHelper::Decode(data, size, mask))
    {
        Check(mask.GetWidth() == 3 && mask.GetCell(2, 0) == 5);
        return 0;
    }
    Check(mask.GetByteCount() == (static_cast<std::uint64_t>(mask.GetWidth()) * mask.GetHeight() + 1) / 2);

    const std::vector<std::uint8_t> written = CMapMaskHelper::Encode(mask);
    CMapMask again;
    Check(CMapMaskHelper::Decode(written.data(), written.size(), again));
    Check(again.GetByteCount() == mask.GetByteCount());
    Check(std::memcmp(again.GetCells(), mask.GetCells(), mask.GetByteCount()) == 0);

    const float width = static_cast<float>(mask.GetWidth());
    const float height = static_cast<float>(mask.GetHeight());
    const float rects[][4] = {{0.0f, width - 1.0f, 0.0f, height - 1.0f}, {-1.0f, 2.0f, 0.0f, 2.0f}, {0.0f, width, 0.0f, 1.0f}};
    for (const auto &rect : rects)
    {
        mask.HasAnyFlagInRect(rect, CMapMask::kBlockTower);
        mask.HasFlagInEveryCellOfRect(rect, CMapMask::kWater);
    }
    mask.HasAnyFlagInCircle(CVec2(width / 2.0f, height / 2.0f), 3.0f, CMapMask::kPathTower);
    mask.HasFlagInEveryCellOfCircle(CVec2(width - 1.0f, height - 1.0f), 1.5f, CMapMask::kWater);
    return 0;
}
