/*
 * Covers how a player's picture is chosen: a signed-in account service may draw it, otherwise a
 * built-in avatar is made from the index in the player's stats. The country and id helpers are
 * checked with plain tables. Flags and avatar bodies are compared with the program's real sheets,
 * so a renamed sprite breaks these tests. The service tests use a complete sync game, because
 * CreateAvatar finds its services and textures through the game's pointers.
 */
#include "Game/UI/Widgets/PlayerAvatar.h"

#include "../../App/ProfileSyncGame.h"

#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/PlatformAccountService.h"
#include "Utilities/Misc/AssetBag.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PlayerAvatarTests
{
// The program's own sheets, read headless.
class PlayerAvatarSheetsTest : public ::testing::Test
{
protected:
    // A fatal failure here skips the test body, so a missing sheet is reported once and not as
    // many failed lookups.
    void SetUp() override { ASSERT_TRUE(m_textures.LoadTextureXMLFile("Assets/Textures/SpriteInfo.xml", false)); }

    // Declared first because the loader and the texture manager below keep using it through a
    // plain pointer.
    std::unique_ptr<CDesktopFileIO> m_fileIO = std::make_unique<CDesktopFileIO>("zgavatartest", QF_SOURCE_DIR);
    CTextureLoader m_loader {m_fileIO.get()};
    CTextureManager m_textures {&m_loader, m_fileIO.get()};
};

// An account service that is signed in and draws a picture for any id, remembering the ids asked for.
class CPictureService : public IPlatformAccountService
{
public:
    bool IsSignedIn() const override { return true; }
    std::int32_t GetKind() const override { return kAltMobile; }
    std::string GetIDPrefix() const override { return "am_"; }
    std::string GetUserID() const override { return "5"; }
    // The caller owns the returned object; the test holds it in a unique_ptr. Both lists gain one
    // entry per call, so the same index in each describes the same request.
    CBasePositionableObject *CreatePicture(const std::string &userID, std::int32_t size, CBaseFileIO *,
                                           CTextureManager *) override
    {
        asked.push_back(userID);
        sizes.push_back(size);
        return new CBasePositionableObject();
    }
    std::vector<std::string> asked;
    std::vector<std::int32_t> sizes;
};
} // namespace PlayerAvatarTests

using PlayerAvatarTests::PlayerAvatarSheetsTest;

TEST(PlayerAvatar, CountryTableHoldsTheFiftyFourRowsInOrder)
{
    const auto &table = NPlayerStats::GetCountryTable();
    ASSERT_EQ(table.size(), 54u);
    // 54 rows, indexes within 0 to 53 and no repeats together prove that the numbering has no
    // gaps.
    std::vector<bool> seen(54, false);
    for (const auto &[code, row] : table)
    {
        EXPECT_EQ(code, row.code);
        // These two stop the test before a bad index could reach outside the seen list.
        ASSERT_GE(row.index, 0);
        ASSERT_LT(row.index, 54);
        EXPECT_FALSE(seen[row.index]) << code;
        seen[row.index] = true;
    }
    // Range and uniqueness would also accept a shuffled table, so some known rows are pinned,
    // among them the first and the last index.
    EXPECT_EQ(table.at("AR").index, 0);
    EXPECT_EQ(table.at("NZ").flagName, "new_zealand");
    EXPECT_EQ(table.at("GB").index, 50);
    EXPECT_EQ(table.at("VN").index, 53);
}

TEST(PlayerAvatar, CountryNamesTable)
{
    struct Case
    {
        std::string code;
        std::string name;
    };
    // Codes must match exactly: lower case, a longer code that starts with a valid one, and
    // unknown codes all give an empty name.
    const Case cases[] = {{"GB", "uk"}, {"gb", ""}, {"", ""}, {"US", "usa"}, {"XX", ""}, {"GBR", ""}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(NPlayerStats::GetCountryName(test.code), test.name);
    }
    EXPECT_STREQ(NPlayerStats::GetCountryFlagSheetName(), "championship_flags");
}

TEST(PlayerAvatar, ServiceIdSplittingTable)
{
    struct Case
    {
        std::string id;
        std::string passed;
    };
    // The id is the part after the first underscore and up to the next, so desk_7_8 gives 7.
    // Without an underscore, or with nothing in front of it, the text is passed on unchanged.
    const Case cases[] = {
        {"gc_12345", "12345"}, {"12345", "12345"}, {"_12345", "_12345"}, {"desk_7_8", "7"}, {"", ""},
    };
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.id);
        EXPECT_EQ(NPlayerStats::GetServiceUserID(test.id), test.passed);
    }
}

