/*
 * Tests how CAssetBag tracks the textures and fonts it was asked to use, with recording managers
 * and a real CTextureLoader joined in an IBasePointers. Requests run from the bag to the managers,
 * whose answers pick the first state; later states come from loader events sent with
 * NotifyListeners. The bag notes an event when it arrives and applies it at its next operation, so
 * the order of uses and events decides the result. Two tests bring in threads: one floods the bag
 * with events, the other needs a texture pass to finish while a bag operation is still inside the
 * manager.
 */
#include "Utilities/Misc/AssetBag.h"

#include "Platform/Shared/BasePointers.h"
#include "Graphics/Management/Texture.h"
#include "Framework/Quillframe/Utilities/Misc/RecordingAssetManagers.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
class AssetBagTest : public ::testing::Test
{
protected:
    AssetBagTest() : loader(nullptr)
    {
        pointers.m_pTextureManager = &textures;
        pointers.m_pTextureLoader = &loader;
        pointers.m_pFontManager = &fonts;
    }

    // Only the name is set, and the texture dies when the call returns, so a listener has to match
    // by name and must not keep the pointer.
    void Event(eTextureLoaderEvent event, const std::string &name)
    {
        CTexture texture;
        texture.m_name = name;
        loader.NotifyListeners(event, &texture);
    }

    // A bag reaches these members through pointers and calls the managers from its destructor.
    // Each test keeps its bag as a local, which is destroyed before the fixture.
    RecordingTextureManager textures;
    RecordingFontManager fonts;
    CTextureLoader loader;
    IBasePointers pointers;
};

using Type = CAssetBag;
}

TEST_F(AssetBagTest, FirstUseLoadsAndSecondUseIsIgnored)
{
    CAssetBag bag(&pointers, "Menu");
    textures.Add("menu");
    bag.StartUsing(Type::eAssetType_Texture, "menu");
    bag.StartUsing(Type::eAssetType_Texture, "menu");
    EXPECT_EQ(textures.calls, (std::vector<std::string>{"Use:menu"}));
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "menu"), Type::eAssetState_Loading);
    EXPECT_FALSE(bag.AreAllLoaded());

    Event(eTextureLoaderEvent_Loaded, "other");
    EXPECT_FALSE(bag.AreAllLoaded());
    Event(eTextureLoaderEvent_Loaded, "menu");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "menu"), Type::eAssetState_Loaded);
    EXPECT_TRUE(bag.AreAllLoaded());
    // A used entry follows later events too: an unload moves it back, AlreadyLoaded counts like
    // Loaded, and PixelsChanged has no effect on the state.
    Event(eTextureLoaderEvent_Unloaded, "menu");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "menu"), Type::eAssetState_Unloaded);
    Event(eTextureLoaderEvent_AlreadyLoaded, "menu");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "menu"), Type::eAssetState_Loaded);
    Event(eTextureLoaderEvent_PixelsChanged, "menu");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "menu"), Type::eAssetState_Loaded);
}

TEST_F(AssetBagTest, TextureAlreadyUsedElsewhereTakesItsLoadedState)
{
    textures.Add("shared", true);
    // With uses at 1 the manager's StartUsingTexture returns 2, so the bag takes the state from
    // the loaded flag. The texture fresh goes from 0 to 1 and starts as Loading although its flag
    // is true as well.
    textures.textures["shared"].uses = 1; // another screen holds it
    textures.Add("fresh", true);
    CAssetBag bag(&pointers, "Menu");
    bag.StartUsing(Type::eAssetType_Texture, "shared");
    bag.StartUsing(Type::eAssetType_Texture, "fresh");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "shared"), Type::eAssetState_Loaded);
    // A first use has only just asked for the load, whatever the flag says.
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "fresh"), Type::eAssetState_Loading);
}

TEST_F(AssetBagTest, UnknownAssetsAreLoggedAndNeverBlockLoading)
{
    CLogCapture log;
    CAssetBag bag(&pointers, "Menu");
    bag.StartUsing(Type::eAssetType_Texture, "nope");
    bag.StartUsing(Type::eAssetType_Font, "nofont");
    EXPECT_TRUE(log.Contains("Texture not found? \"nope\""));
    EXPECT_TRUE(log.Contains("Font not found? nofont"));
    EXPECT_TRUE(log.Contains("void CAssetBag::StartUsing(const eAssetType &, const std::string &)"));
    // The manager answered -1, so the bag kept no entry; GetUsedState gives -1 for a name it does
    // not hold, and AreAllLoaded has nothing to wait for.
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "nope"), -1);
    EXPECT_TRUE(bag.AreAllLoaded());
}

