#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Widgets/CannedChat/CannedChatMessageRelay.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Math/MathematicTypes/Vec2.h"

#include <array>
#include <cstdint>
#include <memory>

class CCannedChatChoices;
class CCannedChatMessageDisplay;
class CEventManager;

// Where the in-match chat screen puts its parts and whose phrases it hears.
class SCannedChatScreenData : public IScreenData
{
public:
    // The side the device's player controls (0 or 1); -1 for a spectator, who gets no picker.
    std::int32_t localSide = -1;
    CVec2 pickerPosition;
    std::array<CVec2, 2> bubblePositions;
    // The location bits of the phrases the picker offers.
    std::uint32_t location = 2;
    // Not owned: the event managers of side 0's and side 1's pointers.
    std::array<CEventManager *, 2> sideEvents {};
};

// The in-match canned chat: the local player's picker, a bubble per side and a relay per side. A phrase of the
// local side is shown in its bubble and sent once to the opponent; the opponent's phrases arrive on the other
// side's events and are shown, never sent back. Closes when the game is won or lost. Main thread only.
class CCannedChatScreen : public CZorbsBaseScreen,
                          public CCannedChatMessageRelayDelegate,
                          public CObserver<CLostGameEvent>,
                          public CObserver<CWonGameEvent>
{
public:
    static constexpr const char *kName = "CannedChatScreen";

    explicit CCannedChatScreen(CGameSystemPointers *bundle);
    ~CCannedChatScreen() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    // Closes an open panel, and then consumes the press.
    bool HandleBackButton() override;
    void OnCannedChatMessage(std::uint32_t side, std::uint32_t packIndex, std::uint32_t messageIndex) override;

    // A picker exists and its panel is not hidden.
    bool IsChoicesOpen() const;
    CCannedChatChoices *GetChoices() const { return m_choices.get(); }
    CCannedChatMessageDisplay *GetBubble(std::uint32_t side) const { return m_bubbles[side == 0 ? 0 : 1].get(); }

private:
    void HandleEvent(CLostGameEvent *event, bool &stop) override;
    void HandleEvent(CWonGameEvent *event, bool &stop) override;
    void Release();

    std::unique_ptr<CCannedChatChoices> m_choices;
    std::array<std::unique_ptr<CCannedChatMessageDisplay>, 2> m_bubbles;
    std::array<std::unique_ptr<CCannedChatMessageRelay>, 2> m_relays;
    std::int32_t m_localSide = -1;
};
