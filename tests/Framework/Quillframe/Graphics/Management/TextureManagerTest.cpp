/*
 * Runs a CTextureManager against sprite sheets and images on disk, together with a CTextureLoader
 * and desktop file access. The fixture records loader events and the manager's load and unload
 * commands as strings, and its tests mostly start by registering SpriteInfo.xml through
 * LoadSheets. Use counts speak through the command sink, whereas LoadTexture goes to the loader
 * and ProcessLoader completes what was decoded. The size class comes from shared screen metrics,
 * so textureQuality has to be set before a sheet is loaded. The lifetime tests at the end build
 * their own objects to destroy manager and loader in either order.
 */
#include "Graphics/Management/TextureManager.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "TextureTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>

using namespace texture_test;

namespace
{
// Flattens a loader event to its number and the texture's name, such as "4 ui", with "-" when no
// texture comes along. A whole sequence can then be compared with one vector, but renumbering
// eTextureLoaderEvent changes the expected strings.
class CEventLog : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override
    {
        events.push_back(std::to_string(event) + " " + (texture ? texture->m_name : std::string("-")));
    }
    std::vector<std::string> events;
};

class TextureManagerTest : public ::testing::Test
{
protected:
    // The loader is built from the file access and the manager from both, so the initializers rely
    // on fileIO, loader and manager being declared in that order.
    TextureManagerTest() : fileIO(MakeFileIO()), loader(fileIO.get()), manager(&loader, fileIO.get())
    {
        // The metrics and the fallback switch outlive a single test. Starting from Low here lets a
        // test expect "Low" paths without setting the quality itself.
        GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
        SetNonPowerOfTwoTexturesAllowed(true);
        loader.AddListener(&events);
        // The sink only writes the command down and loads nothing in response. A test of use
        // counts therefore has to report a finished load itself, with MarkTextureLoaded.
        manager.SetTextureCommandSink([this](eTextureCommand command, const std::string &name) {
            commands.push_back((command == eTextureCommand_Load ? "load " : "unload ") + name);
        });
    }
    ~TextureManagerTest() override
    {
        // Runs even when an ASSERT leaves a test early, so a changed quality or an enabled
        // fallback does not leak into the next test.
        GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
        CTextureManager::SetLegacySpriteFallback(false);
    }

    // Hands back the result so that callers can ASSERT on it: many of them dereference textures
    // and frames that exist only after a successful load.
    bool LoadSheets(bool reduce = false) { return manager.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", reduce); }

    // Declared first and so destroyed last, after the manager and the loader that were given its
    // raw pointer.
    std::unique_ptr<CDesktopFileIO> fileIO;
    CTextureLoader loader;
    CTextureManager manager;
    CEventLog events;
    std::vector<std::string> commands;
};
}

TEST_F(TextureManagerTest, FileTexturesLoadThroughTheLocationOfTheirPolicy)
{
    // A downloaded image lies in the cache, where the assets' policy never looks.
    const std::string cached = "qf_textures_tests_file_texture.png";
    ASSERT_TRUE(fileIO->FileCopy("Assets/Textures/plain.png", fileIO->m_assetPolicy, cached, fileIO->m_cachePolicy,
                                 IFile::Sync));
    // The size class is the one passed in, not the device's: the fixture runs at Low, yet the
    // texture reports Tablet. The location follows from the policy, here Cache for the cache
    // policy.
    CTexture *texture =
        manager.AddFileTexture("downloaded", cached, fileIO->m_cachePolicy, eTextureType_PNG, eTextureSize_Tablet);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLocation(), Cache);
    EXPECT_EQ(texture->GetSizeClass(), eTextureSize_Tablet);
    EXPECT_EQ(texture->GetPath(), cached);
    // A registered name keeps its texture unchanged; a policy the file access does not own is refused.
    EXPECT_EQ(manager.AddFileTexture("downloaded", "other.pvr", fileIO->m_assetPolicy, eTextureType_PVR,
                                     eTextureSize_Low),
              texture);
    EXPECT_EQ(texture->GetPath(), cached);
    const CFilePolicy foreign;
    EXPECT_EQ(manager.AddFileTexture("foreign", cached, foreign, eTextureType_PNG, eTextureSize_Low), nullptr);

    // With the Now method the image is decoded before the call returns, so state and width can be
    // checked without ProcessLoader.
    manager.LoadTexture("downloaded", eTextureLoadMethod_Now);
    EXPECT_EQ(texture->GetState(), eTextureState_Decoded);
    EXPECT_GT(texture->GetWidth(), 0);
    // The copy is a real file and would stay in the cache after the test.
    fileIO->FileDelete(cached, fileIO->m_cachePolicy);
}

