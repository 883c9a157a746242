#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"
#include "Events/EventManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFlashingButton;
class CHintsAndTips;
class CTextObject;

// What "TipsPopup" opens with; the popup takes it (deletes it in Init).
class STipsInfo : public IScreenData
{
public:
    // Bit i stands for tip i of the hints data; bits 30 and 31 are never tips.
    std::uint32_t tipMask = 0;
    // Seconds after opening at which the text's next line shows; empty: the whole text at once.
    std::vector<float> revealTimes;
    // Told each reveal time as its line shows (0 for the first line); may be empty.
    std::function<void(float)> callback;
    bool inGameLayout = true;
};

// A tip closed: the tip shown (0 to 29).
class CTipScreenClosedEvent : public IEvent
{
public:
    explicit CTipScreenClosedEvent(std::int32_t tip) : m_tip(tip) {}
    std::int32_t m_tip;
};

// A tip over the match: the first candidate of the mask the player has not seen, its title, its text line by
// line at the reveal times (only while the popup is open) and "Continue", enabled once the whole text shows.
// Closing marks the tip seen in the profile (saved) and posts CTipScreenClosedEvent; with every candidate seen
// there is no tip and closing records and posts nothing. Registered "TipsPopup".
class CTipsScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "TipsPopup";
    static constexpr std::uint32_t kTipBits = 0x3fffffffu;
    static constexpr const char *kContinueName = "Continue";

    explicit CTipsScreen(CGameSystemPointers *bundle);
    ~CTipsScreen() override;

    // True when the mask names a tip (bits 0 to 29) the seen flags do not hold.
    static bool HasUnseenTip(std::uint32_t mask, std::uint32_t seen);
    // The lowest such tip; -1 when there is none.
    static std::int32_t ChooseTip(std::uint32_t mask, std::uint32_t seen);
    // The part of the body each reveal shows: the length up to the next line break, the last the whole body.
    static std::vector<std::size_t> RevealLengths(const std::string &body);

    // Where the tips' titles and texts come from (before Init); unset, the game's hints data.
    void SetHints(const CHintsAndTips *hints) { m_hints = hints; }

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    std::int32_t GetTipIndex() const { return m_tipIndex; }
    std::uint32_t GetTipMask() const { return m_tipMask; }
    CFlashingButton *GetContinueButton() const { return m_continue; }
    CTextObject *GetBodyText() const { return m_bodyText; }
    // What the body shows now.
    const std::string &GetShownText() const { return m_shown; }
    float GetElapsed() const { return m_elapsed; }

private:
    void Show(std::size_t length);

    const CHintsAndTips *m_hints = nullptr;
    std::int32_t m_tipIndex = -1;
    std::uint32_t m_tipMask = 0;
    CFlashingButton *m_continue = nullptr;
    CFlashingButton *m_pressed = nullptr;
    CTextObject *m_bodyText = nullptr;
    float m_elapsed = 0.0f;
    std::string m_body;
    std::string m_shown;
    std::vector<std::size_t> m_breaks;
    std::vector<float> m_revealTimes;
    std::function<void(float)> m_callback;
};
