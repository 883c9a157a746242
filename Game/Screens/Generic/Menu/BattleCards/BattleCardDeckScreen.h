#pragma once

#include "Game/Screens/StandInScreen.h"
#include "BaseApplication/Screens/BaseScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBasePositionableObject;
class CTextObject;

// What the deck screen is opened with. From the lobby: the return screen "LobbyScreen", the map, the countdown,
// lobby mode and the lobby widgets it takes into its layout (not owned).
struct SBattleCardDeckScreenData : public IScreenData
{
    std::string returnScreen = "MainMenuScreen";
    std::string menuState;
    std::string mapName;
    float countdown = 0.0f;
    bool makeCurrentOnSwitch = false;
    bool lobbyMode = false;
    bool showDeckTabs = true;
    bool lockedPlaceholders = false; // the rules impose the match's deck
    std::vector<CBasePositionableObject *> lobbyObjects;
};

// The battle-card deck screen as far as the lobby's card step needs it: it shows the countdown, keeps the
// shown deck (the profile's current deck, or a deck the lobby forced, which has no deck index), switches
// modes and pops its panel out. The collection and the deck editing are not built yet: outside the lobby it
// is the stand-in panel that closes on back. Main thread only.
class CBattleCardDeckScreen : public CStandInScreen
{
public:
    static constexpr const char *kName = "BattleCardDeckScreen";
    static constexpr const char *kCountdownTextName = "countdown";
    // Modes the lobby reads and sets: 3 the collapsed deck window (the lobby handles back), 4 editing,
    // 11 closing.
    static constexpr std::int32_t kModeLobby = 3;
    static constexpr std::int32_t kModeEdit = 4;
    static constexpr std::int32_t kModeClosing = 11;
    static constexpr std::int32_t kNoDeckIndex = -1;

    explicit CBattleCardDeckScreen(CGameSystemPointers *bundle);
    ~CBattleCardDeckScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Draw() override;
    // Editing goes back to the deck window; in the deck window back is the lobby's; outside the lobby the
    // stand-in closes.
    bool HandleBackButton() override;

    // The data as given (also for a screen that was never initialised, as in tests).
    void SetScreenData(const SBattleCardDeckScreenData &data);
    void SetCountdown(std::int32_t seconds);
    std::int32_t GetCountdown() const { return m_countdown; }
    // The forced deck becomes the match deck and is shown without a deck index.
    void SetForcedDeck(const std::vector<std::string> &cards);
    const std::vector<std::string> &GetMatchDeck() const { return m_matchDeck; }
    void SetShownDeckIndex(std::int32_t deck) { m_shownDeck = deck; }
    std::int32_t GetShownDeckIndex() const { return m_shownDeck; }
    void SetMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t GetMode() const { return m_mode; }
    void PopOutPanel() { m_panelShown = false; }
    bool IsPanelShown() const { return m_panelShown; }
    // The lobby step's exit: closing mode; the screen is closed by the lobby.
    void BeginClosing() { m_mode = kModeClosing; }
    const SBattleCardDeckScreenData &GetDeckData() const { return m_deckData; }

private:
    SBattleCardDeckScreenData m_deckData;
    std::int32_t m_mode = kModeLobby;
    std::int32_t m_shownDeck = 0;
    std::int32_t m_countdown = 0;
    bool m_panelShown = true;
    std::vector<std::string> m_matchDeck;
    std::unique_ptr<CTextObject> m_countdownText;
};
