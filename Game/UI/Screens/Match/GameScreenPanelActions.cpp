/*
 * Runs the local player's panel actions against the match and opens the screen used for typed
 * entries. An action is packed with both sides' objects, passed to the free function
 * ApplyPanelAction, and reported to the observer once that function accepts it. A sandbox round
 * change takes the same path, so it meets the same checks. A text entry opens under this screen by
 * default, or under a parent the caller names.
 */
#include "Game/UI/Screens/Match/GameScreen.h"

#include "Game/UI/Screens/Match/PanelAction.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"

bool CGameScreen::ApplyPanelAction(const SPanelAction &action)
{
    CGame *local = IsSide(m_matchSides.localSide) ? m_games[m_matchSides.localSide].get() : nullptr;
    if (local == nullptr || IsSpectating())
        return false;
    SPanelActionSides sides;
    sides.local = m_bundles[m_matchSides.localSide];
    sides.opponent = m_games[1 - m_matchSides.localSide].get();
    sides.localSide = m_matchSides.localSide;
    // Captures the raw game pointer while m_games owns the game, so the callback must not outlive
    // it.
    sides.sendRecord = [local](const SNetworkEventData &record) { local->SendRecord(record); };
    sides.screen = this;
    // The leading :: picks the free function; without it the name would mean this method.
    if (!::ApplyPanelAction(sides, action))
        return false;
    if (m_panelActionObserver)
        m_panelActionObserver(m_stepCount, action);
    return true;
}

void CGameScreen::SetSandboxRound(std::int32_t round)
{
    if (!IsSandbox())
        return;
    SPanelAction action;
    action.kind = SPanelAction::eKind::SandboxRound;
    // A negative round is sent as 0, since a plain cast would turn -1 into 4294967295.
    action.towerId = round > 0 ? static_cast<std::uint32_t>(round) : 0;
    ApplyPanelAction(action);
}

CBaseScreen *CGameScreen::OpenTextEntry(ITextInputScreenDelegate *delegate, std::int32_t characters,
                                        std::int32_t textCase)
{
    return OpenTextEntryOn(this, m_pSystemPointers, delegate, characters, textCase);
}

CBaseScreen *CGameScreen::OpenTextEntryOn(CBaseScreen *parent, CGameSystemPointers *bundle,
                                          ITextInputScreenDelegate *delegate, std::int32_t characters,
                                          std::int32_t textCase)
{
    if (parent == nullptr || bundle == nullptr)
        return nullptr;
    constexpr float kEntryWidth = 115.0f;
    constexpr int kDoneReturnKey = 9;
    constexpr int kNumberPad = 4;
    STextInputScreenData data(delegate, std::string(), std::string(), "Done", characters, kDoneReturnKey, textCase,
                              1.0f, kEntryWidth, kNumberPad, true);
    auto *entry = new CTextInputScreen(bundle);
    parent->AddScreen(entry, &data, 0, kTextEntryPriority);
    return entry;
}
