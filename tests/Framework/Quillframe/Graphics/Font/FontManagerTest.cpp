/*
 * Checks how the font manager loads descriptors, counts the users of a font and asks for textures
 * to be loaded or unloaded. Most tests load fonts from the fixture folder, change the use counts
 * and then read the resource calls recorded from the render queue. The remaining tests cover
 * fallback glyphs, quality folders, reloading of the font list and the shaders queued on
 * construction.
 */
#include "Graphics/Font/FontDefinition.h"
#include "FontTestSupport.h"

#include <gtest/gtest.h>

using font_test::SFontFixture;

namespace
{
// Finishing the frame empties the queue into a recording handler, so each call returns only what
// was queued since the previous one. Calls that ignore the result are there to discard earlier
// commands before the step under test.
std::vector<std::string> ResourceCalls()
{
    render_test::CRecordingResourceHandler handler;
    render_test::FinishFrame(handler);
    return handler.calls;
}
}

TEST(FontManagerTest, GetFontOfUnknownNameLogs)
{
    SFontFixture fixture;
    // The capture has to exist before the failing lookup, or the message would be missed.
    CLogCapture log;
    EXPECT_FALSE(fixture.fonts->GetFont("nope"));
    EXPECT_NE(log.Text().find("Couldn't find font 'nope' in map"), std::string::npos);
    EXPECT_EQ(fixture.fonts->StartUsingFont("nope"), -1);
    EXPECT_EQ(fixture.fonts->StopUsingFont("nope"), -1);
    EXPECT_FALSE(fixture.fonts->SuspendFont("nope"));
    EXPECT_EQ(fixture.fonts->GetFontTextureName("nope"), "");
}

TEST(FontManagerTest, UseCountsLoadAndReleaseTheTexture)
{
    SFontFixture fixture;
    fixture.fonts->LoadFonts({SFontFixture::Info("main", "test")});
    ResourceCalls();
    EXPECT_EQ(fixture.fonts->GetFontTextureName("main"), "test_0");

    // Never used: a stop changes nothing.
    EXPECT_EQ(fixture.fonts->StopUsingFont("main"), CReferenceCounted::kNeverUsed);
    EXPECT_TRUE(ResourceCalls().empty());

    EXPECT_EQ(fixture.fonts->StartUsingFont("main"), 1);
    EXPECT_EQ(ResourceCalls(), std::vector<std::string>{"load test_0"});
    // Only the first start and the last stop reach the texture. The steps between, 1 to 2 and back
    // to 1, change the count alone, so no calls are recorded.
    EXPECT_EQ(fixture.fonts->StartUsingFont("main"), 2);
    EXPECT_EQ(fixture.fonts->StopUsingFont("main"), 1);
    EXPECT_TRUE(ResourceCalls().empty());
    EXPECT_EQ(fixture.fonts->StopUsingFont("main"), 0);
    EXPECT_EQ(ResourceCalls(), std::vector<std::string>{"unload test_0"});
}

// The asset bags suspend a font's page (the texture is unloaded) and resume it later; only a font still in
// use is loaded again.
TEST(FontManagerTest, SuspendedFontInUseResumes)
{
    SFontFixture fixture;
    fixture.fonts->LoadFonts({SFontFixture::Info("main", "test")});
    EXPECT_EQ(fixture.fonts->StartUsingFont("main"), 1);
    // The recorded load is not carried out by a real renderer, so the texture is marked as loaded
    // by hand; the unload after the suspension is mirrored in the same way.
    ASSERT_TRUE(fixture.textures->MarkTextureLoaded("test_0"));
    ResourceCalls();

    EXPECT_TRUE(fixture.fonts->SuspendFont("main"));
    EXPECT_EQ(ResourceCalls(), std::vector<std::string>{"unload test_0"});
    ASSERT_TRUE(fixture.textures->UnloadTexture("test_0"));

    // Suspending leaves the use count at 1, which is how the manager knows to load the page again.
    // The stop below then takes the count to 0, and resuming does nothing.
    EXPECT_TRUE(fixture.fonts->ResumeFont("main"));
    EXPECT_EQ(ResourceCalls(), std::vector<std::string>{"load test_0"});

    // No longer used: nothing to bring back.
    EXPECT_EQ(fixture.fonts->StopUsingFont("main"), 0);
    ResourceCalls();
    EXPECT_FALSE(fixture.fonts->ResumeFont("main"));
    EXPECT_TRUE(ResourceCalls().empty());
}

