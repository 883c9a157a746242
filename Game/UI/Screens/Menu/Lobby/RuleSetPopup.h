#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

#include <string>

class CColouredButton;
class CSprite;
class CSpriteButton;

// What the rule-set popup is opened with. The lobby offers no "Don't show again"; the match screen may.
class SRuleSetPopupInfo : public IScreenData
{
public:
    SRuleSetPopupInfo() = default;
    SRuleSetPopupInfo(std::string room, bool dontShow, bool rulesDisplay, bool tournamentMatch, bool cardMatch)
        : roomName(std::move(room)), offerDontShow(dontShow), rulesDisplayFlag(rulesDisplay),
          tournament(tournamentMatch), cardVorn(cardMatch)
    {
    }

    // The room whose rules are shown, by its name in the room list.
    std::string roomName;
    bool offerDontShow = false;
    // Handed to the room's rule display.
    bool rulesDisplayFlag = false;
    bool tournament = false;
    bool cardVorn = false;
};

// The rules of a match's room in a panel: the club look for a club room outside tournaments, the notes look with
// the final-round text in a tournament, the plain blue look otherwise; "Continue" (or the back key, or the
// confirm key) closes it. With "Don't show again" ticked, closing records the rule set's help key in the
// profile. Registered as "RuleSetPopup", opened by the factory name "RuleSetInfoScreen". Main thread only.
class CRuleSetPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "RuleSetPopup";
    static constexpr const char *kTournamentText =
        "AFTER FINAL ROUND PLAYER WITH MOST LIVES WINS, EXCLUDING LIVES OVER THE STARTING AMOUNT.";

    explicit CRuleSetPopup(CGameSystemPointers *bundle);
    ~CRuleSetPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    // A close asked for before the popup was shown holds: it closes as soon as it opens.
    void Activate() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // The rule set's "name_version", recorded as viewed help when "Don't show again" is ticked.
    const std::string &GetHelpKey() const { return m_helpKey; }
    bool GetShowAgain() const { return m_showAgain; }
    bool IsClubLook() const { return m_clubLook; }
    bool IsTournamentLook() const { return m_tournamentLook; }
    CBasePositionableObject *GetPanel() const { return m_panel; }

private:
    std::string m_helpKey;
    CSpriteButton *m_continue = nullptr;
    CColouredButton *m_dontShow = nullptr;
    CSprite *m_tick = nullptr;
    CBasePositionableObject *m_panel = nullptr;
    bool m_showAgain = true;
    bool m_closeRequested = false;
    bool m_clubLook = false;
    bool m_tournamentLook = false;
};
