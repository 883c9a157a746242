#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/Menu/Store/OfferItemDetails.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Buttons/DelegateHandle.h"
#include "IAP/StoreInterface.h"

#include <string>

class CSpriteChangeButton;
class CTextObject;
class IButtonDelegate;

// Opens "ClubJoinPopup".
class SClubJoinPopupData : public IScreenData
{
public:
    SClubJoinPopupData() = default;
    SClubJoinPopupData(IButtonDelegate *buttonDelegate, std::string title)
        : ButtonDelegate(buttonDelegate), Title(std::move(title))
    {
    }
    // Hears every button press of the popup first; may be null.
    IButtonDelegate *ButtonDelegate = nullptr;
    // Empty: "JOIN NOW TO PLAY CLUB ROOMS".
    std::string Title;
};

// Sells the club membership (the premium "ClubRoomEntry", or its sale item while a sale runs) for money through
// the store: its price, the benefits, "JOIN THE CLUB" and "CANCEL". It closes once the profile owns the
// membership and asks an open room selection to reload its rooms. The grant is the game's, when the store
// delivers the product. Main thread only.
class CClubJoinPopup : public CPopupScreenBase, public CStoreInterfaceDelegate
{
public:
    static constexpr const char *kName = "ClubJoinPopup";
    static constexpr const char *kBuyButton = "BuyNow";
    static constexpr const char *kLaterButton = "Later";
    static constexpr const char *kDefaultTitle = "JOIN NOW TO PLAY CLUB ROOMS";

    explicit CClubJoinPopup(CGameSystemPointers *bundle);
    ~CClubJoinPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    void OnRestoreFailed(const std::string &text) override;
    void OnRestoreCompleted() override;

    SClubOfferItemData GetOfferItemDetails(const std::string &itemName);
    const SClubOfferItemData &GetOffer() const { return m_Offer; }
    bool IsSale() const { return m_Sale; }
    bool IsBusyShown() const;
    // The benefit rows' texts, in order.
    const std::vector<std::string> &GetBenefits() const { return m_Benefits; }

private:
    CSpriteChangeButton *MakeButton(const char *name, const char *sprite, const char *label, float x, float y);
    void ShowBusy(bool shown);

    SClubOfferItemData m_Offer;
    CDelegateHandle m_Opener;
    CBasePositionableObject *m_Busy = nullptr;
    bool m_Sale = false;
    std::vector<std::string> m_Benefits;
};