TEST(FontManagerTest, SharedTextureIsReleasedOnceAfterBothFontsStop)
{
    SFontFixture fixture;
    fixture.fonts->LoadFonts({SFontFixture::Info("one", "test"), SFontFixture::Info("two", "other")});
    ResourceCalls();
    // The rest of the test only means something if both descriptors really name the same texture.
    ASSERT_EQ(fixture.fonts->GetFontTextureName("one"), fixture.fonts->GetFontTextureName("two"));

    fixture.fonts->StartUsingFont("one");
    fixture.fonts->StartUsingFont("two");
    ResourceCalls();
    // The first font's own count reaches 0, but the second still uses the texture, so the unload
    // has to wait for its stop.
    EXPECT_EQ(fixture.fonts->StopUsingFont("one"), 0);
    EXPECT_TRUE(ResourceCalls().empty());
    EXPECT_EQ(fixture.fonts->StopUsingFont("two"), 0);
    EXPECT_EQ(ResourceCalls(), std::vector<std::string>{"unload test_0"});
}

TEST(FontManagerTest, FallbackCharacter)
{
    SFontFixture fixture;
    boost::shared_ptr<CFont> font = fixture.Load("main", "test");
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(font->GetCharacter('Z', true).xadvance, 0.0f);
    fixture.fonts->SetUseFallbackCharacter(true);
    // The glyph is replaced only when the manager's switch is on and the caller also passes true;
    // with either missing, the result has zero advance.
    EXPECT_EQ(font->GetCharacter('Z', true).id, 0x25A1u);
    EXPECT_FLOAT_EQ(font->GetCharacter('Z', true).xadvance, 12.0f);
    EXPECT_FLOAT_EQ(font->GetCharacter('Z', false).xadvance, 0.0f);
    EXPECT_TRUE(font->HasCharacter('a'));
    EXPECT_FALSE(font->HasCharacter('Z'));

    // A font without the fallback glyph answers all zero.
    boost::shared_ptr<CFont> bare = fixture.Load("bare", "nospace");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetFallbackCharacter(), 0x25A1u);
    EXPECT_EQ(bare->GetCharacter('Z', true).id, 0u);
    EXPECT_FLOAT_EQ(font->GetLineHeight(), 10.0f);
}

TEST(FontManagerTest, SizeClassFolders)
{
    SFontFixture fixture;
    EXPECT_FALSE(fixture.fonts->ImportFontDefinition("onlyhigh", false));
    // The quality lives in the shared screen metrics, so it outlasts this test unless reset; the
    // fixture's destructor sets it back to low.
    GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityTablet;
    EXPECT_TRUE(fixture.fonts->ImportFontDefinition("onlyhigh", false));
    EXPECT_TRUE(fixture.fonts->ImportFontDefinition("test", false));
}

TEST(FontManagerTest, LanguageChangeSwapsDefinitionsInPlace)
{
    SFontFixture fixture;
    const std::vector<SLanguageFont> list = {SFontFixture::Info("main", "test"),
                                             SFontFixture::Info("grey", "test", true)};
    fixture.fonts->LoadFonts(list);
    boost::shared_ptr<CFont> main = fixture.fonts->GetFont("main");
    boost::shared_ptr<CFont> grey = fixture.fonts->GetFont("grey");
    ASSERT_TRUE(main && grey);
    // Two entries naming one descriptor share the first import.
    EXPECT_EQ(main->GetDefinition(), grey->GetDefinition());
    // Holding the old definition keeps it alive, so the reloaded one cannot be given the same
    // address and the comparison below is reliable.
    const boost::shared_ptr<const SFontDefinition> first = main->GetDefinition();

    fixture.fonts->LoadFonts(list);
    // The font object stays the same and only its definition is exchanged, so code that kept a
    // font pointer sees the new language without fetching it again.
    EXPECT_EQ(fixture.fonts->GetFont("main"), main);
    EXPECT_NE(main->GetDefinition(), first);

    // A list that re-imports the descriptor without naming "grey" still re-points it.
    fixture.fonts->LoadFonts({SFontFixture::Info("main", "test")});
    ASSERT_TRUE(grey->GetDefinition());
    EXPECT_EQ(grey->GetDefinition(), main->GetDefinition());
    EXPECT_FLOAT_EQ(grey->GetLineHeight(), 10.0f);
}

TEST(FontManagerTest, QueuesTheDistanceFieldShaders)
{
    render_test::ResetRenderState();
    // Construction alone queues the shaders, and it needs neither a texture manager nor file
    // access. The frame must then be ended and the queue swapped before the commands can be read.
    CFontManager manager(nullptr, nullptr);
    RenderManager::Get().EndFrame();
    CRenderQueue::Get().Swap();
    tRenderQueue &commands = CRenderQueue::Get().GetRenderCommands();
    std::vector<std::string> names;
    for (const SRenderCommand &command : commands)
    {
        if (command.kind == eRenderCommand_AddShader)
            names.push_back(static_cast<SAddShaderCommand *>(command.payload)->name);
        // The queue holds plain payload pointers, so each payload is freed by hand, after its name
        // has been copied out, and the list is cleared before anyone can reach them again.
        DeleteRenderCommandPayload(command);
    }
    commands.clear();
    EXPECT_EQ(names, (std::vector<std::string>{"sdf_font", "sdf_font_outline"}));
}
