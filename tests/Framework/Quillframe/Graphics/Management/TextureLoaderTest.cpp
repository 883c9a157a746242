/*
 * Drives CTextureLoader through its queue: a background thread decodes the head texture, then
 * waits until Process hands it over and tells the listeners. Tests that use QueueTexture start
 * that thread and poll with WaitFor, while those that use AddToQueue with LoadTextureNow or
 * Process work on the test's own thread. Listeners write events down as strings, which the tests
 * compare as whole lists to pin down order and count. The later tests cover banded decoding, where
 * one image is handed over in several pieces. The loader is given raw pointers, so textures,
 * listeners and the file object belong to the tests.
 */
#include "Graphics/Management/TextureLoader.h"

#include "Graphics/Management/Texture.h"
#include "Platform/Shared/Core.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace texture_test;

namespace
{
using namespace std::chrono_literals;

// Records "event name" and the thread id the idle event came from.
class CRecordingListener : public ITextureLoaderListener
{
public:
    // Runs on the test's thread for events sent by Process and on the loader's thread for the idle
    // event, hence the lock. Events are recorded by their enum number, so renumbering the enum
    // breaks the expected strings. Idle carries no texture and is written as "3 -".
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::to_string(event) + " " + (texture ? texture->m_name : std::string("-")));
        if (event == eTextureLoaderEvent_Idle)
            m_idleThreadID = CCore::GetThreadID();
    }
    // Returns a copy made under the lock, so a test can compare it while the loader's thread is
    // still adding events.
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    int IdleThreadID() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_idleThreadID;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    int m_idleThreadID = -1;
};

// Polls every millisecond and gives up after 10 seconds, so a stuck loader fails the test instead
// of hanging it. The condition runs at least once and may have side effects; some callers run
// Process inside it.
template <class Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::unique_ptr<CTexture> Image(const std::string &name, const std::string &file, bool premultiply = false)
{
    return std::make_unique<CTexture>(name, "Assets/Images/" + file, eTextureType_PNG, eTextureSize_None, premultiply,
                                      nullptr);
}

class TextureLoaderTest : public ::testing::Test
{
protected:
    TextureLoaderTest() : fileIO(MakeFileIO()), loader(std::make_unique<CTextureLoader>(fileIO.get()))
    {
        loader->AddListener(&listener);
    }

    // Members are destroyed in reverse order, so the loader goes first, while the listener and the
    // file object it points to still exist. Keep it declared last.
    std::unique_ptr<CDesktopFileIO> fileIO;
    CRecordingListener listener;
    std::unique_ptr<CTextureLoader> loader;
};
}

TEST_F(TextureLoaderTest, ThreeTexturesDecodeOnePerPassThenTheThreadEnds)
{
    auto a = Image("a", "three_0.png");
    auto b = Image("b", "three_1.png");
    auto c = Image("c", "three_2.png");
    loader->QueueTexture(a.get());
    loader->QueueTexture(b.get());
    loader->QueueTexture(c.get());
    EXPECT_TRUE(loader->IsThreadRunning());

    CTexture *order[] = {a.get(), b.get(), c.get()};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // The state is read through the loader, since its thread may be changing it at this
        // moment.
        ASSERT_TRUE(WaitFor([&] { return loader->GetTextureState(order[i]) == eTextureState_Decoded; }));
        // The thread waits for the hand-over instead of decoding ahead.
        std::this_thread::sleep_for(20ms);
        if (i < 2)
        {
            EXPECT_EQ(loader->GetTextureState(order[i + 1]), eTextureState_Queued);
        }
        loader->Process();
        EXPECT_EQ(order[i]->GetState(), eTextureState_Finished);
        EXPECT_EQ(order[i]->GetWidth(), 4 + i);
        // The images are 4, 5 and 6 pixels wide and 4 high, at 4 bytes a pixel: 64, 80 and 96
        // bytes.
        EXPECT_EQ(order[i]->GetDataSize(), static_cast<uint32_t>((4 + i) * 4 * 4));
    }
    ASSERT_TRUE(WaitFor([&] { return !loader->IsThreadRunning(); }));
    // The list is complete only if the idle event is sent before the thread stops counting as
    // running.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"0 a", "0 b", "0 c", "3 -"}));
    EXPECT_EQ(listener.IdleThreadID(), THREAD_ID_TEXTURE_LOADER);
    EXPECT_FALSE(loader->HasQueuedTextures());

    // A later texture starts a new thread.
    auto d = Image("d", "three_0.png");
    loader->QueueTexture(d.get());
    ASSERT_TRUE(WaitFor([&] { return loader->GetTextureState(d.get()) == eTextureState_Decoded; }));
    loader->Process();
    // Four events came from the first run; "0 d" and a second idle event make six.
    ASSERT_TRUE(WaitFor([&] { return listener.Events().size() == 6; }));
    EXPECT_EQ(listener.Events().back(), "3 -");
}

