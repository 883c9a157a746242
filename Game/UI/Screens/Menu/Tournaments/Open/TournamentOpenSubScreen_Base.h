#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenManager.h"
#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include <memory>
#include <string>

class CNineSlice;
class CTextObject;
class CTextureManager;
class CTournamentOpenScreen;
class CTransitionHelper;
class CTransitions;

namespace TournamentSeason
{
class CTournamentSeasonData;
}

// What the open-tournament screen hands each sub-screen it adds.
class STournamentOpenSubScreenData : public IScreenData
{
public:
    STournamentOpenSubScreenData() = default;
    STournamentOpenSubScreenData(CTournamentOpenScreen *hostIn, std::shared_ptr<CTournamentOpenManager> managerIn,
                                 bool instantIn = true)
          : host(hostIn), manager(std::move(managerIn)), instant(instantIn)
    {
    }
    CTournamentOpenScreen *host = nullptr;
    std::shared_ptr<CTournamentOpenManager> manager;
    // With a change of sub-screen: whether the outgoing one leaves at once.
    bool instant = true;
};

// The base of the open-tournament screen's sub-screens (staging, live): the host and its shared manager, a
// small slide-in/slide-out state, a private transition pool with an opening and a closing group, the season's
// panel, and the manager's successful updates routed to OnOpenManagerUpdated. Without its screen data a
// sub-screen is not usable: it builds nothing and the host closes it.
class CTournamentOpenSubScreen_Base : public CZorbsBaseScreen, public CObserver<Tournament::COpenManagerUpdatedEvent>
{
public:
    enum eSubState
    {
        eSub_New = 0,
        eSub_Waiting = 1,
        eSub_Opening = 2,
        eSub_Closing = 3,
        eSub_Running = 4,
    };

    CTournamentOpenSubScreen_Base(const std::string &name, CGameSystemPointers *bundle);
    ~CTournamentOpenSubScreen_Base() override;

    // The fonts and sheets every sub-screen draws with.
    void RequestAssets() override;
    void Init(IScreenData *data) override;

    // True when the sub-screen took the back key itself.
    virtual bool HandleBack() { return false; }
    // The host's FORWARD was pressed while CanGoForward.
    virtual void Forward() {}
    virtual void TransitionOut(bool instant);
    virtual bool IsTransitionOutDone() const;
    virtual bool CanGoForward() const { return true; }
    virtual void OnOpenManagerUpdated() = 0;
    virtual void InitVisualisation() { m_visualisationBuilt = true; }
    virtual void UpdateVisualisation();
    void HandleEvent(Tournament::COpenManagerUpdatedEvent *event, bool &stop) override;

    // The season's panel background from the "panel_" sprites of the theme sheet; the caller sizes, places and owns
    // it. Null without the sprites.
    CNineSlice *CreateThemePanel(CTextureManager *textures) const;
    // The theme sheet and layout folder: the season's, or the default look's for a season without a usable
    // theme (logged once).
    std::string GetThemeSheet() const;
    std::string GetThemeLayoutFolder() const;

    bool IsUsable() const { return m_pHost != nullptr && m_openManager != nullptr; }
    CTournamentOpenScreen *GetHost() const { return m_pHost; }
    const std::shared_ptr<CTournamentOpenManager> &GetManager() const { return m_openManager; }
    int GetSubState() const { return m_subState; }
    int GetOpeningGroup() const { return m_openingGroup; }
    int GetClosingGroup() const { return m_closingGroup; }
    // How many times the visualisation was built (once at most).
    int GetVisualisationBuilds() const { return m_visualisationBuilds; }
    CTransitionHelper *GetTransitionHelper() const { return m_helper.get(); }

    static constexpr const char *kDefaultThemeSheet = "qx_open_ui_alpha";
    static constexpr const char *kDefaultLayoutFolder = "Assets/JSON/UILayout/QX Open/Season_alpha/";

protected:
    // The sliding panel of width x height on root: placed off screen to the left at the sub-screens' height
    // (m_panelY), the season's panel behind it; its slide in from the right and out to the left go into the
    // opening and closing groups.
    CBasePositionableObject *BuildSlidingPanel(CBasePositionableObject &root, float width, float height);
    // A text on parent at (x, y), centred across, at that scale.
    CTextObject *AddText(CBasePositionableObject *parent, const char *font, const std::string &text, float x, float y,
                         float scale, SPRITE_ALIGNMENT vertical = SPRITE_ALIGNMENT_TOP);
    // Without its host or manager a sub-screen has nothing to show: it is marked for closing once instead of
    // going on half built. True while it is unusable.
    bool CloseWhenUnusable();

    float m_panelY = 0.0f;
    // The group counter the two ids were reserved from (-1 at the start).
    int m_groupCounter = -1;
    TournamentSeason::CTournamentSeasonData *m_pSeasonData = nullptr;
    CTournamentOpenScreen *m_pHost = nullptr;
    int m_subState = eSub_New;
    int m_nextSubState = eSub_Running;
    bool m_visualisationBuilt = false;
    int m_visualisationBuilds = 0;
    std::unique_ptr<CTransitions> m_transitions;
    std::unique_ptr<CTransitionHelper> m_helper;
    int m_openingGroup = -1;
    int m_closingGroup = -1;
    std::shared_ptr<CTournamentOpenManager> m_openManager;

private:
    CEventManager *m_pSubscribedEvents = nullptr;
    bool m_closingUnusable = false;
};
