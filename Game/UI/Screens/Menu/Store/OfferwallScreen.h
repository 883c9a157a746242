#pragma once

#include "Game/App/OfferProvider.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Game/UI/Widgets/PendingFlashClick.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CCompoundSprite;
class CFlashingButton;
class CTextObject;

// The offerwall: the offer provider's offers, a row each with its reward and COMPLETE, and BACK. A completed
// offer pays into the device's offerwall wallet on the server; the wallet is then read again and the game's
// payout of that wallet credits the player, once. At most one is open at a time.
class COfferwallScreen : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "OfferwallScreen";
    static constexpr const char *kBackName = "Back";
    // A row's button: this prefix and the row's index.
    static constexpr const char *kCompletePrefix = "Complete_";
    static constexpr std::size_t kMaxRows = 3;
    static constexpr float kPriority = -20.0f;
    static constexpr float kBackdropAlpha = 200.0f;

    // Opens the offerwall on the root unless one is open; whether it opened.
    static bool Show(CGameSystemPointers *bundle);
    static COfferwallScreen *GetOpen() { return s_open; }

    explicit COfferwallScreen(CGameSystemPointers *bundle);
    ~COfferwallScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    const std::vector<SOffer> &GetOffers() const { return m_offers; }
    bool IsCompleting() const { return m_completing; }

private:
    struct SRow
    {
        CFlashingButton *button = nullptr;
        CTextObject *label = nullptr;
        bool done = false;
    };

    void BuildRows();
    void OnOffers(bool ok, std::vector<SOffer> offers);
    void Complete(std::size_t row);
    void OnCompleted(std::size_t row, bool ok, bool credited);
    void SetStatus(const std::string &text);
    void Act(CBaseButton *button);

    static COfferwallScreen *s_open;
    // Dropped with the screen, so an answer after it closed finds nothing to write to.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::vector<SOffer> m_offers;
    std::vector<SRow> m_rows;
    CCompoundSprite *m_panel = nullptr;
    CTextObject *m_status = nullptr;
    CFlashingButton *m_backButton = nullptr;
    CPendingFlashClick m_pending;
    bool m_completing = false;
};
