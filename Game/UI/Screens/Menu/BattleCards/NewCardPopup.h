#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

#include <string>

class CCompoundSprite;
struct SBattleCardInfo;

// What the new-card popup announces: the battle card (not owned), also by its name in the battle-card list.
struct SNewCardPopupData : public IScreenData
{
    const SBattleCardInfo *card = nullptr;
    std::string cardName;
};

// Celebrates a battle card just won: the card with its glow and flare, "CARD UNLOCKED!", the win requirement
// met on a full bar with a small copy of the card, and "AWESOME!" ("OK"), which like the device back button
// (in any state) closes it. Changes nothing in the profile. Main thread only.
class CNewCardPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "NewCardPopup";
    static constexpr const char *kLayoutFolder = "Assets/JSON/UILayout/Battle Cards/";
    static constexpr float kBackdropAlpha = 220.0f;

    explicit CNewCardPopup(CGameSystemPointers *bundle);
    ~CNewCardPopup() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    CCompoundSprite *GetFlare() const { return m_flare; }
    CBasePositionableObject *GetClubMarker() const { return m_clubMarker; }
    class CProgressBar *GetBar() const { return m_bar; }

private:
    CCompoundSprite *m_flare = nullptr;               // in the content tree
    CBasePositionableObject *m_clubMarker = nullptr; // in the content tree
    class CProgressBar *m_bar = nullptr;             // in the content tree
    CBaseButton *m_okButton = nullptr;               // in the content tree
};
