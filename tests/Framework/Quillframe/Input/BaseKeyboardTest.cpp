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
    void Show() override { SetShown(true); }
    void Hide() override { SetShown(false); }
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

TEST(BaseKeyboardTest, TheLastShownKeyboardIsActiveUntilHiddenOrDestroyed)
{
    EXPECT_EQ(CBaseKeyboard::GetActive(), nullptr);
    CTestKeyboard first;
    first.Show();
    EXPECT_EQ(CBaseKeyboard::GetActive(), &first);
    {
        CTestKeyboard second;
        second.Show();
        EXPECT_EQ(CBaseKeyboard::GetActive(), &second);
        // Hiding one that is not active leaves the active one.
        first.Hide();
        EXPECT_EQ(CBaseKeyboard::GetActive(), &second);
    }
    EXPECT_EQ(CBaseKeyboard::GetActive(), nullptr);
    first.Show();
    first.Hide();
    EXPECT_EQ(CBaseKeyboard::GetActive(), nullptr);
}
