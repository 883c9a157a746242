#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Graphics/Buttons/ButtonDelegate.h"
#include "Graphics/Objects/DynamicScroller/DynamicScroller.h"
#include "Platform/Shared/LocalTimer.h"

#include <cstdint>
#include <memory>

class CBaseButton;
class CSpriteButton;
struct GameTime;
struct SButtonCB;

// The game's card deck: a dynamic scroller whose current card sits at the origin, with two arrow buttons (and
// the keys 261 and 262) that step it one card left or right and an automatic scroll that carries it to the
// card a step chose. The arrows show only for a mouse-like pointer; a drag always wins over an arrow scroll.
// The owner calls HandleInput from its input pass and configures spacing and snapping itself. Main thread only.
class CDeck : public CDynamicScroller, public IButtonDelegate, public CObserver<ScreenResizedEvent>
{
public:
    static constexpr const char *kPreviousArrowName = "PrevCard";
    static constexpr const char *kNextArrowName = "NextCard";
    static constexpr int kPreviousKey = 261;
    static constexpr int kNextKey = 262;
    // Arrow presses closer together than this (media-clock seconds) are ignored.
    static constexpr double kStepInterval = 0.15;
    // Units between an arrow and its screen edge at the most: nearer the centre, an arrow stands in the gap
    // between the centred card and its neighbour, clear of the neighbour's titles.
    static constexpr float kArrowInset = 30.0f;
    static constexpr std::uint8_t kArrowAlpha = 220;
    static constexpr std::uint8_t kArrowAlphaDisabled = 100;

    // The clock times the arrow steps and the scroller's taps; null reads the platform's media clock.
    CDeck(IBasePointers *pointers, float x, float y, float width, float height, tMediaClock clock = nullptr);
    ~CDeck() override;

    void Render(bool withChildren) override;
    void Process(const float &dt) override;
    void HandleInput(const GameTime &time) override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleEvent(ScreenResizedEvent *event, bool &stop) override;

    // One frame of the automatic scroll.
    void AutoScroll(const GameTime &time);

    bool IsAutoScrolling() const { return m_autoScrolling; }
    std::int32_t GetTargetCard() const { return m_targetCard; }
    CSpriteButton *GetPreviousArrow() const { return m_previousArrow.get(); }
    CSpriteButton *GetNextArrow() const { return m_nextArrow.get(); }

private:
    std::unique_ptr<CSpriteButton> MakeArrow(const char *name);
    // At the half step from the centre, or kArrowInset inside the screen's edges where those are nearer.
    void PlaceArrows();
    void UpdateArrow(CSpriteButton &arrow, std::int32_t edgeIndex, bool mouse);
    double Now() const;

    bool m_autoScrolling = false;
    // -1 only after a step on an empty deck.
    std::int32_t m_targetCard = 0;
    double m_lastStepTime = 0.0;
    tMediaClock m_clock;
    CInput *m_deckInput;
    // Children of the deck in the tree, owned here.
    std::unique_ptr<CSpriteButton> m_previousArrow;
    std::unique_ptr<CSpriteButton> m_nextArrow;
};