TEST_F(TextureLoaderTest, UndecodableHeadsFailInsteadOfHoldingTheQueue)
{
    auto missing = Image("missing", "nothing.png");
    auto broken = Image("broken", "corrupt.png");
    auto nowhere = Image("nowhere", "three_0.png");
    nowhere->SetLocation(Temp); // a location the loader never reads
    auto good = Image("good", "three_0.png");
    for (CTexture *texture : {missing.get(), broken.get(), nowhere.get(), good.get()})
        loader->QueueTexture(texture);
    for (int pass = 0; pass < 4; ++pass)
    {
        // Process is called on every poll, because the test doesn't watch for the moment a head
        // has failed. Each pass ends once one more texture has reported, so four passes cover the
        // queue.
        ASSERT_TRUE(WaitFor([&] {
            loader->Process();
            return listener.Events().size() > static_cast<size_t>(pass);
        }));
    }
    ASSERT_TRUE(WaitFor([&] { return !loader->IsThreadRunning(); }));
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"1 missing", "1 broken", "1 nowhere", "0 good", "3 -"}));
    EXPECT_EQ(missing->GetState(), eTextureState_Failed);
}

TEST_F(TextureLoaderTest, PremultiplyScalesColourByAlpha)
{
    auto texture = Image("p", "premultiply.png", true);
    loader->AddToQueue(texture.get());
    ASSERT_TRUE(loader->LoadTextureNow(texture.get()));
    const uint8_t *pixel = texture->GetPixelData();
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{100, 50, 25, 128}));
    // Decoding only fills the pixels; no texture ID has been assigned yet.
    EXPECT_EQ(texture->GetTextureID(), 0u);
}

TEST_F(TextureLoaderTest, KeptPixelsAreNotReadFromAFile)
{
    // The texture keeps this pointer and makes no copy, as the pointer comparison below shows. The
    // vector is declared first so that it outlives the texture.
    std::vector<uint8_t> pixels(2 * 2 * 4, 7);
    CTexture texture("kept", "Assets/Images/nothing.png", eTextureType_PNG, eTextureSize_None, false, nullptr);
    texture.SetKeptPixels(pixels.data(), 2, 2);
    loader->AddToQueue(&texture);
    // The named file is one that can't be loaded, so success proves that the kept pixels were
    // used.
    EXPECT_TRUE(loader->LoadTextureNow(&texture));
    EXPECT_EQ(texture.GetState(), eTextureState_Decoded);
    EXPECT_EQ(texture.GetPixelData(), pixels.data());
    loader->Process();
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"0 kept"}));
}

TEST_F(TextureLoaderTest, RemoveKeepsTheHeadAndDropsLaterEntries)
{
    auto a = Image("a", "three_0.png");
    auto b = Image("b", "three_1.png");
    for (CTexture *texture : {a.get(), b.get(), a.get(), a.get()})
        loader->AddToQueue(texture);
    // The queue is a, b, a, a. The head stays and both later entries go, which leaves a and b,
    // with a single event for the two dropped.
    loader->RemoveTexture(a.get());
    EXPECT_EQ(loader->GetQueueLength(), 2u);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"2 a"}));

    // An unloaded head is dropped by the next hand-over without an event.
    loader->SetTextureState(a.get(), eTextureState_Unloaded);
    loader->Process();
    EXPECT_EQ(loader->GetQueueLength(), 1u);
    EXPECT_EQ(listener.Events().size(), 1u);
}

TEST_F(TextureLoaderTest, ListenersAreToldInOrderAndCanBeRemoved)
{
    CRecordingListener second;
    loader->AddListener(&second);
    // A listener added twice is told twice, and one RemoveListener call takes out both entries.
    loader->AddListener(&second);
    CTexture texture;
    texture.m_name = "t";
    loader->CompleteTexture(&texture);
    EXPECT_EQ(texture.GetState(), eTextureState_Finished);
    EXPECT_EQ(second.Events(), (std::vector<std::string>{"0 t", "0 t"}));
    loader->RemoveListener(&second);
    loader->TexturePixelsChanged(&texture);
    EXPECT_EQ(second.Events().size(), 2u);
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"0 t", "5 t"}));
}

TEST_F(TextureLoaderTest, DestroyingTheLoaderStopsAWaitingThread)
{
    auto a = Image("a", "three_0.png");
    auto b = Image("b", "three_1.png");
    loader->QueueTexture(a.get());
    loader->QueueTexture(b.get());
    ASSERT_TRUE(WaitFor([&] { return loader->GetTextureState(a.get()) == eTextureState_Decoded; }));
    // The thread is waiting for a hand-over that never comes, so the destructor has to end that
    // wait itself. Nothing was handed over, so no event is expected, not even idle.
    loader.reset();
    EXPECT_EQ(listener.Events(), std::vector<std::string>());
}

