#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <memory>

class CardHandHolder;
class CBaseButton;
class CCashDisplay;
class CGameHudScreen;
class CLiveStatsDisplay;
class CRoundStartDisplay;
class ZorbSpawnQueue;
struct SButtonCB;
class SGameHudData;
namespace NHud
{
class HudEffectDisplay;
}

// The match widgets the HUD shows for its local side: the effect display, the cash display, the round-start
// banner, the live stats, the strip of Zorbs sent to the opponent (with the spy option a second one of the Zorbs
// the opponent sends) and, in a card match, the hand. The HUD
// steps, draws and routes its buttons through it.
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

    NHud::HudEffectDisplay *GetEffects() const { return m_effects; }
    CCashDisplay *GetCash() const { return m_cash; }
    CRoundStartDisplay *GetRoundBanner() const { return m_roundBanner; }
    CLiveStatsDisplay *GetLiveStats() const { return m_liveStats; }
    ZorbSpawnQueue *GetSentQueue() const { return m_sentQueue; }
    // Only when the player bought the spy option: the waves the opponent sends to the local side.
    ZorbSpawnQueue *GetSpyQueue() const { return m_spyQueue; }
    CardHandHolder *GetCardHand() const { return m_hand; }

private:
    void PlayCard(CBaseButton *card);

    CGameHudScreen &m_hud;
    const SGameHudData &m_data;
    // Every widget hangs below the root; the effects draw above it.
    std::unique_ptr<CBasePositionableObject> m_root;
    NHud::HudEffectDisplay *m_effects = nullptr;
    CCashDisplay *m_cash = nullptr;
    CRoundStartDisplay *m_roundBanner = nullptr;
    CLiveStatsDisplay *m_liveStats = nullptr;
    ZorbSpawnQueue *m_sentQueue = nullptr;
    ZorbSpawnQueue *m_spyQueue = nullptr;
    CardHandHolder *m_hand = nullptr;
};
