#include "Input/BaseKeyboard.h"

#include <gtest/gtest.h>

namespace
{
class CClient final : public IKeyboardListener
{
public:
    void OnTextInput(const std::string &text, const tSpecialKeyMap &keys) override
    {
        log += "text:" + text + ":" + std::to_string(keys.size()) + ";";
    }
    void OnDeleteBackward() override { log += "delete;"; }
    void OnTextReplaced(const std::string &text) override { log += "replace:" + text + ";"; }
    std::string log;
};

class CTestKeyboard : public CBaseKeyboard
{
public:
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }
    void ApplyKeyboardCustomisation() override {}
};
}

TEST(BaseKeyboardTest, RelaysToTheClientOnlyWhenThereIsOne)
{
    CTestKeyboard keyboard;
    keyboard.OnTextInput("lost", {});
    keyboard.OnDeleteBackward();

    CClient client;
    keyboard.SetListener(&client);
    keyboard.OnTextInput("ab", {{256, true}});
    keyboard.OnDeleteBackward();
    keyboard.OnTextReplaced("xy");
    EXPECT_EQ(client.log, "text:ab:1;delete;replace:xy;");

    keyboard.SetListener(nullptr);
    keyboard.RelayDeleteBackward();
    EXPECT_EQ(client.log, "text:ab:1;delete;replace:xy;");
}

TEST(BaseKeyboardTest, StartsHiddenWithDefaultTypesAndEmptyFrame)
{
    CTestKeyboard keyboard;
    EXPECT_FALSE(keyboard.IsShown());
    keyboard.Show();
    EXPECT_TRUE(keyboard.IsShown());
    EXPECT_EQ(keyboard.GetKeyboardType(), 0);
    EXPECT_EQ(keyboard.GetReturnKeyType(), 0);
    EXPECT_FALSE(keyboard.IsHardwareKeyboard());
    EXPECT_EQ(keyboard.GetFrame().width, 0.0f);
}
