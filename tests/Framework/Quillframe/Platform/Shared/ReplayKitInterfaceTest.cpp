/*
 * Takes the recorder through whole recordings in a temporary folder and reads the resulting videos
 * back from disk. A recorder needs a folder before it can start; it then takes frames unless
 * paused, and stopping turns them into a finished video that is flagged as new. The tests also
 * cover what a new recording forgets, when the share popup may open, and what is left on disk when
 * no frame came or the recorder is destroyed midway.
 */
#include "Platform/Shared/ReplayKitInterface.h"

#include "Support/AviReadBack.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
std::vector<uint8_t> Grey(int width, int height)
{
    return std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 128);
}

int FilesIn(const std::filesystem::path &folder)
{
    // The error_code overloads do not throw, so a folder that does not exist counts as holding no
    // files.
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error))
        ++count;
    return count;
}
} // namespace

TEST(ReplayKitInterface, UnavailableWithoutAFolder)
{
    CReplayKitInterface recorder;
    EXPECT_EQ(recorder.IsAvailable(), 0);
    // Starting without a folder is ignored quietly; the caller learns of it only by asking
    // IsRecording.
    recorder.StartRecording();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(recorder.WantsFrame());
}

TEST(ReplayKitInterface, RecordingWritesAVideoAndMarksItNew)
{
    CTempFolder folder;
    CReplayKitInterface recorder;
    // The test does not create this subfolder, so the recorder has to do it before a video can be
    // written.
    recorder.SetFolder(folder / "Recordings");
    ASSERT_EQ(recorder.IsAvailable(), 1);
    // Resetting also starts a recording, without a separate StartRecording.
    recorder.ResetRecording();
    ASSERT_TRUE(recorder.IsRecording());
    EXPECT_FALSE(recorder.IsRecordingPaused());
    // Set in the order map, battletime, but written to the video sorted by key, as the comment
    // read back below shows.
    recorder.SetMetadata("map", "Farm");
    recorder.SetMetadata("battletime", "95");
    EXPECT_TRUE(recorder.WantsFrame());

    const std::vector<uint8_t> frame = Grey(1280, 720);
    recorder.AddFrame(frame.data(), 1280, 720);
    recorder.PauseRecording();
    EXPECT_TRUE(recorder.IsRecording());
    EXPECT_TRUE(recorder.IsRecordingPaused());
    EXPECT_FALSE(recorder.WantsFrame());
    recorder.AddFrame(frame.data(), 1280, 720); // dropped while paused
    recorder.ResumeRecording();
    EXPECT_FALSE(recorder.IsRecordingPaused());
    recorder.AddFrame(frame.data(), 1280, 720);
    // Three frames were handed in and the one sent during the pause was dropped.
    EXPECT_EQ(recorder.GetFramesTaken(), 2);
    EXPECT_FALSE(recorder.HasNewRecording());

    recorder.StopRecording();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(recorder.WantsFrame());
    ASSERT_TRUE(recorder.HasRecording());
    EXPECT_TRUE(recorder.HasNewRecording());
    const std::string path = recorder.GetRecordingPath();
    EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.Path() / "Recordings");
    EXPECT_EQ(std::filesystem::path(path).extension(), ".avi");
    const SAviReadBack avi = SAviReadBack::Read(path);
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(avi.frames, 2);
    // The longer side is limited to 640, so 1280x720 becomes 640 by 720 * 640 / 1280 = 360.
    EXPECT_EQ(avi.width, 640u);
    EXPECT_EQ(avi.height, 360u);
    EXPECT_EQ(avi.rate, static_cast<uint32_t>(CReplayKitInterface::kFramesPerSecond));
    EXPECT_EQ(avi.comment, "battletime=95;map=Farm");
    // Exactly one file: the temporary one must be gone once the video is complete.
    EXPECT_EQ(FilesIn(folder.Path() / "Recordings"), 1);

    recorder.ClearNewRecording();
    // Clearing the flag only marks the video as seen; the recording itself stays available.
    EXPECT_FALSE(recorder.HasNewRecording());
    EXPECT_TRUE(recorder.HasRecording());

    // A new recording forgets the earlier one (its file stays) and starts at once.
    recorder.ResetRecording();
    EXPECT_TRUE(recorder.IsRecording());
    EXPECT_FALSE(recorder.HasRecording());
    EXPECT_TRUE(recorder.GetMetadataText().empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    recorder.AddFrame(frame.data(), 1280, 720);
    recorder.StopRecording();
    EXPECT_TRUE(recorder.HasNewRecording());
    // The second recording follows within moments and must still get its own name, or it would
    // overwrite the first.
    EXPECT_NE(recorder.GetRecordingPath(), path);
    EXPECT_EQ(FilesIn(folder.Path() / "Recordings"), 2);
}

TEST(ReplayKitInterface, TheSharePopupOpensOnlyForAFinishedVideo)
{
    CTempFolder folder;
    CReplayKitInterface recorder;
    recorder.SetFolder(folder.Path().string());
    int opened = 0;
    recorder.SetSharePopupOpener([&opened] { ++opened; });
    // Nothing has been recorded yet, so the opener must not be called.
    recorder.ShowSharePopup();
    EXPECT_EQ(opened, 0);
    recorder.StartRecording();
    const std::vector<uint8_t> frame = Grey(32, 32);
    recorder.AddFrame(frame.data(), 32, 32);
    recorder.ShowSharePopup();
    EXPECT_EQ(opened, 0) << "still recording";
    recorder.StopRecording();
    recorder.ShowSharePopup();
    EXPECT_EQ(opened, 1);
}

TEST(ReplayKitInterface, ARecordingWithoutFramesLeavesNothing)
{
    CTempFolder folder;
    CReplayKitInterface recorder;
    recorder.SetFolder(folder / "Recordings");
    recorder.StartRecording();
    ASSERT_TRUE(recorder.IsRecording());
    // Stopping without a frame ends the recording normally but yields no video, so the path stays
    // empty and no file remains.
    recorder.StopRecording();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(recorder.HasRecording());
    EXPECT_FALSE(recorder.HasNewRecording());
    EXPECT_TRUE(recorder.GetRecordingPath().empty());
    EXPECT_EQ(FilesIn(folder.Path() / "Recordings"), 0);
}

TEST(ReplayKitInterface, DestroyedWhileRecordingCompletesTheVideo)
{
    CTempFolder folder;
    {
        CReplayKitInterface recorder;
        recorder.SetFolder(folder.Path().string());
        recorder.StartRecording();
        const std::vector<uint8_t> frame = Grey(64, 64);
        recorder.AddFrame(frame.data(), 64, 64);
    }
    // The recorder is gone and cannot be asked for the path, so the folder is searched. A writer
    // destroyed unfinished leaves no video, so the recorder has to finish it in its own
    // destructor. A leftover temporary file would raise the count above one.
    int videos = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder.Path()))
    {
        EXPECT_EQ(entry.path().extension(), ".avi");
        EXPECT_TRUE(SAviReadBack::Read(entry.path().string()).valid);
        ++videos;
    }
    EXPECT_EQ(videos, 1);
}
