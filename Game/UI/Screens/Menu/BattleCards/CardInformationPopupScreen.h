#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

class CBattleCardDisplayItem;
class CCompoundSprite;
class CFlashingButton;
class CSprite;
struct SPowerInfo;
struct SBattleCardInfo;

namespace PARTICLES
{
class CParticleEmitter;
}

// What the card information popup shows: the card (not owned) and whether to show the power-card-unlocked
// banner (only for a card with a power section).
struct CardInformationPopupScreenData : public IScreenData
{
    const SBattleCardInfo *card = nullptr;
    bool unlocked = false;
};

// One battle card shown large with its description, its set and, for a just-unlocked power card, a banner;
// its one button, "Close", and the device back button close it. Changes nothing in the profile. Main thread
// only.
class CardInformationPopupScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "CardInformationPopupScreen";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr float kBackdropAlpha = 220.0f;
    static constexpr float kSparkleStepCap = 0.5f;

    explicit CardInformationPopupScreen(CGameSystemPointers *bundle);
    ~CardInformationPopupScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    // Opens the popup for the card as a child of the parent (draw priority -1), unless the card has no
    // description or the parent already shows one; false when nothing opened.
    static bool Open(CBaseScreen &parent, CGameSystemPointers *bundle, const SBattleCardInfo *card, bool unlocked);

    // The set label (in capitals) and icon sprite of a card; the power's category decides a power-set card.
    static void SetLabelOf(const SBattleCardInfo &card, const SPowerInfo *power, std::string &label,
                           std::string &icon);

    CBattleCardDisplayItem *GetCardDisplay() const { return m_display; }
    PARTICLES::CParticleEmitter *GetSparkles() const { return m_sparkles; }
    CFlashingButton *GetCloseButton() const { return m_closeButton; }
    CSprite *GetSetIcon() const { return m_setIcon; }

private:
    void SetUpLayout(CBasePositionableObject &layout);
    void HandleButton(CBaseButton *button);

    const SBattleCardInfo *m_card = nullptr;
    bool m_unlocked = false;
    CCompoundSprite *m_layout = nullptr;           // in the content tree
    PARTICLES::CParticleEmitter *m_sparkles = nullptr; // owned
    CFlashingButton *m_pending = nullptr;
    CFlashingButton *m_closeButton = nullptr; // in the content tree
    CBattleCardDisplayItem *m_display = nullptr; // in the content tree
    CSprite *m_setIcon = nullptr;                // in the content tree
};
