/*
 * Ties a drag-to-place screen to the match around it. Init subscribes to the three match-end
 * events and takes one HUD lock, and Uninit undoes both, so the two must run in pairs. Each event,
 * like the move to the background, ends in the derived class's CancelPlacement.
 */
#include "Game/UI/Screens/Match/PlacementScreen.h"

#include "BaseApplication/Screens/ScreenManager.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Match/GameHudScreen.h"

PlacementScreen::PlacementScreen(const std::string &name, CGameSystemPointers *bundle) : CZorbsBaseScreen(name, bundle)
{
}

PlacementScreen::~PlacementScreen() = default;

CEventManager *PlacementScreen::Events() const
{
    return m_pSystemPointers != nullptr ? m_pSystemPointers->m_pEventManager : nullptr;
}

bool PlacementScreen::IsInArea(const tArea &area, float x, float y)
{
    return x > area[0] && x < area[1] && y > area[2] && y < area[3];
}

void PlacementScreen::Init(IScreenData *data)
{
    CZorbsBaseScreen::Init(data);
    CObserver<CWonGameEvent>::Subscribe(Events());
    CObserver<CLostGameEvent>::Subscribe(Events());
    CObserver<CDisconnectGameEvent>::Subscribe(Events());
    // The lock is a count, so it must be given back exactly once; a missing release would leave
    // tower picking locked on the HUD.
    AddHudLock(1);
}

void PlacementScreen::Uninit()
{
    CZorbsBaseScreen::Uninit();
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CDisconnectGameEvent>::Subscribe(nullptr);
    AddHudLock(-1);
}

void PlacementScreen::AddHudLock(std::int32_t count)
{
    CBaseScreen *root = m_pScreenManager;
    if (root == nullptr)
        return;
    // The HUD is looked up by name on each call, and when it is not found the change is dropped
    // silently.
    if (auto *hud = dynamic_cast<CGameHudScreen *>(root->FindChildScreen(CGameHudScreen::kName)))
        hud->AdjustTowerPickLock(count);
}

void PlacementScreen::OnAppEnterBackground()
{
    CZorbsBaseScreen::OnAppEnterBackground();
    CancelPlacement();
}

void PlacementScreen::HandleEvent(CWonGameEvent *, bool &)
{
    CancelPlacement();
}

void PlacementScreen::HandleEvent(CLostGameEvent *, bool &)
{
    CancelPlacement();
}

void PlacementScreen::HandleEvent(CDisconnectGameEvent *, bool &)
{
    CancelPlacement();
}
