/*
 * Launches a headless game for each test and asks its font manager for fonts by id, checking the
 * glyphs and line heights of the plain sizes and the outlines of the styled ids that build on
 * them.
 */
#include "platform/desktop/UIDriver.h"

#include "Game/App/ZorbsXR9Game.h"
#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontDefinition.h"
#include "Graphics/Font/FontManager.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

namespace GameFontTestDetail
{
class CGameFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_driver.Launch());
        m_fonts = m_driver.GetGame().m_pFontManager;
        ASSERT_NE(m_fonts, nullptr);
    }

    CUIDriver m_driver {CUIDriver::Headless()};
    CFontManager *m_fonts = nullptr;
};

TEST_F(CGameFontTest, EveryGeneratedSizeHasAsciiEAcutePoundAndEuro)
{
    CFontManager *fonts = m_fonts;
    // Starts at zero, and the sizes below are listed in ascending order, because each line height
    // must exceed the one before it.
    float previousHeight = 0.0f;
    for (const int size : {20, 24, 28, 30, 32, 36, 40, 44})
    {
        const std::string name = "verodizu_" + std::to_string(size);
        SCOPED_TRACE(name);
        boost::shared_ptr<CFont> font = fonts->GetFont(name);
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->IsSDF());
        EXPECT_EQ(font->GetDefinition()->face, "verodizu");
        // Covers 32 to 126, the printable ASCII characters.
        for (uint32_t code = 32; code < 127; ++code)
            EXPECT_TRUE(font->HasCharacter(code)) << code;
        EXPECT_TRUE(font->HasCharacter(0xA3));
        EXPECT_TRUE(font->HasCharacter(0x20AC));
        EXPECT_TRUE(font->HasCharacter(0xE9));
        // A character outside the generated set, which shows that HasCharacter does not simply
        // answer true.
        EXPECT_FALSE(font->HasCharacter(0xFC));
        EXPECT_GT(font->GetLineHeight(), previousHeight);
        previousHeight = font->GetLineHeight();
    }
}

TEST_F(CGameFontTest, TheGameFontIdsDrawTheGeneratedFace)
{
    CFontManager *fonts = m_fonts;
    struct Case
    {
        const char *id;
        int size;
        // Given per id because the name does not tell: "verodizu_44" has an outline without a
        // stroke in its name, while "verodizu_24" has none.
        bool outline;
    };
    for (const Case &entry : {Case {"verodizu_20_black_stroke", 20, true}, Case {"verodizu_24", 24, false},
                              Case {"verodizu_24_black_stroke", 24, true}, Case {"verodizu_44", 44, true},
                              Case {"verodizu_30_yellow_grey_stroke", 30, true}})
    {
        SCOPED_TRACE(entry.id);
        boost::shared_ptr<CFont> font = fonts->GetFont(entry.id);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetDefinition()->face, "verodizu");
        // Compares the definitions themselves, not their contents, so a styled id must share the
        // one of its plain size: "verodizu_30_yellow_grey_stroke" that of "verodizu_30".
        EXPECT_EQ(font->GetDefinition(), fonts->GetFont("verodizu_" + std::to_string(entry.size))->GetDefinition());
        EXPECT_EQ(font->HasOutline(), entry.outline);
    }
}
}