TEST_F(TextureManagerTest, SizeClassesAndScales)
{
    struct Case
    {
        int quality;
        eTextureSize size;
        float scale;
    };
    // The scale turns image pixels into logical units: 32 pixels in High times 0.5 and 64 in Ultra
    // times 0.25 both come to 16. A quality outside 0 to 3, such as 7, is treated as Low.
    const Case cases[] = {{0, eTextureSize_Low, 1.0f},
                          {1, eTextureSize_High, 0.5f},
                          {2, eTextureSize_Tablet, 0.5f},
                          {3, eTextureSize_Ultra, 0.25f},
                          {7, eTextureSize_Low, 1.0f}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.quality);
        GetScreenMetrics()->textureQuality = c.quality;
        EXPECT_EQ(CTextureManager::GetTextureSizeForDevice(), c.size);
        EXPECT_EQ(CTextureManager::GetSpriteScale(c.size), c.scale);
    }
    CLogCapture log;
    // The size class None has no scale of its own: it logs its number, 0, and leaves sizes
    // unchanged with 1.0.
    EXPECT_EQ(CTextureManager::GetSpriteScale(eTextureSize_None), 1.0f);
    EXPECT_TRUE(log.Contains("Unhandled texture resolution: 0"));
}

TEST_F(TextureManagerTest, SheetRegistersFramesBySizeClass)
{
    ASSERT_TRUE(LoadSheets());
    // The path in the sheet gains the folder of the size class. At Low the scale is 1.0, so the
    // width of 16 below is also the width in pixels.
    CTexture *ui = manager.GetTexture("ui");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetPath(), "Assets/Textures/Low/ui.png");
    EXPECT_EQ(ui->GetSizeClass(), eTextureSize_Low);
    EXPECT_EQ(ui->GetWrap(), 1);
    SSpriteInfo *icon = manager.GetSpriteInfoPtr("ui", "icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->texture, ui);
    EXPECT_EQ(icon->name, "icon");
    EXPECT_FLOAT_EQ(icon->width, 16.0f);
    // flipx exchanges top and bottom.
    EXPECT_GT(icon->corners[0].y, icon->corners[1].y);

    // On a tablet the sheet and its image come from "High", scaled by a half.
    CTextureLoader tabletLoader(fileIO.get());
    CTextureManager tablet(&tabletLoader, fileIO.get());
    // The manager already exists at this point and still picks "High", so the quality is read
    // while the sheet loads, not at construction. A second manager is used because a name that is
    // already registered keeps its first texture.
    GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityTablet;
    ASSERT_TRUE(tablet.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    EXPECT_EQ(tablet.GetTexture("ui")->GetPath(), "Assets/Textures/High/ui.png");
    EXPECT_EQ(tablet.GetTexture("ui")->GetSizeClass(), eTextureSize_High);
    EXPECT_FLOAT_EQ(tablet.GetSpriteInfoPtr("ui", "icon")->width, 16.0f); // 32 pixels at 0.5
}

TEST_F(TextureManagerTest, MissesGetTheErrorPlaceholders)
{
    ASSERT_TRUE(LoadSheets());
    CLogCapture log;
    // The placeholders are ordinary frames of the "error" texture and are fetched through the same
    // lookup. An unknown sprite in a known texture yields the first, an unknown texture the
    // second.
    SSpriteInfo *spriteMissing = manager.GetSpriteInfoPtr("error", "sprite_not_found");
    SSpriteInfo *textureMissing = manager.GetSpriteInfoPtr("error", "texture_not_found");
    ASSERT_NE(spriteMissing, nullptr);
    ASSERT_NE(textureMissing, nullptr);
    EXPECT_EQ(manager.GetSpriteInfoPtr("ui", "nope"), spriteMissing);
    EXPECT_EQ(manager.GetSpriteInfoPtr("nothing", "button"), textureMissing);
    // A miss inside "error" itself gives null instead of a placeholder, so a caller asking for its
    // frames has to check the pointer.
    EXPECT_EQ(manager.GetSpriteInfoPtr("error", "nope"), nullptr);
    EXPECT_TRUE(log.Contains("No SSpriteInfo found by the name 'nope' in texture 'ui'."));
    EXPECT_TRUE(log.Contains("No texture found with name 'nothing' while searching for sprite 'button'."));
    // HasSprite tells a real frame from a substitute, which a non-null result of GetSpriteInfoPtr
    // does not.
    EXPECT_FALSE(manager.HasSprite("ui", "nope"));
    EXPECT_TRUE(manager.HasSprite("ui", "button"));

    // Without the error sheet a miss is null.
    CTextureManager bare(&loader, fileIO.get());
    EXPECT_EQ(bare.GetSpriteInfoPtr("ui", "button"), nullptr);
}

// A miss asked for every frame is logged once per sheet and sprite; the placeholders it gets are marked as such,
// the sheets' own frames are not.
TEST_F(TextureManagerTest, EachMissIsLoggedOnceAndGetsAMarkedPlaceholder)
{
    ASSERT_TRUE(LoadSheets());
    CLogCapture log;
    // Nine lookups leave three log lines. The sprite "nope" is missed under both "ui" and
    // "nothing" and is logged for each, so texture and sprite together decide whether a miss is
    // new.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_TRUE(manager.GetSpriteInfoPtr("ui", "nope")->placeholder);
        EXPECT_TRUE(manager.GetSpriteInfoPtr("ui", "other")->placeholder);
        EXPECT_TRUE(manager.GetSpriteInfoPtr("nothing", "nope")->placeholder);
    }
    EXPECT_EQ(log.Count("No SSpriteInfo found by the name 'nope' in texture 'ui'."), 1u);
    EXPECT_EQ(log.Count("No SSpriteInfo found by the name 'other' in texture 'ui'."), 1u);
    EXPECT_EQ(log.Count("No texture found with name 'nothing' while searching for sprite 'nope'."), 1u);
    EXPECT_FALSE(manager.GetSpriteInfoPtr("ui", "button")->placeholder);
}

