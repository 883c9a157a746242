/*
 * Records small generated pictures to AVI files in a temporary folder and parses the finished
 * files back with SAviReadBack, so the checks rest on the bytes on disk and not on the writer's
 * own account. A writer is opened, fed frames and then finished, and the video appears under its
 * final name only once Finish succeeds. The other tests cover the byte limit, the ways a recording
 * can end without a file, and the calculation of a video size with even sides.
 */
#include "Platform/Shared/MotionJpegAviWriter.h"

#include "Support/AviReadBack.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
// A picture with a gradient, so frames are not all one colour.
std::vector<uint8_t> Picture(int width, int height, int seed)
{
    // Four bytes a pixel. The sides are widened to size_t before multiplying, so the product is
    // not computed in int.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t *p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            // The seed shifts red and sets blue, so successive frames of one video differ. The
            // casts wrap at 256.
            p[0] = static_cast<uint8_t>(x + seed);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = static_cast<uint8_t>(seed * 40);
            p[3] = 255;
        }
    return rgba;
}
} // namespace

TEST(MotionJpegAviWriter, WrittenFilesReadBackAsAvisWithTheirFrames)
{
    struct Case
    {
        int frames;
        int sourceWidth, sourceHeight; // the frames handed in
        int width, height;             // the video's
        int maxFrames;
        int expectedFrames;
    };
    const Case cases[] = {
        {1, 64, 48, 64, 48, 0, 1},      // one frame
        {5, 64, 48, 64, 48, 0, 5},      // several
        {3, 128, 96, 64, 48, 0, 3},     // scaled down
        {2, 33, 17, 34, 18, 0, 2},      // odd source, scaled up to even
        {6, 32, 32, 32, 32, 4, 4},      // the frame limit keeps the first ones
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.frames << " frames of " << c.sourceWidth << "x" << c.sourceHeight);
        CTempFolder folder;
        const std::string path = folder / "video.avi";
        // The braces hold the frame limit and then the byte limit, and zero means no limit. The 12
        // is the frame rate read back below.
        CMotionJpegAviWriter writer(path, c.width, c.height, 12, {c.maxFrames, 0});
        ASSERT_TRUE(writer.Open());
        // The return value is ignored because the last case offers six frames to a writer that
        // takes four, so two refusals are expected.
        for (int i = 0; i < c.frames; ++i)
            writer.AddFrame(Picture(c.sourceWidth, c.sourceHeight, i).data(), c.sourceWidth, c.sourceHeight);
        EXPECT_EQ(writer.GetFrameCount(), c.expectedFrames);
        // Without a frame limit the writer must not report itself full, however many frames it
        // took.
        EXPECT_EQ(writer.IsFull(), c.maxFrames > 0 && c.expectedFrames >= c.maxFrames);
        // Until it is complete only the temporary name exists.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(std::filesystem::exists(writer.GetTemporaryPath()));
        ASSERT_TRUE(writer.Finish("battletime=42;map=Farm"));
        EXPECT_FALSE(std::filesystem::exists(writer.GetTemporaryPath()));

        const SAviReadBack avi = SAviReadBack::Read(path);
        ASSERT_TRUE(avi.valid) << avi.error;
        EXPECT_EQ(avi.frames, c.expectedFrames);
        EXPECT_EQ(avi.indexEntries, c.expectedFrames);
        // An AVI states its length in the main header and again in the stream header, besides the
        // frame chunks and the index. A player may rely on any of these, so all four counts must
        // agree.
        EXPECT_EQ(avi.totalFrames, static_cast<uint32_t>(c.expectedFrames));
        EXPECT_EQ(avi.streamLength, static_cast<uint32_t>(c.expectedFrames));
        EXPECT_EQ(avi.width, static_cast<uint32_t>(c.width));
        EXPECT_EQ(avi.height, static_cast<uint32_t>(c.height));
        EXPECT_EQ(avi.rate, 12u);
        EXPECT_TRUE(avi.framesAreJpegs);
        EXPECT_EQ(avi.comment, "battletime=42;map=Farm");
    }
}

