/*
 * Checks how SDL events turn into button events, touch positions, key states and typed text. A
 * test pushes synthetic events onto SDL's queue, and Pump drains them through the feed into the
 * fixture's CInput. Frame adds the button pass and then ends the input frame, while tests that
 * read raw input state call Pump and look before EndFrame. The keyboard tests use the same path,
 * but their result comes out at a listener set on a CDesktopKeyboard.
 */
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Input/Input.h"
#include "Math/CollisionDetection/BoundingGeometry/AABB.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "platform/desktop/DesktopKeyboard.h"
#include "platform/desktop/SdlInputFeed.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A 100 x 40 button centred on (100, 100).
class CBoxButton : public CBaseButton
{
public:
    explicit CBoxButton(CInput *input) : CBaseButton(input, "box", false)
    {
        // The order is x from, x to, y from, y to: 50..150 gives the width of 100 and 80..120 the
        // height of 40.
        m_defaultHitGeometry->Set(50.0f, 150.0f, 80.0f, 120.0f);
    }
};

class CDelegate : public IButtonDelegate
{
public:
    // Codes are kept in order of arrival, so comparing the whole vector also catches an extra,
    // missing or swapped event.
    void ButtonPressed(CBaseButton *, SButtonCB &info) override { events.push_back(info.event); }
    std::vector<uint32_t> events;
};

class CTextClient final : public IKeyboardListener
{
public:
    void OnTextInput(const std::string &text, const tSpecialKeyMap &) override { typed += text; }
    // A deletion is written as a mark and removes nothing, so one string shows how text and
    // deletions were ordered.
    void OnDeleteBackward() override { typed += "<"; }
    std::string typed;
};