// A second definition is written into the existing record, so pointers that callers already hold
// stay valid and show the new values.
TEST_F(TextureManagerTest, ReRegisteringKeepsPointersAndShowsTheNewDefinition)
{
    ASSERT_TRUE(LoadSheets());
    // The sheet defines "button" twice: the first record shows the second rectangle.
    SSpriteInfo *button = manager.GetSpriteInfoPtr("ui", "button");
    EXPECT_FLOAT_EQ(button->y, 16.0f);
    EXPECT_FLOAT_EQ(button->width, 16.0f);

    auto replacement = std::make_unique<SSpriteInfo>(MakeSpriteInfo(64, 32, 0, 0, 8, 8, 1, 1, 0, 0, CVec2()));
    // The returned pointer is the old record, not the object passed in. The record ends up with
    // the name given to this call, although the replacement was built without one.
    EXPECT_EQ(manager.AddSpriteInfoStruct("ui", "button", std::move(replacement)), button);
    EXPECT_EQ(manager.GetSpriteInfoPtr("ui", "button"), button);
    EXPECT_FLOAT_EQ(button->width, 8.0f);
    EXPECT_EQ(button->name, "button");

    // A frame can redirect lookups to another.
    SSpriteInfo *icon = manager.GetSpriteInfoPtr("ui", "icon");
    // The redirect is followed during lookup: asking for "button" now yields the record of "icon",
    // while the record behind the button pointer stays where it is.
    button->replacement = icon;
    EXPECT_EQ(manager.GetSpriteInfoPtr("ui", "button"), icon);
    button->replacement = nullptr;

    CLogCapture log;
    // A frame can be added only to a registered texture; an unknown name gives null and a log
    // line.
    EXPECT_EQ(manager.AddSpriteInfoStruct("nothing", "x", std::make_unique<SSpriteInfo>()), nullptr);
    EXPECT_TRUE(log.Contains("Texture Not Found ('nothing')."));
}

