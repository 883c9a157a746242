#pragma once

#include "Events/Observer.h"
#include "Game/Profile/PlayerStats.h"
#include "Game/Social/Tournaments/TournamentOpen.h"
#include "Game/UI/Screens/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Objects/UIList/UIListItem.h"
#include "Graphics/Objects/UIList/UIListListener_Scroller.h"
#include "Loc/LocFormat.h"
#include "Math/MathematicTypes/RGBA.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CColouredQuad;
class CFlashingButton;
class CSpriteButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CValueDisplay;

// One row of a staging column: a coloured background and a "n: name" label cut to the row's width.
class COpenPlayerListItem : public CUIListItem
{
public:
    static constexpr float kWidth = 98.0f;
    static constexpr float kHeight = 18.0f;

    struct SColours
    {
        CRGBA even;
        CRGBA odd;
        CRGBA local;
        CRGBA removedBackground{100, 100, 100, 255};
        CRGBA removedText{155, 155, 155, 155};
    };

    COpenPlayerListItem(CTextObject *label, const SColours &colours, std::uint32_t index);

    void SetPlayer(const std::string &id, const std::string &label, bool local, bool removed);
    void SetLabel(const std::string &text);
    void RefreshLook();

    const std::string &GetPlayerId() const { return m_playerId; }
    CTextObject *GetLabel() const { return m_label; }
    CColouredQuad *GetBackground() const { return m_background; }
    bool IsLocal() const { return m_local; }
    bool IsRemoved() const { return m_removed; }

private:
    CColouredQuad *m_background = nullptr;
    std::string m_playerId;
    std::string m_fullLabel;
    CTextObject *m_label = nullptr;
    bool m_local = false;
    bool m_removed = false;
    SColours m_colours;
    std::uint32_t m_index = 0;
};

// One column item of the staging list: its rows list is built the first time it comes into view.
class CTourPlayerColumnListItem : public CUIListItem
{
public:
    CTourPlayerColumnListItem(float width, float height) : CUIListItem(width, height) {}
    void Update(const GameTime &time) override;

    CUIList *rows = nullptr;
    bool needsRefresh = true;
};

// Before the open starts: its number in the season, how many wait of how many places, every entrant in
// numbered columns of ten, the badges to win and the three stages' start times, with the player's open tokens
// below. Drives the host's FORWARD as JOIN (paying the entry in open tokens) or QUIT (withdrawing).
class CTournamentOpenSubScreen_StagingArea : public CTournamentOpenSubScreen_Base,
                                             public CObserver<CPlayerStatsReceivedEvent>,
                                             public CObserver<Tournament::JoinOpenResultEvent>,
                                             public CObserver<Tournament::LeaveOpenResultEvent>,
                                             public IUIListListener_Scroller
{
public:
    static constexpr const char *kName = "TournamentOpenSubScreen_StagingArea";
    static constexpr float kPanelWidth = 470.0f;
    static constexpr float kPanelHeight = 256.0f;
    static constexpr float kColumnWidth = 100.0f;
    static constexpr float kPopupPriority = -10.0f;

    explicit CTournamentOpenSubScreen_StagingArea(CGameSystemPointers *bundle);
    ~CTournamentOpenSubScreen_StagingArea() override;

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
    void UpdateVisualisation() override;
    using CTournamentOpenSubScreen_Base::HandleEvent;
    void HandleEvent(CPlayerStatsReceivedEvent *event, bool &stop) override;
    void HandleEvent(Tournament::JoinOpenResultEvent *event, bool &stop) override;
    void HandleEvent(Tournament::LeaveOpenResultEvent *event, bool &stop) override;
    void OnScrollOffsetChanged(CUIList *list, float x, float y) override;

    void RefreshPlayerColumns();
    CUIList *BuildPlayerColumn(std::uint32_t column);
    bool RefreshPlayerColumn(std::uint32_t column);
    void HandleButton(CBaseButton *button);
    void PayIn();
    void Leave();

    // What tests read.
    CUIList *GetColumnList() const { return m_columnList; }
    CTourPlayerColumnListItem *GetColumn(std::uint32_t column) const;
    std::uint64_t GetCapacity() const { return m_capacity; }
    // The scroller's offset in items from the list's middle.
    float GetScrollItems() const;
    // Some of the column shows in the list (by the scroller's offset).
    bool IsColumnInView(std::uint32_t column) const;
    void ScrollByItems(float items);
    CSpriteButton *GetArrow(bool right) const { return right ? m_rightArrow : m_leftArrow; }
    CTextObject *GetStageText(std::uint32_t stage) const { return stage < 3 ? m_stageTexts[stage] : nullptr; }
    std::int32_t GetTokens() const;
    // An entry waits for its charge record's save before the tokens are spent.
    bool IsPayInWaiting() const { return m_payIn.active; }

private:
    struct SPayIn
    {
        bool active = false;
        std::string openId;
        std::string seasonId;
        std::uint64_t windowStart = 0;
        std::int32_t cost = 0;
        std::int32_t previous = 0;
        std::uint64_t rank = 0;
        std::uint64_t percent = 0;
        float waited = 0.0f;
    };
    void ProcessPayIn(float dt);
    void BuildPanel();
    void BuildPrizes(float centreX, float top);
    void BuildStages(float centreX, float top, float width);
    void BuildTokensBar();
    void LayoutTokensBar();
    void UpdateForwardButton();
    void ShowJoinLook();
    void ShowQuitLook();
    void OpenAlert(std::uint32_t title, const std::string &message);
    void OpenConfirmation(std::uint32_t title, const std::string &message, const std::string &suffix);
    TournamentSeason::SStagedEntry CurrentWindow() const;
    std::string SignedInPlayer() const;
    std::string FormatText(std::uint32_t id, const std::vector<LocFormat::SArgument> &args) const;

    CBasePositionableObject m_root;
    CBasePositionableObject *m_panel = nullptr;
    boost::shared_ptr<CUIListController_Scroller> m_scroller;
    CUIList *m_columnList = nullptr;
    CTextObject *m_waitingText = nullptr;
    CTextObject *m_titleText = nullptr;
    CSpriteButton *m_leftArrow = nullptr;
    CSpriteButton *m_rightArrow = nullptr;
    CBasePositionableObject *m_tokensBar = nullptr;
    CTextObject *m_tokensLabel = nullptr;
    CValueDisplay *m_tokensValue = nullptr;
    std::array<CTextObject *, 3> m_stageTexts{};
    std::string m_lastButtonName;
    CFlashingButton *m_pPendingButton = nullptr;
    std::string m_targetCopy;
    std::uint64_t m_capacity = 0;
    COpenPlayerListItem::SColours m_colours;
    std::vector<CSpriteButton *> m_buttons;
    SPayIn m_payIn;
    // The not-enough-tokens alert is up: FORWARD shows again once it closes.
    bool m_tokensAlertOpen = false;
};