TEST_F(AssetBagTest, FailedLoadCountsAsLoaded)
{
    textures.Add("broken");
    CAssetBag bag(&pointers, "Menu");
    bag.StartUsing(Type::eAssetType_Texture, "broken");
    EXPECT_FALSE(bag.AreAllLoaded());
    Event(eTextureLoaderEvent_Failed, "broken");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "broken"), Type::eAssetState_Failed);
    EXPECT_TRUE(bag.AreAllLoaded());
}

TEST_F(AssetBagTest, FontsFollowTheirPageTexture)
{
    textures.Add("font_page");
    fonts.Add("Title", "font_page");
    fonts.Add("Body", "font_page");
    CAssetBag bag(&pointers, "Menu");
    bag.StartUsing(Type::eAssetType_Font, "Title");
    bag.StartUsing(Type::eAssetType_Font, "Body");
    EXPECT_FALSE(bag.AreAllLoaded());
    // The event names the page, not a font, so one event has to update every entry that sits on
    // that page.
    Event(eTextureLoaderEvent_Loaded, "font_page");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Font, "Title"), Type::eAssetState_Loaded);
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Font, "Body"), Type::eAssetState_Loaded);
    EXPECT_TRUE(bag.AreAllLoaded());

    // A font whose page is already loaded is loaded at once.
    textures.textures["font_page"].loaded = true;
    fonts.Add("Small", "font_page");
    // This is the first use of Small, yet it starts as Loaded: for a font the page's loaded flag
    // decides, not the use count as for a texture.
    bag.StartUsing(Type::eAssetType_Font, "Small");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Font, "Small"), Type::eAssetState_Loaded);
}

TEST_F(AssetBagTest, SuspendAndResume)
{
    CLogCapture log;
    textures.Add("bg", true);
    CAssetBag bag(&pointers, "Menu");
    bag.StartUsing(Type::eAssetType_Texture, "bg");
    Event(eTextureLoaderEvent_Loaded, "bg");

    // Suspension has its own state beside the used state. It goes from Unloaded to Loading on
    // Resume and to Loaded with the event, and the entry stays, so a later Resume asks the manager
    // again and can end in Failed.
    bag.Suspend(Type::eAssetType_Texture, "bg");
    EXPECT_EQ(bag.GetSuspendedState(Type::eAssetType_Texture, "bg"), Type::eAssetState_Unloaded);
    bag.Resume(Type::eAssetType_Texture, "bg");
    EXPECT_EQ(bag.GetSuspendedState(Type::eAssetType_Texture, "bg"), Type::eAssetState_Loading);
    EXPECT_FALSE(bag.AreAllLoaded()); // a resumed texture blocks until it is back
    Event(eTextureLoaderEvent_Loaded, "bg");
    EXPECT_EQ(bag.GetSuspendedState(Type::eAssetType_Texture, "bg"), Type::eAssetState_Loaded);
    EXPECT_TRUE(bag.AreAllLoaded());

    textures.textures["bg"].resumable = false;
    bag.Resume(Type::eAssetType_Texture, "bg");
    EXPECT_EQ(bag.GetSuspendedState(Type::eAssetType_Texture, "bg"), Type::eAssetState_Failed);

    bag.Suspend(Type::eAssetType_Texture, "unknown");
    EXPECT_TRUE(log.Contains("Texture not found? \"unknown\""));
    EXPECT_TRUE(log.Contains("void CAssetBag::Suspend(const eAssetType &, const std::string &)"));
    EXPECT_EQ(bag.GetSuspendedState(Type::eAssetType_Texture, "unknown"), -1);
    bag.Resume(Type::eAssetType_Texture, "unknown"); // not suspended: not asked
    EXPECT_EQ(std::count(textures.calls.begin(), textures.calls.end(), "Resume:unknown"), 0);
}

TEST_F(AssetBagTest, StopUsingReleasesAndDestructionReleasesEverything)
{
    textures.Add("a", true);
    textures.Add("b", true);
    fonts.Add("F", "a");
    {
        CAssetBag bag(&pointers, "Menu");
        bag.StartUsing(Type::eAssetType_Texture, "a");
        bag.StartUsing(Type::eAssetType_Texture, "b");
        bag.StartUsing(Type::eAssetType_Font, "F");
        bag.StopUsing(Type::eAssetType_Texture, "a", true);
        EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "a"), -1);
        bag.StopUsing(Type::eAssetType_Texture, "a", true); // gone: not released twice
        bag.Suspend(Type::eAssetType_Texture, "b");
        // Clearing the record leaves just the destructor's calls to compare: b is released first
        // and then resumed, while a has already left the bag and does not appear. The font record
        // is not cleared and still shows its Use.
        textures.calls.clear();
    }
    // Released without erasing, then the suspended texture resumed; the bag left the loader.
    EXPECT_EQ(textures.calls, (std::vector<std::string>{"Release:b", "Resume:b"}));
    EXPECT_EQ(fonts.calls, (std::vector<std::string>{"Use:F", "Release:F"}));
    // If the destroyed bag were still registered, this event would call into a dead object.
    Event(eTextureLoaderEvent_Loaded, "b");
}