TEST_F(TextureManagerTest, AnimationsAndCellBlocks)
{
    // Capturing has to begin before the sheets are loaded, because the duplicate "walk" is
    // reported while they are read.
    CLogCapture log;
    ASSERT_TRUE(LoadSheets());
    SAnimationInfo *walk = manager.GetAnimationInfoPtr("ui", "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->loop);
    ASSERT_EQ(walk->frames.size(), 5u); // 2 rows of 3 columns; the sixth cell is unused
    for (size_t i = 0; i < walk->frames.size(); ++i)
    {
        // Frames cut from a cell block get generated names that count from 1, so index 0 is
        // "walk_frame_1" and index 4 is "walk_frame_5".
        EXPECT_EQ(walk->frames[i].sprite, manager.GetSpriteInfoPtr("ui", "walk_frame_" + std::to_string(i + 1)));
        EXPECT_FLOAT_EQ(walk->frames[i].length, 0.1f);
        // Cell block frames carry no texture pointer, unlike the first frame of "spin" below,
        // which points at "ui".
        EXPECT_EQ(walk->frames[i].sprite->texture, nullptr);
    }
    // Frame 5 is row 1, column 1 of 64 x 32 cut into 3 x 2.
    EXPECT_FLOAT_EQ(walk->frames[4].sprite->x, 64.0f / 3.0f);
    EXPECT_FLOAT_EQ(walk->frames[4].sprite->y, 16.0f);

    SAnimationInfo *spin = manager.GetAnimationInfoPtr("ui", "spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->loop);
    ASSERT_EQ(spin->frames.size(), 4u);
    for (const SAnimationFrame &frame : spin->frames)
        EXPECT_FLOAT_EQ(frame.length, 0.5f);
    EXPECT_EQ(spin->frames[0].sprite->texture, manager.GetTexture("ui"));
    // The second "walk" was not stored: the first keeps its five frames.
    EXPECT_TRUE(log.Contains("Duplicate animation info id ('walk')."));
}

TEST_F(TextureManagerTest, SheetAttributesAndFolders)
{
    CLogCapture log;
    // The load returns true although it logs an unknown target format and an unreadable image
    // file; neither counts as a failure of the document.
    ASSERT_TRUE(LoadSheets(true));
    CTexture *background = manager.GetTexture("background");
    CTexture *plain = manager.GetTexture("plain");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(background->GetPremultiply());
    EXPECT_FALSE(plain->GetPremultiply()); // only the attribute on "Textures" counts
    EXPECT_EQ(background->GetWrap(), 1);
    EXPECT_EQ(background->GetSizeClass(), eTextureSize_None);
    EXPECT_EQ(background->GetTargetFormat(), ePixelFormat_RGB_565);
    EXPECT_EQ(plain->GetTargetFormat(), ePixelFormat_RGBA_8888); // groups are never reduced
    EXPECT_TRUE(log.Contains("Unhandled target format: 'BGR_999'."));
    EXPECT_TRUE(log.Contains("Texture file 'Assets/Textures/nowhere.png' cannot be read: CFile::Open unable to open "
                             "file ('" + FixtureRoot() + "/Assets/Textures/nowhere.png') : No such file or directory"));
    // The reduce flag shrinks sheet textures by type.
    EXPECT_EQ(manager.GetTexture("ui")->GetTargetFormat(), ePixelFormat_RGBA_4444);
    EXPECT_EQ(manager.GetTexture("photo")->GetTargetFormat(), ePixelFormat_RGB_565);
    // Reducing touches the target format only. The photo is still described as three bytes per
    // pixel at the source and goes down to two in the target.
    EXPECT_EQ(manager.GetTexture("photo")->GetSourceFormat(), ePixelFormat_RGB_888);
    // "location" in a nested file moved the rest of that file.
    ASSERT_NE(manager.GetTexture("far"), nullptr);
    EXPECT_EQ(manager.GetTexture("far")->GetPath(), "Assets/Other/far.png");
    EXPECT_FALSE(manager.HasTexture("optional_missing"));
}

TEST_F(TextureManagerTest, SheetsThatIncludeThemselvesAreReadOnce)
{
    CLogCapture log;
    ASSERT_TRUE(LoadSheets());
    EXPECT_TRUE(manager.HasSprite("loopsheet", "dot"));
    // Reading the sheet a second time would define "dot" again and show up here as a duplicate.
    // The two log lines below cover a nested sheet and the top document.
    EXPECT_EQ(log.Count("Duplicate sprite info id ('dot')."), 0u);
    EXPECT_TRUE(log.Contains("Sprite sheet 'Assets/Textures/Low/loop.xml' includes itself"));
    EXPECT_TRUE(log.Contains("Sprite sheet 'Assets/Textures/SpriteInfo.xml' includes itself"));
}

// The result is false when the document is missing, empty or malformed. Once the walk over its
// elements has begun the result is true, even if the walk stops early, so success does not prove
// that everything was registered.
TEST_F(TextureManagerTest, BrokenSheetsFailCleanly)
{
    CLogCapture log;
    EXPECT_FALSE(manager.LoadTextureXMLFile("Assets/Textures/missing.xml", false));
    EXPECT_TRUE(log.Contains("TextureManager: Couldn't load texture XML file (Assets/Textures/missing.xml)"));
    // A file that exists but holds nothing gets a message of its own, separate from the one for a
    // file that cannot be opened.
    EXPECT_FALSE(manager.LoadTextureXMLFile("Assets/Textures/empty.xml", false));
    EXPECT_TRUE(log.Contains("TextureManager: Texture XML exists, but is unreadable (Assets/Textures/empty.xml)"));
    EXPECT_TRUE(log.Contains("(Assets/Textures/missing.xml): CFile::Open unable to open file ('" + FixtureRoot() +
                             "/Assets/Textures/missing.xml') : No such file or directory"));
    EXPECT_FALSE(manager.LoadTextureXMLFile("Assets/Textures/malformed.xml", false));
    EXPECT_TRUE(log.Contains("Sprite sheet 'Assets/Textures/malformed.xml': "));
    // A parse error reports where it happened; position 0, 0 would mean that the place was lost on
    // the way to the log.
    EXPECT_FALSE(log.Contains("line 0, column 0"));

    // A bad attribute ends the walk; what came before stays registered.
    EXPECT_TRUE(manager.LoadTextureXMLFile("Assets/Textures/broken.xml", false));
    EXPECT_TRUE(manager.HasSprite("ui", "early"));
    EXPECT_FALSE(manager.HasSprite("ui", "late"));
    EXPECT_TRUE(log.Contains("Could not convert attribute 'x' value 'zero'"));

    // A required sheet without XML ends the walk of its document.
    CTextureManager other(&loader, fileIO.get());
    EXPECT_TRUE(other.LoadTextureXMLFile("Assets/Textures/required.xml", false));
    EXPECT_TRUE(log.Contains("No XML file exists for texture 'absent'."));
    EXPECT_FALSE(other.HasTexture("ui"));
    EXPECT_FALSE(other.HasTexture("background"));
}

TEST_F(TextureManagerTest, UseCountsQueueOneLoadAndOneUnload)
{
    ASSERT_TRUE(LoadSheets());
    // The largest int32_t marks a texture that was not used yet, as distinct from 0 for one used
    // and released. StopUsingTexture leaves the mark alone and queues nothing, and the first
    // StartUsingTexture replaces it with 1 instead of adding to it.
    EXPECT_EQ(manager.GetTextureUseCount("ui"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(manager.StopUsingTexture("ui"), std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(commands.empty());

    EXPECT_EQ(manager.StartUsingTexture("ui"), 1);
    EXPECT_EQ(manager.StartUsingTexture("ui"), 2);
    EXPECT_EQ(manager.StopUsingTexture("ui"), 1);
    EXPECT_EQ(manager.StopUsingTexture("ui"), 0);
    // Four calls queue two commands: the first use loads and the last release unloads, while going
    // from 1 to 2 and back is silent.
    EXPECT_EQ(commands, (std::vector<std::string>{"load ui", "unload ui"}));
    // A further release stays at 0 rather than going negative, which keeps -1 free to mean an
    // unknown name.
    EXPECT_EQ(manager.StopUsingTexture("ui"), 0);
    EXPECT_EQ(commands.back(), "unload ui");
    EXPECT_EQ(manager.StartUsingTexture("nothing"), -1);
    EXPECT_EQ(manager.StopUsingTexture("nothing"), -1);

    commands.clear();
    EXPECT_FALSE(manager.SuspendTexture("ui")); // not loaded
    manager.StartUsingTexture("ui");
    // Starting use has queued a load, but nothing has reported it as done, so resuming queues a
    // second one. That is why "load ui" appears twice below.
    EXPECT_TRUE(manager.ResumeTexture("ui"));
    EXPECT_TRUE(manager.MarkTextureLoaded("ui"));
    EXPECT_FALSE(manager.ResumeTexture("ui")); // already loaded
    // Suspending queues an unload but keeps the use count at 1, so the texture still counts as in
    // use. It needs the loaded mark first, which is why the same call failed above.
    EXPECT_TRUE(manager.SuspendTexture("ui"));
    EXPECT_EQ(manager.GetTextureUseCount("ui"), 1);
    EXPECT_EQ(commands, (std::vector<std::string>{"load ui", "load ui", "unload ui"}));
    EXPECT_FALSE(manager.MarkTextureLoaded("nothing"));
}

TEST_F(TextureManagerTest, LoadAndUnloadFollowTheTextureState)
{
    ASSERT_TRUE(LoadSheets());
    CLogCapture log;
    manager.LoadTexture("nothing");
    EXPECT_TRUE(log.Contains("Texture nothing could not be loaded. Add to XML first"));

    CTexture *ui = manager.GetTexture("ui");
    manager.LoadTexture("ui", eTextureLoadMethod_Now);
    // Already true for a decoded texture, before ProcessLoader has finished it.
    EXPECT_TRUE(manager.IsTextureLoaded("ui"));
    EXPECT_EQ(ui->GetState(), eTextureState_Decoded);
    // Between Decoded and Finished an unload is refused with false, and the texture keeps its
    // state.
    EXPECT_FALSE(manager.UnloadTexture("ui")); // still on its way
    manager.LoadTexture("ui");
    // The "4 ui" does not come from the first load: the lifetime test below sees just "0 ui" for a
    // Now load followed by ProcessLoader. It belongs to the calls made while the texture was still
    // on its way.
    EXPECT_EQ(events.events, (std::vector<std::string>{"4 ui"}));

    manager.ProcessLoader();
    EXPECT_EQ(ui->GetState(), eTextureState_Finished);
    EXPECT_TRUE(manager.UnloadTexture("ui"));
    EXPECT_FALSE(manager.IsTextureLoaded("ui"));
    EXPECT_EQ(ui->GetState(), eTextureState_Unloaded);
    EXPECT_EQ(events.events, (std::vector<std::string>{"4 ui", "0 ui", "2 ui"}));
    // True means that nothing is left to unload, so it is also the answer for a texture already
    // unloaded and for an unknown name.
    EXPECT_TRUE(manager.UnloadTexture("ui"));
    EXPECT_TRUE(manager.UnloadTexture("nothing"));

    // A texture without a file completes at once.
    CTexture *empty = manager.CreateTexture("canvas", "", eTextureType_None, eTextureSize_None, false);
    // An existing name wins over the arguments: path, type and size class of the second call are
    // ignored and the first texture comes back.
    EXPECT_EQ(manager.CreateTexture("canvas", "other", eTextureType_PNG, eTextureSize_Low, false), empty);
    manager.LoadTexture("canvas");
    EXPECT_EQ(empty->GetState(), eTextureState_Finished);
    EXPECT_EQ(events.events.back(), "0 canvas");
}

TEST_F(TextureManagerTest, LegacyFallbackFindsSpritesInRelatedTextures)
{
    ASSERT_TRUE(LoadSheets());
    // The part before the underscore, "menu", is what links this texture to "menu_main". The
    // sprite exists only here.
    CTexture *extra = manager.CreateTexture("menu_extra", "", eTextureType_None, eTextureSize_None, false);
    manager.CreateTexture("menu_main", "", eTextureType_None, eTextureSize_None, false);
    auto frame = std::make_unique<SSpriteInfo>();
    frame->texture = extra;
    SSpriteInfo *star = manager.AddSpriteInfoStruct("menu_extra", "star", std::move(frame));

    CLogCapture log;
    EXPECT_EQ(manager.GetSpriteInfoPtr("menu_main", "star"), manager.GetSpriteInfoPtr("error", "sprite_not_found"));
    // The switch is static and applies to every manager. The lookup above has just missed, yet the
    // same request now finds the star, so an earlier miss does not fix the answer.
    CTextureManager::SetLegacySpriteFallback(true);
    EXPECT_EQ(manager.GetSpriteInfoPtr("menu_main", "star"), star);
    EXPECT_EQ(log.Count("Found sprite 'star' in 'menu_extra' NOT 'menu_main' through legacy fallback"), 1u);
    // Only textures whose name holds the requested prefix ("other") take part.
    manager.CreateTexture("other_main", "", eTextureType_None, eTextureSize_None, false);
    EXPECT_EQ(manager.GetSpriteInfoPtr("other_main", "star"), manager.GetSpriteInfoPtr("error", "sprite_not_found"));
}

TEST_F(TextureManagerTest, SpritesInTextureAreCopiedOut)
{
    ASSERT_TRUE(LoadSheets());
    // The fixture's "error" texture holds just the two placeholder frames. An unknown texture
    // gives an empty map and a log line rather than a failure.
    CTextureManager::tMapStringSpriteInfo sprites = manager.GetSpritesInTexture("error");
    EXPECT_EQ(sprites.size(), 2u);
    CLogCapture log;
    EXPECT_TRUE(manager.GetSpritesInTexture("nothing").empty());
    EXPECT_TRUE(log.Contains("Could not find texture with name ('nothing')."));
}

TEST_F(TextureManagerTest, TheProgramsOwnErrorSheetLoadsInEverySizeClass)
{
    // Reads from the program's source directory instead of the test fixtures, so the sheet that is
    // shipped gets checked.
    auto assets = MakeFileIO(QF_SOURCE_DIR);
    for (int quality = 0; quality <= 3; ++quality)
    {
        SCOPED_TRACE(quality);
        GetScreenMetrics()->textureQuality = quality;
        // Each round needs a new loader and manager, since registered textures would keep the size
        // class of the previous quality. The manager is declared second and so goes first.
        CTextureLoader assetLoader(assets.get());
        CTextureManager textures(&assetLoader, assets.get());
        ASSERT_TRUE(textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        const eTextureSize size = CTextureManager::GetTextureSizeForDevice();
        EXPECT_EQ(textures.GetTexture("error")->GetSizeClass(), size);
        SSpriteInfo *missing = textures.GetSpriteInfoPtr("error", "sprite_not_found");
        ASSERT_NE(missing, nullptr);
        // Every class shows the placeholder at 16 logical units.
        EXPECT_FLOAT_EQ(missing->width, 16.0f);
        EXPECT_EQ(textures.GetSpriteInfoPtr("anything", "x"), textures.GetSpriteInfoPtr("error", "texture_not_found"));
        textures.LoadTexture("error", eTextureLoadMethod_Now);
        EXPECT_EQ(textures.GetTexture("error")->GetState(), eTextureState_Decoded);
        textures.ProcessLoader();
    }
}

namespace
{
// Events naming a texture, from any thread.
class CLockedTextureEventLog : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override
    {
        // Events without a texture are dropped, so they cannot upset the comparisons with an empty
        // or one-entry list.
        if (texture == nullptr)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(std::to_string(event) + " " + texture->m_name);
    }
    // Returns a copy made under the lock. A reference would be read after the lock is released,
    // while another thread may be appending.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_events;
};
}

// A manager destroyed before its loader takes its textures out of the loader's queue, whether the thread is
// decoding them or not: the loader never reaches them again.
TEST(TextureManagerLifetime, DestroyingTheManagerFirstDetachesItsTexturesFromTheLoader)
{
    GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
    std::unique_ptr<CDesktopFileIO> fileIO = MakeFileIO();
    CTextureLoader loader(fileIO.get());
    CLockedTextureEventLog events;
    loader.AddListener(&events);
    {
        CTextureManager manager(&loader, fileIO.get());
        ASSERT_TRUE(manager.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
        manager.LoadTexture("ui");
        // The texture was queued without the Now method and still counts as pending, because
        // Process has not run yet.
        EXPECT_EQ(loader.GetQueueLength(), 1u);
    }
    // Process has not been called since, so it was the manager's destructor that emptied the
    // queue.
    EXPECT_EQ(loader.GetQueueLength(), 0u);
    loader.Process();
    EXPECT_TRUE(events.Events().empty());

    // The loader still serves a manager made after it.
    CTextureManager next(&loader, fileIO.get());
    ASSERT_TRUE(next.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    next.LoadTexture("ui", eTextureLoadMethod_Now);
    EXPECT_EQ(next.GetTexture("ui")->GetState(), eTextureState_Decoded);
    next.ProcessLoader();
    EXPECT_EQ(loader.GetQueueLength(), 0u);
    // One finished load makes one event; nothing from the first manager's "ui" arrives late.
    EXPECT_EQ(events.Events(), (std::vector<std::string>{"0 ui"}));
}

// A loader destroyed before its manager leaves the manager without a loader: the manager's own destruction,
// and its use until then, never reach the freed loader (ASan holds the first).
TEST(TextureManagerLifetime, DestroyingTheLoaderFirstLeavesTheManagerWithoutIt)
{
    GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
    std::unique_ptr<CDesktopFileIO> fileIO = MakeFileIO();
    // Held by pointer so that it can be freed while the manager, a local object, lives on to the
    // end of the test.
    auto loader = std::make_unique<CTextureLoader>(fileIO.get());
    CTextureManager manager(loader.get(), fileIO.get());
    ASSERT_TRUE(manager.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false));
    manager.LoadTexture("ui");
    EXPECT_EQ(loader->GetQueueLength(), 1u);
    // Freed with "ui" still queued, the case in which both sides hold on to the same texture.
    loader.reset();
    // No expectation follows: the test passes if these calls and the manager's destructor get
    // through without touching the freed loader.
    manager.ProcessLoader();
    manager.LoadTexture("ui");
}
