#pragma once

#include "Game/Store/PremiumItemsManager.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "IAP/StoreInterface.h"

#include <cstdint>
#include <map>
#include <string>

class CSliderControl;
class CTextObject;

// The "XP CONVERTER" popup of the powers screen: a slider picks an amount of the category's power XP (1 up to
// the category's XP, at most the largest tier) and "Convert" buys the smallest conversion tier that covers it.
// The amount is recorded in the profile under the product bought before the purchase starts; the game moves
// the XP when it grants that product. A cancel or failure clears the record and brings Convert back; the
// popup closes when its own product completes. A store delegate from construction to destruction. Main thread
// only.
class ConvertXpPopupScreen : public CPopupScreenBase, public CStoreInterfaceDelegate
{
public:
    static constexpr const char *kName = "ConvertXpPopupScreen";
    static constexpr std::int64_t kLargestTier = 6000;

    explicit ConvertXpPopupScreen(CGameSystemPointers *bundle);
    ~ConvertXpPopupScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;
    void HandleButton(const std::string &name);

    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;

    // The tier amounts the premium items offer, with their store product ids.
    static std::map<std::int64_t, std::string> AvailableTiers(const CPremiumItemsManager *items);
    // The smallest available tier at least the amount; 0 when none.
    std::int64_t TierFor(std::int64_t amount) const;
    // The slider's value rounded half up.
    std::int64_t GetAmount() const;
    CSliderControl *GetSlider() const { return m_pSlider; }
    const std::string &GetPendingProduct() const { return m_pendingProduct; }
    bool IsWaiting() const;

private:
    void ShowConvert(bool shown);
    void Refresh();
    void ForgetPending();
    void SaveProfile();

    std::uint64_t m_category = 0;
    std::int64_t m_categoryXP = 0;
    // Tier amount to its store product id.
    std::map<std::int64_t, std::string> m_tiers;
    std::map<std::int64_t, std::string> m_prices;
    CSliderControl *m_pSlider = nullptr;
    CTextObject *m_pAmount = nullptr;
    CTextObject *m_pPrice = nullptr;
    CBasePositionableObject *m_pConvertPart = nullptr;
    CBasePositionableObject *m_pWaitingPart = nullptr;
    std::string m_pendingProduct;
    std::vector<CBaseButton *> m_buttons;
};