TEST(MotionJpegAviWriter, ByteLimitStopsAddingFrames)
{
    CTempFolder folder;
    // A limit of one byte is passed by any frame. The first frame is still taken whole, and the
    // limit only stops the ones after it, so the video ends up with one frame.
    CMotionJpegAviWriter writer(folder / "video.avi", 64, 64, 12, {0, 1});
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.AddFrame(Picture(64, 64, 0).data(), 64, 64));
    EXPECT_TRUE(writer.IsFull());
    EXPECT_FALSE(writer.AddFrame(Picture(64, 64, 1).data(), 64, 64));
    ASSERT_TRUE(writer.Finish(""));
    const SAviReadBack avi = SAviReadBack::Read(folder / "video.avi");
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(avi.frames, 1);
    EXPECT_TRUE(avi.comment.empty());
}

TEST(MotionJpegAviWriter, FailuresLeaveNoFile)
{
    CTempFolder folder;
    {
        SCOPED_TRACE("no frame");
        CMotionJpegAviWriter writer(folder / "empty.avi", 32, 32, 12, {});
        ASSERT_TRUE(writer.Open());
        // A video without frames is not worth keeping: Finish reports failure and removes the
        // temporary file that Open created.
        EXPECT_FALSE(writer.Finish("x"));
        EXPECT_FALSE(std::filesystem::exists(folder / "empty.avi"));
        EXPECT_FALSE(std::filesystem::exists(writer.GetTemporaryPath()));
    }
    {
        SCOPED_TRACE("folder missing");
        CMotionJpegAviWriter writer(folder / "missing/video.avi", 32, 32, 12, {});
        // The writer does not create missing folders. After a failed Open the later calls just
        // return false, so a caller may go on without checking.
        EXPECT_FALSE(writer.Open());
        EXPECT_FALSE(writer.AddFrame(Picture(32, 32, 0).data(), 32, 32));
        EXPECT_FALSE(writer.Finish(""));
        EXPECT_FALSE(std::filesystem::exists(folder / "missing/video.avi"));
    }
    {
        SCOPED_TRACE("abandoned");
        CMotionJpegAviWriter writer(folder / "dropped.avi", 32, 32, 12, {});
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.AddFrame(Picture(32, 32, 0).data(), 32, 32));
        writer.Discard();
        EXPECT_FALSE(std::filesystem::exists(writer.GetTemporaryPath()));
        // Discard is final: a later Finish must not bring the video back.
        EXPECT_FALSE(writer.Finish(""));
        EXPECT_FALSE(std::filesystem::exists(folder / "dropped.avi"));
    }
    {
        SCOPED_TRACE("destroyed unfinished, as a crash mid-recording leaves it");
        {
            // The inner scope runs the destructor before the check below, with neither Finish nor
            // Discard called.
            CMotionJpegAviWriter writer(folder / "cut.avi", 32, 32, 12, {});
            ASSERT_TRUE(writer.Open());
            ASSERT_TRUE(writer.AddFrame(Picture(32, 32, 0).data(), 32, 32));
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "cut.avi"));
    }
    // All the blocks share this folder, so one stray file from any of them fails here. It also
    // covers the temporary file of the destroyed writer, which can no longer be asked for its
    // path.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(MotionJpegAviWriter, FitSizeScalesTheLongerSideDownToEvenSides)
{
    struct Case
    {
        int width, height, maxSide, expectedWidth, expectedHeight;
    };
    // Sizes within the limit are not enlarged, only made even: 321x241 becomes 320x240. A side
    // never falls below 2, as 1x1 shows. For 3000x10 the short side is 10 * 640 / 3000 = 2.13,
    // which gives 2.
    const Case cases[] = {
        {1280, 720, 640, 640, 360}, {720, 1280, 640, 360, 640}, {640, 480, 640, 640, 480},
        {321, 241, 640, 320, 240},  {2048, 1536, 640, 640, 480}, {1, 1, 640, 2, 2},
        {3000, 10, 640, 640, 2},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        int width = 0, height = 0;
        CMotionJpegAviWriter::FitSize(c.width, c.height, c.maxSide, width, height);
        EXPECT_EQ(width, c.expectedWidth);
        EXPECT_EQ(height, c.expectedHeight);
    }
}
