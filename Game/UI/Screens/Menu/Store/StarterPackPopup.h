#pragma once

#include "BaseApplication/Screens/BaseScreen.h"
#include "Game/UI/Screens/Menu/Store/OfferItemDetails.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "Graphics/Buttons/DelegateHandle.h"
#include "Math/MathematicTypes/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>

class CTextObject;
class IButtonDelegate;

// Opens "StarterPackPopup"; ForItem fills it as the ad handler does for a catalogue item.
class SStarterPackPopupData : public IScreenData
{
public:
    static SStarterPackPopupData ForItem(const std::string &itemName);

    IButtonDelegate *ButtonDelegate = nullptr;
    std::string ItemName;
    // Under "Assets/JSON/UILayout/".
    std::string LayoutFile;
    std::string Title;
    // Two unsigned 64-bit placeholders: the medallions, then the energy.
    std::string DescriptionFormat;
    bool ClubPack = false;
    CVec2 MedallionOffset;
    CVec2 EnergyOffset;
};

// The timed starter-pack offer: title, the pack's contents with its medallions and energy (the amount before a
// multiplier struck through, a boost badge), the store's price in the item's description, a countdown from the
// first time the player saw it ("Offer Ends: 1d 2h 3m", then "LAST CHANCE!"), "LATER!" and "BUY NOW!". The
// purchase goes to the store; the game grants it. Each way of closing runs the game's post-close step once.
// Main thread only.
class CStarterPackPopup : public CPopupScreenBase
{
public:
    static constexpr const char *kName = "StarterPackPopup";
    static constexpr const char *kBuyButton = "BuyNow";
    static constexpr const char *kLaterButton = "Later";
    static constexpr const char *kInitialCountdown = "Offer Ends: 7d 0h 0m";
    // The server time in ms, or a negative value while it is not synced; the web API's by default.
    using tServerClock = std::function<std::int64_t()>;

    explicit CStarterPackPopup(CGameSystemPointers *bundle);
    ~CStarterPackPopup() override;

    void RequestAssets() override;
    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    SOfferItemData GetOfferItemDetails(const std::string &itemName);
    const SOfferItemData &GetOffer() const { return m_Offer; }
    std::string GetCountdownText() const;
    // The texts of the medallion badge, empty without one.
    std::string GetMedallionBadgeText() const;
    std::string GetClubBonusText() const;
    int GetClosedCalls() const { return m_ClosedCalls; }
    void SetServerClock(tServerClock clock) { m_Clock = std::move(clock); }

private:
    // Starts closing; the game's post-close step runs once per popup.
    void CloseOffer();
    CTextObject *AddText(const std::string &font, const std::string &text, float x, float y, float scale);

    SOfferItemData m_Offer;
    CDelegateHandle m_Opener;
    CTextObject *m_Countdown = nullptr;
    CTextObject *m_MedallionBadge = nullptr;
    CTextObject *m_ClubBonus = nullptr;
    tServerClock m_Clock;
    bool m_Closed = false;
    int m_ClosedCalls = 0;
};
