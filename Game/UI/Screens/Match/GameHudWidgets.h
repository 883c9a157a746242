#pragma once

#include "Graphics/Objects/BasePositionableObject.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstddef>
#include <cstdint>

#include <memory>

class CardHandHolder;
class CBaseButton;
class CCashDisplay;
class CGameHudScreen;
class CInput;
class CPoppingObject;
class CLiveStatsDisplay;
class CRoundStartDisplay;
class CGame;
class CGameSystemPointers;
class ZorbSpawnQueue;
struct SButtonCB;
class SGameHudData;
namespace NHud
{
class HudEffectDisplay;
}

// The match widgets the HUD shows for its local side: the effect display, the cash display, the round-start
// banner, the live stats, the strip of Zorbs sent to the opponent (with the spy option a second one of the Zorbs
// the opponent sends) and, in a card match, the hand: in a container 91 units inside the local half's outer
// board edge at the bottom, on phones in a panel that slides in from that edge, on tablets moved to the root
// where the container put it. The HUD steps, draws and routes its buttons and touches through it.
class CGameHudWidgets
{
public:
    CGameHudWidgets(CGameHudScreen &hud, const SGameHudData &data);
    ~CGameHudWidgets();
    CGameHudWidgets(const CGameHudWidgets &) = delete;
    CGameHudWidgets &operator=(const CGameHudWidgets &) = delete;

    void Process(float dt);
    void Draw();
    // True when the button was the hand's.
    bool ButtonPressed(CBaseButton *button, SButtonCB &info);
    // The hand's part of the HUD's input pass: a hovering pointer opens the hand, leaving it clears the
    // selection, a touch that begins elsewhere closes it; the bin and the rules button follow.
    void HandleHandInput(CInput *input);
    // The screen position of a slot's card, less the card panel's slide while it moves or is hidden.
    CVec2 GetCardPosition(std::size_t slot) const;
    // The card panel slides from the local side's edge again (phones).
    void ResetPanelSlide();
    // The hand is shown again after a placement: its buttons back and, on phones, the panel in.
    void ReturnHand();

    NHud::HudEffectDisplay *GetEffects() const { return m_effects; }
    // The device layout's cash display.
    CCashDisplay *GetCash() const;
    CRoundStartDisplay *GetRoundBanner() const { return m_roundBanner; }
    CLiveStatsDisplay *GetLiveStats() const { return m_liveStats; }
    ZorbSpawnQueue *GetSentQueue() const { return m_sentQueue; }
    // Only when the player bought the spy option: the waves the opponent sends to the local side.
    ZorbSpawnQueue *GetSpyQueue() const { return m_spyQueue; }
    CardHandHolder *GetCardHand() const { return m_hand; }
    CBasePositionableObject *GetCardContainer() const { return m_cardContainer; }
    // Phones only: the sliding panel that holds the hand; null on tablets.
    CPoppingObject *GetCardPanel() const { return m_cardPanel; }

    static constexpr float kCardInset = 91.0f;
    // The least room between the hand's outer end and the window's edge.
    static constexpr float kCardWindowMargin = 2.0f;
    static constexpr float kPhoneCardLift = 15.0f;
    static constexpr float kTabletCardLift = 30.0f;

private:
    // tapped: the card was tapped (carried without a held finger) rather than dragged out of the hand.
    void PlayCard(CBaseButton *card, bool tapped);
    void BuildHand(CGameSystemPointers *own, CGame *opponent, std::int32_t local);
    // The hand is about to be used: the bin comes, the rules button goes.
    void OfferBin();
    void ToggleCardPanel();

    CGameHudScreen &m_hud;
    const SGameHudData &m_data;
    // Every widget hangs below the root; the effects draw above it.
    std::unique_ptr<CBasePositionableObject> m_root;
    NHud::HudEffectDisplay *m_effects = nullptr;
    CRoundStartDisplay *m_roundBanner = nullptr;
    CLiveStatsDisplay *m_liveStats = nullptr;
    ZorbSpawnQueue *m_sentQueue = nullptr;
    ZorbSpawnQueue *m_spyQueue = nullptr;
    CardHandHolder *m_hand = nullptr;
    CBasePositionableObject *m_cardContainer = nullptr;
    CPoppingObject *m_cardPanel = nullptr;
};