namespace
{
// Copies out each band a banded decode hands over, and the last one with the loaded event.
class CBandListener : public ITextureLoaderListener
{
public:
    // The texture holds only the current band, so its rows must be copied before the call returns.
    // Filtering comes first because the idle event has no texture to read from.
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override
    {
        if (event != eTextureLoaderEvent_BandDecoded && event != eTextureLoaderEvent_Loaded)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bands.push_back(std::to_string(event) + " rows " + std::to_string(texture->GetBandFirstRow()) + "+" +
                          std::to_string(texture->GetBandRows()));
        const uint8_t *pixels = texture->GetPixelData();
        m_pixels.insert(m_pixels.end(), pixels, pixels + texture->GetDataSize());
        m_loaded = m_loaded || event == eTextureLoaderEvent_Loaded;
    }
    bool Loaded() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_loaded;
    }

    // The tests read the lists below without the lock, but only after the last band has been
    // handed over.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_bands;
    std::vector<uint8_t> m_pixels;
    bool m_loaded = false;
};
}

// A large image comes a band of rows at a time, each handed over before the next is decoded, and its bands
// hold the image as decoding it whole gives it (premultiplied too).
TEST_F(TextureLoaderTest, LargeImagesComeInBandsThatMakeTheWholeImage)
{
    struct SCase
    {
        const char *file;
        bool premultiply;
    };
    const SCase cases[] = {{"three_2.png", false}, {"premultiply.png", true}};
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.file);
        auto whole = Image("whole", c.file, c.premultiply);
        // This texture never enters a queue, so its state is set by hand before decoding. The
        // fixture's loader has no banding set, which makes the result the reference.
        whole->SetState(eTextureState_Queued);
        ASSERT_TRUE(loader->LoadTextureNow(whole.get()));
        const uint32_t height = static_cast<uint32_t>(whole->GetHeight());

        CTextureLoader banded(fileIO.get());
        CBandListener bands;
        banded.AddListener(&bands);
        // Every image is banded, a row a band.
        banded.SetBandedDecoding(1, 1);
        auto texture = Image("banded", c.file, c.premultiply);
        banded.QueueTexture(texture.get());
        uint32_t passes = 0;
        ASSERT_TRUE(WaitFor([&] {
            // Process runs only when a band is ready, so each counted pass is one hand-over and
            // the total must equal the number of rows.
            if (banded.GetTextureState(texture.get()) == eTextureState_Decoded)
            {
                banded.Process();
                ++passes;
            }
            return bands.Loaded();
        }));
        std::vector<std::string> expected;
        // Only the last band comes with the loaded event. Four rows give "6 rows 0+1", "6 rows
        // 1+1", "6 rows 2+1" and "0 rows 3+1".
        for (uint32_t row = 0; row < height; ++row)
            expected.push_back((row + 1 < height ? "6 rows " : "0 rows ") + std::to_string(row) + "+1");
        EXPECT_EQ(bands.m_bands, expected);
        EXPECT_EQ(passes, height);
        EXPECT_EQ(texture->GetState(), eTextureState_Finished);
        EXPECT_EQ(texture->GetHeight(), whole->GetHeight());
        // Must stop the test on a mismatch, since the memcmp below reads this many bytes from both
        // buffers.
        ASSERT_EQ(bands.m_pixels.size(), static_cast<size_t>(whole->GetDataSize()));
        EXPECT_EQ(std::memcmp(bands.m_pixels.data(), whole->GetPixelData(), bands.m_pixels.size()), 0);
        // The listener is declared after the loader and so is destroyed before it. It must be
        // detached first, or a late idle event could reach a dead object.
        banded.RemoveListener(&bands);
    }
}

// Images below the size and pixels converted to another format are decoded whole.
TEST_F(TextureLoaderTest, SmallAndConvertedImagesAreDecodedWhole)
{
    struct SCase
    {
        const char *name;
        size_t bandedBytes;
        bool convert;
    };
    // The image is 6 * 4 * 4 = 96 bytes, far below the first threshold. The second threshold of 1
    // would allow banding, so only the conversion prevents it.
    const SCase cases[] = {{"below the size", 1u << 20, false}, {"converted", 1, true}};
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CTextureLoader banded(fileIO.get());
        CBandListener bands;
        banded.AddListener(&bands);
        banded.SetBandedDecoding(c.bandedBytes, 1);
        auto texture = Image("t", "three_2.png");
        if (c.convert)
            texture->SetTargetFormat(ePixelFormat_RGBA_4444);
        banded.QueueTexture(texture.get());
        ASSERT_TRUE(WaitFor([&] { return banded.GetTextureState(texture.get()) == eTextureState_Decoded; }));
        banded.Process();
        // An image decoded whole arrives in one loaded event, with zero as its band's row count.
        EXPECT_EQ(bands.m_bands, (std::vector<std::string>{"0 rows 0+0"}));
        banded.RemoveListener(&bands);
    }
}
