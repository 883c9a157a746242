#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/MatchEvents.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/Transitions/Transition.h"

#include <cstdint>

class CEventManager;
class CFontManager;
class CGameSystemPointers;
class CTextObject;
class CTextureManager;
class CTransitioningObject;
class CTransitions;

// One side's money and income on the HUD, with the income multiplier, a pulse of the money figure while a
// cash highlight is on, a floating label for a noticeable income change (sent to the HUD's effect display)
// and a "tax" badge per tax, one after another.
class CCashDisplay : public CBasePositionableObject,
                     public CObserver<CIncomeChangedEvent>,
                     public CObserver<CHighlightCashGain>,
                     public CObserver<CTaxEffectEvent>
{
public:
    // Layout 0 the HUD's own side, 1 the left and 2 the mirrored right player of the spectator HUD; the
    // shift moves the income row (phones).
    CCashDisplay(CGameSystemPointers *side, CEventManager *hudEvents, std::int32_t layout, bool shiftIncome);
    ~CCashDisplay() override;

    void Process(const float &dt) override;
    void HandleEvent(CIncomeChangedEvent *event, bool &stop) override;
    void HandleEvent(CHighlightCashGain *event, bool &stop) override;
    void HandleEvent(CTaxEffectEvent *event, bool &stop) override;

    CTextObject *GetMoneyText() const { return m_moneyText; }
    CTextObject *GetIncomeText() const { return m_incomeText; }
    CTextObject *GetMultiplierText() const { return m_multiplierText; }
    CTextObject *GetPulseCopy() const { return m_pulseCopy; }
    CTransitioningObject *GetTaxHolder() const { return m_taxHolder; }
    float GetPendingGain() const { return m_pendingGain; }

    // Seconds over which income changes add up into one label.
    static constexpr float kGainWindow = 0.25f;

private:
    void SendGainLabel(float gain);

    CGameSystemPointers *m_side;
    CFontManager *m_fonts;
    CTextureManager *m_textures;
    CTransitions *m_transitions;
    CEventManager *m_sideEvents;
    CEventManager *m_hudEvents;
    CTextObject *m_moneyText = nullptr;
    CTextObject *m_incomeText = nullptr;
    CTextObject *m_multiplierText = nullptr;
    CTextObject *m_pulseCopy = nullptr;
    CTransitioningObject *m_taxHolder = nullptr;
    double m_lastMoney = 0.0;
    TRANS_ID m_pulse = -1;
    bool m_highlight = false;
    std::int32_t m_pulsesLeft = 0;
    float m_pulseValue = 1.0f;
    float m_pendingGain = 0.0f;
    float m_gainTimer = 0.0f;
};