class SdlInputFeedTest : public ::testing::Test
{
protected:
    // The assertion keeps the test body from running when SDL cannot start. GoogleTest builds the
    // fixture's members before SetUp and destroys them after TearDown, so the feed exists before
    // and after the event subsystem runs.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // What the shell's loop does with each pending event.
    void Pump()
    {
        SDL_Event event;
        // Runs until the queue is empty, so everything pushed since the last call lands in the
        // same input frame.
        while (SDL_PollEvent(&event))
            feed.HandleEvent(event);
    }
    void Frame()
    {
        // The order matters: the buttons must see this frame's events, and EndFrame drops the
        // one-frame states, so it comes last.
        Pump();
        delegate.ProcessButtons(&delegate);
        input.EndFrame();
    }
    static void PushMouseButton(Uint32 type, int x, int y)
    {
        // Zeroing leaves the window id at 0, and the positions then count as logical units, the
        // same units as the button's box.
        SDL_Event event {};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    static void PushKey(Uint32 type, SDL_Keycode sym, Uint16 modifiers = KMOD_NONE)
    {
        SDL_Event event {};
        event.type = type;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    // Declared before the feed, which keeps its address; members are destroyed in reverse, so the
    // feed goes first.
    CInput input;
    CSdlInputFeed feed {&input};
    CDelegate delegate;
};
}

TEST_F(SdlInputFeedTest, MouseClickPressesAButton)
{
    CBoxButton button(&input);
    // The mask lets through two kinds of event only. A click also raises a release inside the
    // button, which would upset the exact comparisons below.
    button.AddDelegate({0xF, eButtonEvent_Pressed | eButtonEvent_Clicked, &delegate});

    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    Frame();
    EXPECT_EQ(delegate.events, (std::vector<uint32_t> {eButtonEvent_Pressed}));
    EXPECT_TRUE(input.IsMousePointer());

    // Released 10 right of and 5 below the press, still inside 50..150 by 80..120, so it counts as
    // a click.
    PushMouseButton(SDL_MOUSEBUTTONUP, 110, 105);
    Frame();
    EXPECT_EQ(delegate.events, (std::vector<uint32_t> {eButtonEvent_Pressed, eButtonEvent_Clicked}));

    // Afterwards the mouse hovers.
    SDL_Event motion {};
    // The motion's button state stays zero, so this is a move with nothing pressed.
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 120;
    motion.motion.y = 90;
    SDL_PushEvent(&motion);
    Pump();
    EXPECT_TRUE(input.IsTouchInState(0, CInput::eTouchState_Hovering));
    EXPECT_EQ(input.GetTouchPos(0, CInput::eTouchValue_Hover), CVec2(120, 90));
}

TEST_F(SdlInputFeedTest, FingersArriveInLogicalUnits)
{
    SDL_Event finger {};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 0;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    finger.tfinger.pressure = 0.75f;
    SDL_PushEvent(&finger);
    Pump();
    const SScreenMetrics *metrics = GetScreenMetrics();
    EXPECT_TRUE(input.IsTouchInState(0, CInput::eTouchState_Began));
    // SDL gives finger positions as fractions of the window, so x is 0.5 of the logical width and
    // y 0.25 of the height. Both fractions are exact in binary, so they bring no rounding error of
    // their own into the comparison.
    EXPECT_EQ(input.GetTouchPos(0, CInput::eTouchValue_Start),
              CVec2(0.5f * static_cast<float>(metrics->fullLogicalWidth), 0.25f * static_cast<float>(metrics->fullLogicalHeight)));
    EXPECT_FALSE(input.IsMousePointer());

    // The same struct is sent again, so the finger id matches the one that went down.
    finger.type = SDL_FINGERUP;
    SDL_PushEvent(&finger);
    Pump();
    EXPECT_TRUE(input.IsTouchInState(0, CInput::eTouchState_Ended));
}

TEST_F(SdlInputFeedTest, KeysTextAndWheel)
{
    PushKey(SDL_KEYDOWN, SDLK_a);
    PushKey(SDL_KEYDOWN, SDLK_F2);
    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    Pump();
    // SDLK_a is the lower-case code, yet the key is found under 'A' here and under 'a' below:
    // letter case does not matter to the lookup.
    EXPECT_TRUE(input.IsKeyInState('A', CInput::eKeyState_WentDown));
    EXPECT_TRUE(input.IsSpecialKeyInState(CInput::eSpecialKey_F2, CInput::eKeyState_WentDown));
    EXPECT_EQ(input.GetScrollDelta(), 2.0f);
    PushKey(SDL_KEYUP, SDLK_a);
    Pump();
    EXPECT_TRUE(input.IsKeyInState('a', CInput::eKeyState_WentUp));

    // Declared before the keyboard that points to it, so it is destroyed after it.
    CTextClient client;
    CDesktopKeyboard keyboard;
    keyboard.SetListener(&client);
    // The feed is never handed this keyboard; showing it is what makes text events arrive at its
    // listener.
    keyboard.Show();
    EXPECT_TRUE(keyboard.IsShown());
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event text {};
    text.type = SDL_TEXTINPUT;
    // The é takes two bytes in UTF-8, so with the terminator this fills four bytes of SDL's fixed
    // text field.
    std::strcpy(text.text.text, "hé");
    SDL_PushEvent(&text);
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    Pump();
    // The backspace came as a key event, not as text, and reaches the listener as a deletion after
    // the text.
    EXPECT_EQ(client.typed, "hé<");
    keyboard.Hide();
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_TRUE(keyboard.IsHidden());
}

TEST_F(SdlInputFeedTest, KeysTheEntriesAndPopupsReadMapToTheirCodes)
{
    struct Case
    {
        SDL_Keycode sym;
        int code;
    };
    // Codes are written as numbers, so renumbering the special keys fails here. Both Enter keys
    // share 265, both Ctrl keys 259 and both GUI keys 260, while the two Shift keys stay apart as
    // 256 and 257.
    const Case cases[] = {
        {SDLK_RETURN, 265},  {SDLK_KP_ENTER, 265}, {SDLK_LSHIFT, 256}, {SDLK_RSHIFT, 257}, {SDLK_LCTRL, 259},
        {SDLK_RCTRL, 259},   {SDLK_LGUI, 260},     {SDLK_RGUI, 260},   {SDLK_ESCAPE, 264}, {SDLK_UP, 261},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(SDL_GetKeyName(entry.sym));
        PushKey(SDL_KEYDOWN, entry.sym);
        Pump();
        EXPECT_TRUE(input.IsSpecialKeyInState(entry.code, CInput::eKeyState_WentDown));
        // Return and Escape are not typed characters as well.
        if (entry.sym < CInput::kFirstSpecialKey)
        {
            // Only Return (13) and Escape (27) get here; the other symbols carry SDL's scancode
            // bit, 1 << 30, and are no character codes.
            EXPECT_FALSE(input.IsKeyInState(static_cast<int>(entry.sym), CInput::eKeyState_WentDown));
        }
        PushKey(SDL_KEYUP, entry.sym);
        Pump();
        EXPECT_TRUE(input.IsSpecialKeyInState(entry.code, CInput::eKeyState_WentUp));
        // Clears the states before the next entry. Return and keypad Enter share a code, so a
        // state left from the first could pass for the second's.
        input.EndFrame();
    }
}

// A press as quick as a scripted keyboard's (down and up a few milliseconds apart, both in the queue before the
// frame reads it) still reads as a press in that frame, and is gone after it.
TEST_F(SdlInputFeedTest, AKeyDownAndUpBeforeOneFrameReadsAsAPressInThatFrame)
{
    for (const SDL_Keycode sym : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE})
    {
        SCOPED_TRACE(SDL_GetKeyName(sym));
        const int code = sym == SDLK_ESCAPE ? CInput::eSpecialKey_Back : CInput::eSpecialKey_Return;
        PushKey(SDL_KEYDOWN, sym);
        PushKey(SDL_KEYUP, sym);
        Pump();
        // Down and up are separate flags that can hold in the same frame, while Held stays off
        // because the key is already up.
        EXPECT_TRUE(input.IsSpecialKeyInState(code, CInput::eKeyState_WentDown));
        EXPECT_TRUE(input.IsSpecialKeyInState(code, CInput::eKeyState_WentUp));
        EXPECT_FALSE(input.IsSpecialKeyInState(code, CInput::eKeyState_Held));
        input.EndFrame();
        EXPECT_FALSE(input.IsSpecialKeyInState(code, CInput::eKeyState_WentDown | CInput::eKeyState_WentUp |
                                                         CInput::eKeyState_Held));
    }
}

