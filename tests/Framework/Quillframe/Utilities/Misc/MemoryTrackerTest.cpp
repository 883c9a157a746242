/*
 * Checks the byte totals CMemoryTracker keeps per kind of memory and the reports it sends. Texture
 * events change the total by the texture's m_memorySize, sound and music events by the size passed
 * in, and each total is also split into megabytes, kilobytes and bytes. NotifyListeners then hands
 * the RAM and texture figures to the output given to the constructor and to the added listener.
 */
#include "Utilities/Misc/MemoryTracker.h"

#include "Graphics/Management/Texture.h"
#include "Utilities/Misc/MemoryTrackerTTY.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Parts of one total in steps of 1024: the last two stay below 1024, and 123456789 becomes 117 *
// 1048576 + 755 * 1024 + 277.
struct Split
{
    uint32_t megabytes;
    uint32_t kilobytes;
    uint32_t bytes;
};

void ExpectSplit(const SMemoryFigure &figure, uint32_t total, Split split)
{
    EXPECT_EQ(figure.total, total);
    EXPECT_EQ(figure.megabytes, split.megabytes);
    EXPECT_EQ(figure.kilobytes, split.kilobytes);
    EXPECT_EQ(figure.bytes, split.bytes);
}

class RecordingListener : public IMemoryTrackerListener
{
public:
    void MemoryReport(const SMemoryFigure &ram, const SMemoryFigure &texture) override
    {
        reports.push_back({ram, texture});
    }
    std::vector<std::pair<SMemoryFigure, SMemoryFigure>> reports;
};

CTexture MakeTexture(uint32_t size)
{
    CTexture texture;
    texture.m_name = "tex";
    texture.m_memorySize = size;
    return texture;
}
}

TEST(MemoryTracker, TextureEventsSplitTheTotal)
{
    struct Case
    {
        uint32_t size;
        Split split;
    };
    const Case cases[] = {
        {1572864, {1, 512, 0}},
        {1025, {0, 1, 1}},
        // Above 16 MiB a float total loses its low bits; the split must stay exact.
        {16777216 + 1024 + 3, {16, 1, 3}},
        {123456789, {117, 755, 277}},
        {4294967295u, {4095, 1023, 1023}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.size);
        CMemoryTracker tracker;
        CTexture texture = MakeTexture(c.size);
        tracker.TextureEvent(eTextureLoaderEvent_Loaded, &texture);
        ExpectSplit(tracker.GetTextures(), c.size, c.split);
        // AlreadyLoaded must not count the size a second time, or the unload below would leave a
        // remainder.
        tracker.TextureEvent(eTextureLoaderEvent_AlreadyLoaded, &texture);
        ExpectSplit(tracker.GetTextures(), c.size, c.split);
        tracker.TextureEvent(eTextureLoaderEvent_Unloaded, &texture);
        ExpectSplit(tracker.GetTextures(), 0, {0, 0, 0});
    }
}

TEST(MemoryTracker, AudioEventsKeepSeparateTotals)
{
    CMemoryTracker tracker;
    // Event 0 adds the size and event 1 subtracts it.
    tracker.SoundMemoryEvent(0, 2048);
    tracker.MusicMemoryEvent(0, 1048576 + 5);
    tracker.SoundMemoryEvent(7, 99999); // other events only recompute the split
    ExpectSplit(tracker.GetSounds(), 2048, {0, 2, 0});
    ExpectSplit(tracker.GetMusic(), 1048581, {1, 0, 5});
    tracker.SoundMemoryEvent(1, 1024);
    ExpectSplit(tracker.GetSounds(), 1024, {0, 1, 0});
    // 1024 - 5000 would wrap to a huge value in an unsigned total, so the subtraction stops at
    // zero.
    tracker.SoundMemoryEvent(1, 5000); // never below zero
    ExpectSplit(tracker.GetSounds(), 0, {0, 0, 0});
    ExpectSplit(tracker.GetTextures(), 0, {0, 0, 0});
}

TEST(MemoryTracker, ReportGoesToOwnedOutputAndListeners)
{
    auto owned = std::make_unique<RecordingListener>();
    // Taken before the move, because owned is null afterwards; it stays valid for as long as the
    // tracker owns the listener.
    RecordingListener *output = owned.get();
    CMemoryTracker tracker(std::move(owned));
    RecordingListener extra;
    tracker.AddListener(&extra);
    CTexture texture = MakeTexture(3 * 1048576 + 7);
    tracker.TextureEvent(eTextureLoaderEvent_Loaded, &texture);
    tracker.NotifyListeners();
    ASSERT_EQ(output->reports.size(), 1u);
    ASSERT_EQ(extra.reports.size(), 1u);
    EXPECT_EQ(output->reports[0].first.total, 0u);
    EXPECT_EQ(output->reports[0].second.megabytes, 3u);

    SMemoryFigure ram;
    ram.Add(2 * 1048576 + 3 * 1024 + 4);
    EXPECT_EQ(CMemoryTrackerTTY::FormatReport(ram, extra.reports[0].second),
              "MemoryTracker: RAM (2MB 3KB 4B) TEX (3MB 0KB 7B)");
}
