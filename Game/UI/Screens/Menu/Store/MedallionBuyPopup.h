#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "IAP/StoreInterface.h"

#include <string>

class CBasePositionableObject;
class CFlashingButton;
class CSpriteChangeButton;
class CTextObject;

// Opens "MedallionBuyPopup" on one product of the product table.
class SMedallionBuyPopupData : public IScreenData
{
public:
    SMedallionBuyPopupData() = default;
    explicit SMedallionBuyPopupData(std::string productId) : ProductId(std::move(productId)) {}
    // A generic product name ("HandfulMedallions").
    std::string ProductId;
};

// Sells one real-money product (a medallion pack) without leaving the screen below: a card with its picture,
// name, description and localised price on a buy button. The purchase goes to the store; the game grants it.
// The popup closes one second after its own product is granted; another product's payment is ignored. Main thread only.
class CMedallionBuyPopup : public CPopupScreenBase,
                           public CStoreInterfaceDelegate,
                           public CObserver<CQueuedPurchasesCompleted>
{
public:
    static constexpr const char *kName = "MedallionBuyPopup";
    static constexpr const char *kBuyButton = "Buy";
    static constexpr const char *kBackButton = "Back";
    static constexpr const char *kPriceText = "Price";
    static constexpr float kCloseSeconds = 1.0f;
    // A store answer that never comes frees the popup after this long.
    static constexpr float kBusyTimeoutSeconds = 60.0f;

    explicit CMedallionBuyPopup(CGameSystemPointers *bundle);
    ~CMedallionBuyPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    // Its own product granted: the popup closes a second later.
    void HandleEvent(CQueuedPurchasesCompleted *event, bool &stop) override;

    const std::string &GetProductId() const { return m_ProductId; }
    // The store product id of the popup's product; empty when the product table lacks it.
    const std::string &GetStoreProductId() const { return m_StoreProductId; }
    bool IsPurchaseInProgress() const { return m_PurchaseInProgress; }
    bool IsPurchaseCompleted() const { return m_PurchaseCompleted; }
    bool IsBusyShown() const;
    // The price text: the store's localised price with its currency symbol once, else the catalogue's "Cost".
    static std::string PriceText(const std::string &symbol, const std::string &price);

private:
    void Act(CBaseButton *button);
    void ReadCatalogueEntry(std::string &name, std::string &description, std::string &icon, std::string &cost);

    std::string m_ProductId;
    std::string m_StoreProductId;
    CFlashingButton *m_PendingButton = nullptr;
    CBasePositionableObject *m_BusyOverlay = nullptr;
    CSpriteChangeButton *m_BuyButton = nullptr;
    CFlashingButton *m_BackButtonObject = nullptr;
    CTextObject *m_PriceText = nullptr;
    bool m_PurchaseInProgress = false;
    // The store reported the popup's own product; the grant is awaited.
    bool m_PurchaseReported = false;
    bool m_PurchaseCompleted = false;
    float m_CloseTimer = kCloseSeconds;
    // Seconds the request has waited for the store's answer.
    float m_WaitSeconds = 0.0f;
};
