/*
 * Gives the open tournament's sub-screens their common life: it keeps the host and shared manager
 * from the screen data and runs the slides through a private transition pool. The constructor
 * reserves the two slide groups and subscribes to manager updates; BuildSlidingPanel fills those
 * groups, and TransitionOut starts the closing one, whose end IsTransitionOutDone reports. An
 * update that passes HandleEvent's filter reaches the derived class, and the first
 * UpdateVisualisation builds the objects. If Init gets no fitting data, host and manager stay null
 * and CloseWhenUnusable asks for the close.
 */
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/UI/Screens/Menu/Tournaments/TournamentFrame.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/NineSlice.h"
#include "Math/Transitions/Transitions.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <cmath>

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
    // Both ids come from m_groupCounter. Derived classes must reserve theirs from the same
    // counter, or two animations would share a group in m_helper.
    m_openingGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    m_closingGroup = TournamentOpenRules::ReserveGroupId(m_groupCounter);
    // The screen's own event manager is set only when it is added: the bundle's is the same one.
    m_pSubscribedEvents = SubScreenEvents(bundle);
    CObserver<Tournament::COpenManagerUpdatedEvent>::Subscribe(m_pSubscribedEvents);
}

CTournamentOpenSubScreen_Base::~CTournamentOpenSubScreen_Base()
{
    CObserver<Tournament::COpenManagerUpdatedEvent>::Unsubscribe(m_pSubscribedEvents);
    // The helper was given a raw pointer to the transitions, so it goes before them.
    m_helper.reset();
    m_transitions.reset();
}

void CTournamentOpenSubScreen_Base::RequestAssets()
{
    for (const char *font :
         {"verodizu_30_yellow_grey_stroke", "verodizu_24", "verodizu_30_black_stroke", "verodizu_22_black_stroke"})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    for (const char *sheet : {"shared_sheet", "lobby_screen"})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);
}

void CTournamentOpenSubScreen_Base::Init(IScreenData *data)
{
    CBaseScreen::Init(data);
    auto *subData = dynamic_cast<STournamentOpenSubScreenData *>(data);
    if (subData == nullptr)
    {
        QXAssert(false, "Bad screen data");
        return;
    }
    m_openManager = subData->manager;
    m_pHost = subData->host;
}

// Starts the slide out and returns at once. The sub-screen stays in eSub_Closing, which
// IsTransitionOutDone needs before it reports true. The instant flag changes nothing here.
void CTournamentOpenSubScreen_Base::TransitionOut(bool instant)
{
    (void)instant;
    m_subState = eSub_Closing;
    if (m_helper)
        m_helper->Start(m_closingGroup, 1.0f);
}

bool CTournamentOpenSubScreen_Base::IsTransitionOutDone() const
{
    // Before TransitionOut this is false even though the closing group is idle. With no helper the
    // closing counts as done straight away.
    return m_subState == eSub_Closing && (!m_helper || !m_helper->IsGroupRunning(m_closingGroup));
}

void CTournamentOpenSubScreen_Base::UpdateVisualisation()
{
    if (!m_visualisationBuilt)
    {
        // InitVisualisation has to set m_visualisationBuilt, as the base version does: an override
        // that skips it would build its objects again on the next update.
        ++m_visualisationBuilds;
        InitVisualisation();
    }
}

void CTournamentOpenSubScreen_Base::HandleEvent(Tournament::COpenManagerUpdatedEvent *event, bool &stop)
{
    (void)stop;
    // An update with a result other than 0, or one from another manager, leaves the view as it
    // was.
    if (event == nullptr || event->result != 0 || m_openManager == nullptr || event->manager != m_openManager.get())
        return;
    OnOpenManagerUpdated();
}

std::string CTournamentOpenSubScreen_Base::GetThemeSheet() const
{
    if (m_openManager != nullptr && m_openManager->GetCurrentSeason().IsValid() &&
        !m_openManager->GetThemeUIName().empty())
        return m_openManager->GetThemeUIName();
    // One flag serves all sub-screens of the process, so the message is printed once however often
    // the sheet is asked for.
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
    if (m_openManager != nullptr && m_openManager->GetCurrentSeason().IsValid() &&
        !m_openManager->GetLayoutFolder().empty())
        return m_openManager->GetLayoutFolder();
    return kDefaultLayoutFolder;
}

CNineSlice *CTournamentOpenSubScreen_Base::CreateThemePanel(CTextureManager *textures) const
{
    return TournamentFrame::CreateCornerPanel(textures, GetThemeSheet(), "panel_");
}

CBasePositionableObject *CTournamentOpenSubScreen_Base::BuildSlidingPanel(CBasePositionableObject &root, float width,
                                                                         float height)
{
    constexpr TRANSITION_TYPE kPanelEasing = 15;
    const float w = static_cast<float>(GetScreenMetrics()->logicalWidth);
    m_panelY = std::floor((static_cast<float>(GetScreenMetrics()->logicalHeight) - 56.0f) / 2.0f);
    auto *panel = new CBasePositionableObject();
    panel->SetPosition(-2.0f * w, m_panelY);
    root.AddChild(panel);
    if (CNineSlice *background = CreateThemePanel(m_pTextureManager))
    {
        background->SetSize(width, height);
        background->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        panel->AddChild(background);
    }
    if (m_helper)
    {
        // On a screen 480 wide the panel waits at x = -960, slides in from 960 to the middle at
        // 240 and leaves to -960.
        m_helper->AddMove(m_openingGroup, panel, kPanelEasing, true, 0.2f, 0.3f, 2.0f * w, m_panelY, w / 2.0f,
                          m_panelY);
        m_helper->AddMove(m_closingGroup, panel, kPanelEasing, false, 0.2f, 0.3f, w / 2.0f, m_panelY, -2.0f * w,
                          m_panelY);
    }
    return panel;
}

CTextObject *CTournamentOpenSubScreen_Base::AddText(CBasePositionableObject *parent, const char *font,
                                                    const std::string &text, float x, float y, float scale,
                                                    SPRITE_ALIGNMENT vertical)
{
    CTextObject *object = PopupParts::MakeText(m_pFontManager, font, text, SPRITE_ALIGNMENT_CENTRE, vertical);
    object->SetPosition(x, y);
    object->SetScale(scale, scale);
    parent->AddChild(object);
    return object;
}

bool CTournamentOpenSubScreen_Base::CloseWhenUnusable()
{
    if (IsUsable())
        return false;
    if (!m_closingUnusable)
    {
        // Process can call this each frame; the flag keeps it to a single close request.
        m_closingUnusable = true;
        MarkForClose(this);
    }
    return true;
}
