#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a video file that common players open: an AVI of JPEG frames (Motion-JPEG), one video stream at a fixed
// rate, with an index. The file grows under a temporary name (the final name + ".part") and is renamed to the
// final name only once it is complete and synced, so a crash never leaves a half file under the final name.
// Used from one thread at a time.
class CMotionJpegAviWriter
{
public:
    struct SLimits
    {
        int maxFrames = 0;      // 0: no limit
        uint64_t maxBytes = 0;  // the frame data, 0: no limit
    };

    // width x height: the video's size in pixels (each frame is scaled to it); framesPerSecond: the playing rate.
    CMotionJpegAviWriter(std::string finalPath, int width, int height, int framesPerSecond, SLimits limits);
    ~CMotionJpegAviWriter();
    CMotionJpegAviWriter(const CMotionJpegAviWriter &) = delete;
    CMotionJpegAviWriter &operator=(const CMotionJpegAviWriter &) = delete;

    // Creates the temporary file and writes the header. False (logged) when it cannot be made.
    bool Open();
    // Adds a frame of RGBA rows from the top, scaled to the video's size. False when the frame was not added:
    // not open, a limit reached (IsFull) or a write failed (the file is then abandoned).
    bool AddFrame(const uint8_t *rgba, int width, int height);
    // Completes the file: index, header counts, the comment (may be empty) as the file's comment, sync, rename to
    // the final name. False when no frame was written or anything failed; the temporary file is then removed and
    // no file is left under the final name.
    bool Finish(const std::string &comment);
    // Removes the temporary file; nothing is left.
    void Discard();

    int GetFrameCount() const { return static_cast<int>(m_index.size()); }
    uint64_t GetFrameBytes() const { return m_frameBytes; }
    bool IsFull() const;
    const std::string &GetFinalPath() const { return m_finalPath; }
    std::string GetTemporaryPath() const { return m_finalPath + ".part"; }

    // The size a frame of width x height is recorded at: the same, or scaled down to fit maxSide on its longer
    // side; both sides even and at least 2.
    static void FitSize(int width, int height, int maxSide, int &outWidth, int &outHeight);

private:
    struct SIndexEntry
    {
        uint32_t offset; // from the "movi" tag
        uint32_t size;
    };

    bool WriteAll(const void *data, size_t size);
    bool WriteAt(uint64_t position, uint32_t value);
    void CloseFile();

    std::string m_finalPath;
    int m_width;
    int m_height;
    int m_framesPerSecond;
    SLimits m_limits;
    int m_fd = -1;
    bool m_failed = false;
    uint64_t m_position = 0;
    uint64_t m_frameBytes = 0;
    std::vector<SIndexEntry> m_index;
    // Kept across frames: the scaled picture and the encoded frame.
    std::vector<uint8_t> m_scaled;
    std::vector<uint8_t> m_jpeg;
};
