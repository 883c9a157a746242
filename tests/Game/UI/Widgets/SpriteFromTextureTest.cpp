/*
 * Checks how a sprite and a button take on a texture's picture once it arrives, and what size and
 * scale they end up with. The fixture creates the texture beforehand under the name the widgets
 * ask for; Arrive gives it a size and marks it finished, and existing widgets pick that up when
 * they are next processed.
 */
#include "Game/UI/Widgets/SpriteFromTexture.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Input/Input.h"

#include <gtest/gtest.h>

namespace SpriteFromTextureTests
{
// A 200 x 80 picture that arrives when a test says so.
class SpriteFromTextureTest : public ::testing::Test
{
protected:
    SpriteFromTextureTest() : m_textures(nullptr, nullptr)
    {
        m_texture = m_textures.CreateTexture("news_picture", "news_picture.png", eTextureType_PNG, eTextureSize_Low,
                                             false);
    }
    // The size goes in before the finished state, so whatever reacts to that state already finds
    // 200 x 80.
    void Arrive()
    {
        m_texture->SetSize(200, 80);
        m_texture->SetState(eTextureState_Finished);
    }

    CTextureManager m_textures;
    CTexture *m_texture = nullptr;
};
} // namespace SpriteFromTextureTests

using SpriteFromTextureTests::SpriteFromTextureTest;

TEST_F(SpriteFromTextureTest, GivenWidthIsKeptWhenThePictureArrives)
{
    ASSERT_NE(m_texture, nullptr);
    CSpriteFromTexture sized("news_picture", &m_textures, 10.0f, 20.0f);
    CSpriteFromTexture unsized("news_picture", &m_textures, 0.0f, 0.0f);
    EXPECT_FALSE(sized.IsReady());
    // The wanted size is held until the picture comes: 100 / 200 and 40 / 80 both give a scale of
    // 0.5, while GetWidth stays at the unscaled 200.
    sized.SetSize(100.0f, 40.0f);
    sized.Process(0.016f);
    EXPECT_FALSE(sized.IsReady());
    Arrive();
    sized.Process(0.016f);
    unsized.Process(0.016f);
    ASSERT_TRUE(sized.IsReady());
    EXPECT_FLOAT_EQ(sized.GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(sized.GetScale().x, 0.5f);
    EXPECT_FLOAT_EQ(sized.GetScale().y, 0.5f);
    EXPECT_FLOAT_EQ(sized.GetScaledWidth(), 100.0f);
    EXPECT_EQ(sized.GetSpriteInfo()->texture, m_texture);
    // Left at (0, 0) it keeps its scale and takes the picture's size.
    EXPECT_FLOAT_EQ(unsized.GetScale().x, 1.0f);
    EXPECT_EQ(unsized.GetScaledSize(), CVec2(200.0f, 80.0f));
}

TEST_F(SpriteFromTextureTest, ButtonTakesThePicturesSizeWithoutRescaling)
{
    CInput input;
    CSpriteButtonFromTexture button(&input, "promo", "news_picture", &m_textures, true, 0.0f, 0.0f);
    // Unlike the sized sprite, the button keeps this scale, so 200 x 80 becomes 400 x 160.
    button.SetScale(2.0f, 2.0f);
    EXPECT_FALSE(button.IsReady());
    Arrive();
    button.Process(0.016f);
    ASSERT_TRUE(button.IsReady());
    EXPECT_EQ(button.GetScaledSize(), CVec2(400.0f, 160.0f));
    // A picture already there when the button is made is shown at once.
    CSpriteButtonFromTexture later(&input, "promo2", "news_picture", &m_textures, true, 0.0f, 0.0f);
    EXPECT_TRUE(later.IsReady());
}
