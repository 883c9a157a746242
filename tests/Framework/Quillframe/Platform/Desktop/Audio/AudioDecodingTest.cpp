/*
 * Checks the decoder on waves built in memory, on damaged copies of one, and on the project's Ogg
 * music read from the source tree.
 */
#include "Platform/Desktop/Audio/AudioDecoding.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

TEST(AudioDecodingTest, WaveSamplesComeBackExactly)
{
    // Includes both ends of the 16-bit range, where scaling or clamping would show; eight samples
    // in stereo make four frames.
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    SPcmAudio pcm;
    ASSERT_TRUE(AudioDecoding::Decode(AudioTest::MakeWave(samples, 2, 44100), pcm));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.frequency, 44100);
    EXPECT_EQ(pcm.samples, samples);
}

TEST(AudioDecodingTest, DamagedWavesAreRefused)
{
    const std::string good = AudioTest::MakeWave({1, 2, 3, 4}, 1, 22050);
    struct Case
    {
        const char *what;
        std::string bytes;
    };
    // The edits use offsets in MakeWave's 44-byte header: bits per sample at 34, channels at 22,
    // size of the format chunk at 16. The last becomes 65535 in a 52-byte file.
    std::string wrongBits = good;
    wrongBits[34] = 24;
    std::string threeChannels = good;
    threeChannels[22] = 3;
    std::string hugeChunk = good;
    hugeChunk[16] = '\xFF';
    hugeChunk[17] = '\xFF';
    const Case cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 12)},
        {"data cut short", good.substr(0, good.size() - 3)},
        {"24-bit", wrongBits},
        {"three channels", threeChannels},
        {"chunk larger than the file", hugeChunk},
        {"not audio", "hello, this is not a sound file"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SPcmAudio pcm;
        EXPECT_FALSE(AudioDecoding::Decode(c.bytes, pcm));
    }
}

TEST(AudioDecodingTest, ProjectMusicDecodesAsOggVorbis)
{
    std::ifstream in(std::string(QF_SOURCE_DIR) + "/Assets/Audio/musicMain.ogg", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SPcmAudio pcm;
    ASSERT_TRUE(AudioDecoding::Decode(bytes, pcm));
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.frequency, 22050);
    // A loop of several seconds that is not silent.
    EXPECT_GT(pcm.samples.size(), 22050u * 5u);
    EXPECT_GT(AudioTest::PeakOf(pcm.samples), 3000);

    // A truncated Ogg file is refused or decodes to less, but never crashes.
    SPcmAudio cut;
    // Either outcome is accepted, so the length is compared only if decoding succeeds.
    if (AudioDecoding::Decode(bytes.substr(0, bytes.size() / 3), cut))
    {
        EXPECT_LT(cut.samples.size(), pcm.samples.size());
    }
}