TEST_F(AssetBagTest, EventsFromTheLoaderThreadAreSafe)
{
    for (int i = 0; i < 20; ++i)
        textures.Add("t" + std::to_string(i));
    CAssetBag bag(&pointers, "Menu");
    std::atomic<bool> done{false};
    std::thread loaderThread([&]() {
        for (int round = 0; round < 200; ++round)
            for (int i = 0; i < 20; ++i)
                Event(eTextureLoaderEvent_Loaded, "t" + std::to_string(i));
        done = true;
    });
    for (int i = 0; i < 20; ++i)
        bag.StartUsing(Type::eAssetType_Texture, "t" + std::to_string(i));
    // The results are ignored because they depend on timing; the calls make the bag apply events
    // while more arrive.
    while (!done)
        bag.AreAllLoaded();
    loaderThread.join();
    Event(eTextureLoaderEvent_Loaded, "t19");
    // A Loaded event noted before its StartUsing does not count for that entry. Sending all of
    // them once more after the join makes the final state independent of how the threads ran.
    for (int i = 0; i < 20; ++i)
        Event(eTextureLoaderEvent_Loaded, "t" + std::to_string(i));
    EXPECT_TRUE(bag.AreAllLoaded());
}

namespace
{
// Asks the registry lock the way the real manager does, then lets a texture pass of the render thread
// (registry lock, then the loader's listener lock, then the bag) run while the bag operation is under way.
class TexturePassDuringBagOperation : public RecordingTextureManager
{
public:
    explicit TexturePassDuringBagOperation(CTextureLoader &loader) : m_loader(loader) {}

    int StartUsingTexture(const std::string &name) override
    {
        {
            // The lock is released at the end of this inner scope. A recursive mutex lets only its
            // own thread in again, so holding it would be enough to stop the pass below.
            std::lock_guard<std::recursive_mutex> registry(GetLock());
        }
        pass = std::async(std::launch::async, [this, name] {
            std::lock_guard<std::recursive_mutex> registry(GetLock());
            CTexture texture;
            texture.m_name = name;
            m_loader.NotifyListeners(eTextureLoaderEvent_Loaded, &texture);
        });
        // If the bag held its own lock across this call, the pass would block when its event
        // reaches the bag. The time limit turns that deadlock into a false result, since returning
        // lets both threads go on.
        passFinishedInTime = pass.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        return RecordingTextureManager::StartUsingTexture(name);
    }

    // Has to be a member: the future of std::async waits in its destructor, so a local one would
    // block at the end of StartUsingTexture even after the time limit.
    std::future<void> pass;
    bool passFinishedInTime = false;

private:
    CTextureLoader &m_loader;
};
}

TEST(AssetBagLockOrder, TexturePassDoesNotWaitForABagOperation)
{
    CTextureLoader loader(nullptr);
    TexturePassDuringBagOperation textures(loader);
    textures.Add("menu");
    IBasePointers pointers;
    pointers.m_pTextureManager = &textures;
    pointers.m_pTextureLoader = &loader;
    CAssetBag bag(&pointers, "Menu");

    bag.StartUsing(CAssetBag::eAssetType_Texture, "menu");
    textures.pass.get();
    EXPECT_TRUE(textures.passFinishedInTime);
    // The event came during the operation and is applied by the next one.
    EXPECT_EQ(bag.GetUsedState(CAssetBag::eAssetType_Texture, "menu"), CAssetBag::eAssetState_Loaded);
}

TEST_F(AssetBagTest, EventsNotedBetweenOperationsApplyInOrder)
{
    textures.Add("bg", true);
    CAssetBag bag(&pointers, "Menu");
    bag.StartUsing(Type::eAssetType_Texture, "bg");
    bag.Suspend(Type::eAssetType_Texture, "bg");
    bag.Resume(Type::eAssetType_Texture, "bg");
    // Loaded then unloaded: the used entry ends unloaded, the resumed one loaded.
    Event(eTextureLoaderEvent_Loaded, "bg");
    Event(eTextureLoaderEvent_Unloaded, "bg");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "bg"), Type::eAssetState_Unloaded);
    EXPECT_EQ(bag.GetSuspendedState(Type::eAssetType_Texture, "bg"), Type::eAssetState_Loaded);
    // Events noted before a use do not reach it.
    textures.Add("late");
    Event(eTextureLoaderEvent_Failed, "late");
    // The earlier Failed event is dropped for this entry; applied late, it would mark a texture as
    // failed that has only just been requested.
    bag.StartUsing(Type::eAssetType_Texture, "late");
    EXPECT_EQ(bag.GetUsedState(Type::eAssetType_Texture, "late"), Type::eAssetState_Loading);
}