TEST_F(PlayerAvatarSheetsTest, EveryCountryHasItsFlagInTheAuthoredSheet)
{
    // Ties the table to the artwork: each row needs a sprite called flag_ plus its flag name, and
    // the lookup must return that very sprite.
    for (const auto &[code, row] : NPlayerStats::GetCountryTable())
    {
        SCOPED_TRACE(code);
        EXPECT_TRUE(m_textures.HasSprite("championship_flags", "flag_" + row.flagName));
        EXPECT_EQ(NPlayerStats::GetCountryFlagSprite(code, &m_textures),
                  m_textures.GetSpriteInfoPtr("championship_flags", "flag_" + row.flagName));
    }
    // An unknown code yields null and no substitute flag, so callers have to handle a missing
    // flag.
    EXPECT_EQ(NPlayerStats::GetCountryFlagSprite("gb", &m_textures), nullptr);
    EXPECT_EQ(NPlayerStats::GetCountryFlagSprite("", &m_textures), nullptr);
}

TEST_F(PlayerAvatarSheetsTest, BuiltInAvatarOfEachIndex)
{
    ASSERT_EQ(NPlayerStats::GetBuiltInAvatarFiles(), (std::vector<std::string> {"red_avatar.json", "blue_avatar.json"}));
    struct Case
    {
        std::uint32_t index;
        const char *body;
    };
    // An index past the two built-in avatars falls back to the first. 99 is the telling case:
    // wrapping around would give 99 % 2 = 1, the blue one.
    const Case cases[] = {{0, "avatar_body_red"}, {1, "avatar_body_blue"}, {2, "avatar_body_red"}, {99, "avatar_body_red"}};
    for (const Case &test : cases)
    {
        SCOPED_TRACE(test.index);
        std::unique_ptr<CCompoundSprite> avatar(NPlayerStats::CreateBuiltInAvatar(test.index, &m_textures, false));
        ASSERT_NE(avatar, nullptr);
        // Checked first, as the next line reads part 0.
        ASSERT_GE(avatar->GetPartCount(), 1u);
        EXPECT_EQ(avatar->GetPart(0)->GetSpriteInfo(), m_textures.GetSpriteInfoPtr("lobby_screen", test.body));
    }
}

TEST(PlayerAvatar, ServicePictureTakesTheIdWithoutItsPrefix)
{
    ProfileSyncTests::CSyncGame game;
    CGameSystemPointers *pointers = game.Pointers();
    PlayerAvatarTests::CPictureService service;
    (*pointers->m_pPlatformObjects)[IPlatformAccountService::kAltMobile] = &service;
    SPlayerStats stats("qx");
    // The AMID field belongs to the service registered under kAltMobile. Its am_ prefix is cut off
    // before the service is asked, leaving 314.
    stats.AMID = "am_314";
    stats.Avatar = 1;
    // The asset bag is optional, so null is passed here. The built-in avatar 1 is also set, but
    // the service's picture comes first.
    std::unique_ptr<CBasePositionableObject> picture(NPlayerStats::CreateAvatar(stats, nullptr, pointers, false));
    EXPECT_NE(picture, nullptr);
    EXPECT_EQ(service.asked, std::vector<std::string> {"314"});
    EXPECT_EQ(service.sizes, std::vector<std::int32_t> {52});

    // Without the social avatar the service is not asked.
    stats.UseSocialAvatar = false;
    // The bag goes in by the address of a pointer. It must then know the lobby_screen texture,
    // which the built-in avatar draws from.
    CAssetBag bag(pointers, "avatar test");
    CAssetBag *bagPointer = &bag;
    std::unique_ptr<CBasePositionableObject> builtIn(NPlayerStats::CreateAvatar(stats, &bagPointer, pointers, false));
    EXPECT_NE(builtIn, nullptr);
    // Still the one request from above, so switching off the social avatar bypasses the service
    // altogether.
    EXPECT_EQ(service.asked.size(), 1u);
    EXPECT_GE(bag.GetUsedState(CAssetBag::eAssetType_Texture, "lobby_screen"), 0);
    // The service lives on this stack and is destroyed before the game. It has to leave the map
    // first, or the game's teardown would find a dangling pointer.
    pointers->m_pPlatformObjects->erase(IPlatformAccountService::kAltMobile);
}

TEST(PlayerAvatar, NoSignedInServiceShowsTheBuiltInAvatar)
{
    ProfileSyncTests::CSyncGame game;
    CGameSystemPointers *pointers = game.Pointers();
    // Services are registered, so the built-in avatar below is not merely the result of an empty
    // map.
    ASSERT_NE(pointers->m_pPlatformObjects->count(IPlatformAccountService::kGameCenter), 0u);
    ASSERT_NE(pointers->m_pPlatformObjects->count(IPlatformAccountService::kDesktop), 0u);
    SPlayerStats stats("qx");
    stats.Avatar = 1;
    std::unique_ptr<CBasePositionableObject> avatar(NPlayerStats::CreateAvatar(stats, nullptr, pointers, true));
    // The cast tells the two outcomes apart: a built-in avatar is a compound sprite. Index 1 then
    // has to give the blue body.
    auto *compound = dynamic_cast<CCompoundSprite *>(avatar.get());
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->GetPart(0)->GetSpriteInfo(),
              pointers->m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "avatar_body_blue"));
}
