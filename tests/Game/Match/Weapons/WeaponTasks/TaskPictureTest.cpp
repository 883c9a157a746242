#include "Game/Match/Weapons/WeaponTasks/TaskPicture.h"

#include "Game/Match/Weapons/WeaponTasks/WeaponTaskSide.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Support/TestFrames.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string FrameOf(const CSprite *picture)
{
    return picture != nullptr && picture->GetSpriteInfo() != nullptr ? picture->GetSpriteInfo()->name : "";
}

// A picture is built once and kept whatever name is asked later, until it is forgotten.
TEST(TaskPicture, TheBuiltPictureStaysUntilForgottenThenTheNewNameIsBuilt)
{
    CTextureManager textures(nullptr, nullptr);
    AddTestFrames(textures, "InGame", {"dart", "arrow"});
    SWeaponTaskSide side;
    side.textures = &textures;
    CTaskPicture picture;

    EXPECT_EQ(FrameOf(picture.Get(&side, "dart", "")), "dart");
    EXPECT_EQ(FrameOf(picture.Get(&side, "arrow", "")), "dart");

    picture.Forget();
    EXPECT_EQ(picture.Peek(), nullptr);
    EXPECT_EQ(FrameOf(picture.Get(&side, "arrow", "")), "arrow");

    // A name that is not there leaves no picture, and a later one is not looked for until forgotten again.
    picture.Forget();
    EXPECT_EQ(picture.Get(&side, "missing", ""), nullptr);
    EXPECT_EQ(picture.Get(&side, "dart", ""), nullptr);
    picture.Forget();
    EXPECT_EQ(FrameOf(picture.Get(&side, "dart", "")), "dart");
}
} // namespace