TEST_F(SdlInputFeedTest, PasteShortcutReachesTheShownKeyboardWithItsModifier)
{
    class CModifierClient final : public IKeyboardListener
    {
    public:
        void OnTextInput(const std::string &text, const tSpecialKeyMap &keys) override
        {
            // The map pairs a key code with whether it is held. One entry is written per held key,
            // so v with code 259 held gives "v+259 ".
            for (const auto &[code, held] : keys)
                if (held)
                    typed += text + "+" + std::to_string(code) + " ";
        }
        std::string typed;
    };
    CModifierClient client;
    CDesktopKeyboard keyboard;
    keyboard.SetListener(&client);
    PushKey(SDL_KEYDOWN, SDLK_v, KMOD_LCTRL);
    Pump();
    EXPECT_EQ(client.typed, "") << "no keyboard on show";
    keyboard.Show();
    PushKey(SDL_KEYDOWN, SDLK_v, KMOD_LCTRL);
    PushKey(SDL_KEYDOWN, SDLK_v, KMOD_RGUI);
    // With no modifier held, this one adds nothing to the client's string.
    PushKey(SDL_KEYDOWN, SDLK_v);
    Pump();
    // Left Ctrl arrives as 259 and right GUI as 260, the codes of the table in the test above.
    EXPECT_EQ(client.typed, "v+259 v+260 ");
    keyboard.Hide();
}
