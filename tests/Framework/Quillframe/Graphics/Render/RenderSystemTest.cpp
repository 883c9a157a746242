#include "Graphics/Render/RenderSystem.h"

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace
{
class RenderSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetRenderState(); }
    void TearDown() override { ResetRenderState(); }
};

TEST_F(RenderSystemTest, TextureCommandsAreRegisteredWithTheirDescriptions)
{
    ConsoleCommand *load = Console::FindCommand("load_texture");
    ConsoleCommand *unload = Console::FindCommand("unload_texture");
    ASSERT_NE(load, nullptr);
    ASSERT_NE(unload, nullptr);
    EXPECT_STREQ(load->GetDescription(), "Loads a texture into memory.");
    EXPECT_STREQ(unload->GetDescription(), "Unloads a texture into memory.");
}

TEST_F(RenderSystemTest, TextureCommandsNeedExactlyOneArgument)
{
    struct SCase
    {
        const char *line;
        const char *message; // null: accepted
        const char *request;
    };
    const SCase cases[] = {
        {"load_texture", "load_texture takes 1 argument", nullptr},
        {"load_texture a b", "load_texture takes 1 argument", nullptr},
        {"unload_texture", "unload_texture takes 1 argument", nullptr},
        {"unload_texture a b", "unload_texture takes 1 argument", nullptr},
        {"load_texture \"title screen\"", nullptr, "load title screen"},
        {"unload_texture hud", nullptr, "unload hud"},
    };
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.line);
        CLogCapture log;
        Console::ExecuteLine(c.line);
        CRecordingResourceHandler handler;
        SCapturedFrame frame = FinishFrame(handler);
        std::vector<std::string> expected;
        if (c.request != nullptr)
            expected.push_back(c.request);
        EXPECT_EQ(handler.calls, expected);
        if (c.message != nullptr)
        {
            ASSERT_EQ(log.Size(), 1u);
            EXPECT_NE(log.Lines()[0].find(c.message), std::string::npos) << log.Lines()[0];
        }
        else
        {
            EXPECT_TRUE(log.Empty());
        }
    }
}
}
