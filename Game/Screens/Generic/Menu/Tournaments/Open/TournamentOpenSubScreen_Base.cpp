/*
 * Shared groundwork for the pages of the open tournament screen. Init takes the manager and the
 * host from the opening data, and the look is built later, on demand, by UpdateVisualisation. The
 * subscription to manager updates spans the object's whole life, so HandleEvent filters what
 * arrives and passes on only good news about this page's own manager. Closing is started by
 * TransitionOut and then polled through IsTransitionOutDone. Theme names come from the current
 * season, with fixed defaults behind them.
 */
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"

#include "Game/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentFrame.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

namespace
{
CEventManager *SubScreenEvents(CGameSystemPointers *bundle)
{
    return bundle != nullptr ? bundle->m_pEventManager : nullptr;
}
} // namespace

CTournamentOpenSubScreen_Base::CTournamentOpenSubScreen_Base(const std::string &name, CGameSystemPointers *bundle)
      : CZorbsBaseScreen(name, bundle), m_pSeasonData(bundle != nullptr ? bundle->m_pTournamentSeasonData : nullptr),
        m_transitions(std::make_unique<CTransitions>()),
        m_helper(std::make_unique<CTransitionHelper>(m_transitions.get(), name, SubScreenEvents(bundle)))
{
    m_openingGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_closingGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    // The screen's own event manager is set only when it is added: the bundle's is the same one.
    m_pSubscribedEvents = SubScreenEvents(bundle);
    // Events can arrive from here on, before Init has set m_openManager; HandleEvent drops them
    // while it is null.
    CObserver<Tournament::COpenManagerUpdatedEvent>::Subscribe(m_pSubscribedEvents);
}

CTournamentOpenSubScreen_Base::~CTournamentOpenSubScreen_Base()
{
    CObserver<Tournament::COpenManagerUpdatedEvent>::Unsubscribe(m_pSubscribedEvents);
    // The helper holds a raw pointer to m_transitions, so it has to go first.
    m_helper.reset();
    m_transitions.reset();
}

void CTournamentOpenSubScreen_Base::Init(IScreenData *data)
{
    CBaseScreen::Init(data);
    // Null data and data of another type both end in the failure branch, which leaves the manager
    // and host as they were.
    auto *subData = dynamic_cast<STournamentOpenSubScreenData *>(data);
    if (subData == nullptr)
    {
        QXAssert(false, "Bad screen data");
        return;
    }
    m_openManager = subData->manager;
    m_pHost = subData->host;
}

void CTournamentOpenSubScreen_Base::TransitionOut(bool instant)
{
    (void)instant;
    // Set before the helper is touched: without a helper, IsTransitionOutDone is then true at
    // once.
    m_subState = eSub_Closing;
    if (m_helper)
        m_helper->Start(m_closingGroup, 1.0f);
}

bool CTournamentOpenSubScreen_Base::IsTransitionOutDone() const
{
    return m_subState == eSub_Closing && (!m_helper || !m_helper->IsGroupRunning(m_closingGroup));
}

void CTournamentOpenSubScreen_Base::UpdateVisualisation()
{
    // The flag is only read here, so each call builds again until the flag is set elsewhere.
    if (!m_visualisationBuilt)
    {
        ++m_visualisationBuilds;
        InitVisualisation();
    }
}

void CTournamentOpenSubScreen_Base::HandleEvent(Tournament::COpenManagerUpdatedEvent *event, bool &stop)
{
    (void)stop;
    if (event == nullptr || event->result != 0 || m_openManager == nullptr || event->manager != m_openManager.get())
        return;
    OnOpenManagerUpdated();
}

std::string CTournamentOpenSubScreen_Base::GetThemeSheet() const
{
    if (m_openManager != nullptr && m_openManager->GetCurrentSeason().IsValid() &&
        !m_openManager->GetThemeUIName().empty())
        return m_openManager->GetThemeUIName();
    // One flag for the whole process, so the line is logged once however many pages ask.
    static bool logged = false;
    if (!logged)
    {
        logged = true;
        QX_PRINT("Open tournament screens: no usable season theme, the default look is used");
    }
    return kDefaultThemeSheet;
}

std::string CTournamentOpenSubScreen_Base::GetThemeLayoutFolder() const
{
    // Decided apart from the sheet: a valid season with a UI name but no folder gets its own sheet
    // with the default layout.
    if (m_openManager != nullptr && m_openManager->GetCurrentSeason().IsValid() &&
        !m_openManager->GetLayoutFolder().empty())
        return m_openManager->GetLayoutFolder();
    return kDefaultLayoutFolder;
}

CNineSlice *CTournamentOpenSubScreen_Base::CreateThemePanel(CTextureManager *textures) const
{
    return TournamentFrame::CreateCornerPanel(textures, GetThemeSheet(), "panel_");
}
