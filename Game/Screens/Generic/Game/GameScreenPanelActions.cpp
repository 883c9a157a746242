/*
 * Applies a panel action on behalf of the local side and reports it to the observer, with the
 * current step count, only if it was accepted; without a local model it is refused.
 */
#include "Game/Screens/Generic/Game/GameScreen.h"

#include "Game/Screens/Generic/Game/PanelAction.h"

bool CGameScreen::ApplyPanelAction(const SPanelAction &action)
{
    CGame *local = IsSide(m_matchSides.localSide) ? m_games[m_matchSides.localSide].get() : nullptr;
    if (local == nullptr || IsSpectating())
        return false;
    SPanelActionSides sides;
    sides.local = m_bundles[m_matchSides.localSide];
    sides.opponent = m_games[1 - m_matchSides.localSide].get();
    sides.localSide = m_matchSides.localSide;
    sides.sendRecord = [local](const SNetworkEventData &record) { local->SendRecord(record); };
    sides.screen = this;
    // The :: is needed because the member function hides the free one.
    if (!::ApplyPanelAction(sides, action))
        return false;
    if (m_panelActionObserver)
        m_panelActionObserver(m_stepCount, action);
    return true;
}
