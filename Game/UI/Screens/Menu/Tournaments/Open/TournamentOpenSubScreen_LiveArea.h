#pragma once

#include "Events/Observer.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenLiveRules.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Platform/Shared/LocalTimer.h"
#include "Utilities/TransitionHelper/TransitionHelper.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CColouredQuad;
class CCompoundSprite;
class CFlashingButton;
class CScissorObject;
class CSprite;
class CSpriteButton;
class CStateObject;
class CTextObject;

// One qualifier button of a group.
struct SOpenQualifierEntry
{
    std::shared_ptr<float> saturation;
    CSpriteButton *button = nullptr;
    CTextObject *label = nullptr;
    CCompoundSprite *light = nullptr;
};

// A group button: its qualifiers slide out under it when tapped.
struct SOpenGroupEntry
{
    std::shared_ptr<float> saturation;
    CSpriteButton *button = nullptr;
    CTextObject *label = nullptr;
    CColouredQuad *line = nullptr;
    CSprite *arrow = nullptr;
    CCompoundSprite *light = nullptr;
    // The player's qualifier within the group; -1 for none.
    std::int32_t playerQualifier = -1;
};

// A semi-final button, and the final's.
struct SOpenSemiFinalEntry
{
    std::shared_ptr<float> saturation;
    CSpriteButton *button = nullptr;
    CTextObject *label = nullptr;
    CCompoundSprite *light = nullptr;
};

// While the open's stages run: the bracket of qualifier groups, semi-finals and final inside the season's panel,
// the player's path in the season's colour, a line naming the player's next game, and the host's FORWARD as GO
// to the player's own tournament. Every bracket button opens the tournament screen on that stage tournament;
// when the player's match can be joined it asks once (just arrived) or goes at once (waited 5 s or more).
class CTournamentOpenSubScreen_LiveArea : public CTournamentOpenSubScreen_Base,
                                          public CObserver<CTransitionHelperEvent_TransitionEnded>
{
public:
    static constexpr const char *kName = "TournamentOpenSubScreen_LiveArea";
    static constexpr float kPanelWidth = 470.0f;
    static constexpr float kPanelHeight = 256.0f;
    static constexpr float kPopupPriority = -10.0f;
    // Seconds on this screen after which a joinable match is entered without asking.
    static constexpr double kPromptLimit = 5.0;

    explicit CTournamentOpenSubScreen_LiveArea(CGameSystemPointers *bundle);
    ~CTournamentOpenSubScreen_LiveArea() override;

    // The clock of the timers of live areas made from now on (null: the platform's).
    static void SetTimerClock(tMediaClock clock);

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override { return true; }
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void Forward() override;
    bool CanGoForward() const override { return m_subState == eSub_Running; }
    void OnOpenManagerUpdated() override;
    void InitVisualisation() override;
    void UpdateVisualisation() override;
    using CTournamentOpenSubScreen_Base::HandleEvent;
    void HandleEvent(CTransitionHelperEvent_TransitionEnded *event, bool &stop) override;

    void RefreshStageStateText();
    bool SetupQualifierTransitions(std::uint32_t group);
    void GoToTournament(std::uint32_t stage, std::uint32_t index);
    void HandleBracketButton(CBaseButton *button);

    // What tests read.
    const TournamentOpenLiveRules::SBracketSizes &GetSizes() const { return m_sizes; }
    const std::vector<SOpenGroupEntry> &GetGroups() const { return m_groups; }
    const std::vector<SOpenSemiFinalEntry> &GetSemiFinals() const { return m_semiFinals; }
    const SOpenSemiFinalEntry &GetFinal() const { return m_final; }
    const std::vector<std::vector<SOpenQualifierEntry>> &GetQualifiers() const { return m_qualifiers; }
    CBasePositionableObject *GetQualifierPanel(std::uint32_t group) const
    {
        return group < m_qualifierPanels.size() ? m_qualifierPanels[group] : nullptr;
    }
    CScissorObject *GetClip(std::uint32_t side) const { return side < 2 ? m_clips[side] : nullptr; }
    std::int32_t GetOpenGroup(std::uint32_t side) const { return side < 2 ? m_openGroup[side] : -1; }
    bool IsSideMoving(std::uint32_t side) const;
    CTextObject *GetNextGameText() const { return m_nextGameText; }
    const std::map<std::int32_t, std::int32_t> &GetPlayerPath() const { return m_playerPath; }
    bool IsJoinHandled() const { return m_joinHandled; }
    int GetPromptsShown() const { return m_promptsShown; }
    CBasePositionableObject *GetPanel() const { return m_panel; }

private:
    CSpriteButton *AddBracketButton(CBasePositionableObject *parent, const std::string &sprite,
                                    const std::string &name, const std::string &label, float x, float y,
                                    std::shared_ptr<float> &saturation, CCompoundSprite *&light, CTextObject *&text,
                                    bool delegate);
    CColouredQuad *AddBar(CBasePositionableObject *parent, float left, float centreY, float width, float height);
    void BuildPanel();
    void DeleteBracket();
    void BuildFinal(CBasePositionableObject *lower, CBasePositionableObject *upper);
    void BuildSemiFinals(CBasePositionableObject *lower, CBasePositionableObject *upper);
    void BuildGroups(CBasePositionableObject *lower, CBasePositionableObject *upper);
    void BuildQualifiers(CBasePositionableObject *lower);
    void BuildConnectors(CBasePositionableObject *lower);
    void RefreshStageMarks(std::uint64_t now);
    void RefreshPath();
    void RefreshGroups();
    void RefreshSemiFinals();
    void RefreshForward();
    void ToggleGroup(std::uint32_t group);
    void FinishClosing(std::uint32_t side);
    void FollowGroupButtons();
    void ShowPendingPrompt();
    std::string SignedInPlayer() const;
    std::string TimeText(std::uint64_t start, std::uint64_t now) const;

    CBasePositionableObject m_root;
    CBasePositionableObject *m_panel = nullptr;
    TournamentOpenLiveRules::SBracketSizes m_sizes;
    std::array<CScissorObject *, 2> m_clips{};
    std::vector<CBasePositionableObject *> m_qualifierPanels;
    std::vector<std::vector<SOpenQualifierEntry>> m_qualifiers;
    std::vector<SOpenGroupEntry> m_groups;
    std::vector<SOpenSemiFinalEntry> m_semiFinals;
    SOpenSemiFinalEntry m_final;
    CTextObject *m_nextGameText = nullptr;
    CTextObject *m_finalTime = nullptr;
    std::array<CTextObject *, 2> m_semiTimes{};
    std::array<CTextObject *, 2> m_qualifierTimes{};
    std::array<CTextObject *, 2> m_qualifierTitles{};
    // Per side: the bar at the group column, at the semi-final column, the vertical bar between them.
    std::array<std::array<CColouredQuad *, 3>, 2> m_connectors{};
    std::array<int, 2> m_openingIds{-1, -1};
    std::array<int, 2> m_closingIds{-1, -1};
    std::array<std::int32_t, 2> m_openGroup{-1, -1};
    std::array<bool, 2> m_closeEnded{};
    CFlashingButton *m_pPendingButton = nullptr;
    std::vector<CSpriteButton *> m_registered;
    std::map<std::int32_t, std::int32_t> m_playerPath;
    std::set<std::string> m_walkLogged;
    CLocalTimer m_timer;
    bool m_joinHandled = false;
    int m_promptsShown = 0;
    CEventManager *m_pTransitionEvents = nullptr;
};
