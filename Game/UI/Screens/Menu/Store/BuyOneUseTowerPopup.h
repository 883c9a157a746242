#pragma once

#include "Game/UI/Screens/PopupScreenBase.h"

#include <cstdint>
#include <vector>

class CCompoundSprite;
class CFlashingButton;
class CTextObject;

// Opens "BuyOneUseTowerPopup".
class SBuyOneUseTowerPopupData : public IScreenData
{
public:
    // The tower-type flag (one bit) of the one-use tower on sale.
    std::uint64_t towerType = 0;
};

// Sells one-use towers for medallions, one per touch of the buy button, and stays open for more; with too few
// medallions an alert says so. A tower without a definition or without a price closes the popup at once and
// spends nothing. Main thread only.
class CBuyOneUseTowerPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "BuyOneUseTowerPopup";
    static constexpr float kBackdropAlpha = 220.0f;

    explicit CBuyOneUseTowerPopup(CGameSystemPointers *bundle);
    ~CBuyOneUseTowerPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void SetPopupState(int state) override;

    // Whether one tower of the type was bought.
    bool PurchaseOneUseTower(std::uint64_t towerType);
    std::uint64_t GetTowerType() const { return m_towerType; }
    CTextObject *GetOwnedText() const { return m_ownedText; }
    CCompoundSprite *GetFlare() const { return m_flare; }

private:
    CBasePositionableObject *BuildTowerPanel();
    void HandleButton(CBaseButton *button);
    void ForgetOwnButtons();

    std::uint64_t m_towerType = 0;
    CCompoundSprite *m_flare = nullptr;
    CTextObject *m_ownedText = nullptr;
    CFlashingButton *m_pendingButton = nullptr;
    bool m_refused = false;
    // The buttons registered with this popup (nodes of the content tree).
    std::vector<CBaseButton *> m_ownButtons;
};
