#pragma once

#include "Events/Observer.h"
#include "Game/Match/Events/GameEvents.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Game/Social/Guilds/GuildWebCalls.h"
#include "Game/Profile/PlayerProfileRecords.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Game/UI/Screens/Menu/Guilds/GuildScreenEvents.h"
#include "Game/UI/Screens/Menu/TextInputScreen.h"
#include "Game/UI/Screens/PopupScreenBase.h"
#include "IAP/StoreInterface.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CColouredButton;
class CColouredQuad;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class CValueDisplay;

// The clan creation popup's rules without its widgets.
namespace NGuildCreate
{
constexpr const char *kPremium = "ClanCreation";
constexpr const char *kMedallionsButton = "Create_Medallions";
constexpr const char *kPurchaseButton = "Create_IAP";

// What a press of a create button leads to, checked in this order.
enum class ECreate
{
    BlankName,        // "You must enter a clan name." in the message line
    TryLater,         // not approved, or within the timeout of the last creation: the alert
    ClubAccess,       // the club popup, before any price is looked at
    TooFewMedallions, // the medallion alert; nothing is spent
    WithMedallions,   // created; the price is charged once the server has made the clan
    WithPremium,      // created with the owned premium, removed once the server has made the clan
    Purchase,         // the store is asked for the premium
    StoreUnavailable, // "Please try again later." alert
};

struct SCreateCase
{
    std::string name;
    bool approved = false;
    std::int64_t lastCreationMS = 0;
    std::int64_t nowMS = 0;
    std::uint64_t timeoutMS = 60000;
    bool clubRequired = true;
    bool hasClub = false;
    bool medallionButton = true;
    std::uint64_t medallions = 0;
    std::uint64_t price = 0;
    bool ownsPremium = false;
    bool storeReady = false;
    bool productListed = false;
};
ECreate CheckCreate(const SCreateCase &c);

// Only spaces, tabs and line feeds (or nothing).
bool IsBlank(const std::string &text);

// The create buttons: the medallion one unless the premium is owned, the purchase one while the product's price
// is known (its price under the label when both show).
struct SButtons
{
    bool medallions = false;
    float medallionsX = 0.0f;
    bool purchase = false;
    float purchaseX = 0.0f;
    bool purchasePrice = false;
    bool operator==(const SButtons &) const = default;
};
SButtons ButtonsFor(bool ownsPremium, bool priceKnown);

// The message line after a successful name check; approved tells whether Create may go on.
std::string NameCheckText(bool notPermitted, bool profane, bool available, bool &approved);

// How the clan history follows the server's answer about the player's clan after a refused creation.
struct SHistoryRepair
{
    bool close = false; // the open newest entry is closed
    bool add = false;   // an entry for the server's clan is added
    bool operator==(const SHistoryRepair &) const = default;
    bool Saves() const { return close || add; }
};
SHistoryRepair RepairHistory(const SGuildMembership *newest, bool inClan, const std::string &clanID);

// The parameters of "createClan", in their order.
std::vector<std::pair<std::string, std::string>> CreateClanParameters(const NGuild::SGuildInfo &clan, bool premium,
                                                                      std::uint64_t medallions);

// The server time of the last successful creation in this run (memory only; tests reset it).
std::int64_t LastCreationMS();
void SetLastCreationMS(std::int64_t ms);
} // namespace NGuildCreate

// The clan creation popup over the clan list: the name (checked by the server when its entry closes), Open or
// By Request, the symbol (the symbol creator in its create mode), and two ways to pay: medallions, charged only
// when the server has made the clan, in the same save as the history entry; or the "ClanCreation" premium,
// bought through the store and granted by the purchase queue once per payment, used up only by a made clan.
// A refusal charges nothing and brings the clan history in line with the server. Main thread only.
class CGuildCreateScreen : public CPopupScreenBase,
                           public CStoreInterfaceDelegate,
                           public CObserver<NGuild::CCheckGuildNameResultEvent>,
                           public CObserver<NGuild::CCreateGuildResultEvent>,
                           public CObserver<NGuild::CLocalGuildInfoModifiedEvent>,
                           public CObserver<NGuild::CGetMemberGuildEvent>,
                           public CObserver<CQueuedPurchasesCompleted>,
                           public ITextInputScreenDelegate
{
public:
    static constexpr const char *kName = "GuildCreateScreen";
    static constexpr const char *kNameButton = "Name_Edit";
    static constexpr const char *kOpenButton = "Status_Open";
    static constexpr const char *kFilteredButton = "Status_Filtered";
    static constexpr const char *kSymbolButton = "Symbol";
    static constexpr const char *kBackButton = "Back";
    static constexpr const char *kNameHint = "Enter a clan name";

    explicit CGuildCreateScreen(CGameSystemPointers *bundle);
    ~CGuildCreateScreen() override;

    void Init(IScreenData *data) override;
    void Uninit() override;
    void Process(const GameTime &time) override;
    void HandleInput(const GameTime &time) override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton *button, SButtonCB &info) override;

    void TextChanged(const std::string &text) override;
    void TextCancelled() override;
    void TextAccepted() override;

    void OnRequestStarted() override;
    void OnTransactionCancelled(const std::string &text) override;
    void OnTransactionFailed(const SStoreError &error) override;
    void OnProductPurchased(const std::string &productId, const std::string &transactionId) override;
    void OnRequestEnded() override;
    void OnRestoreFailed(const std::string &text) override;
    void OnRestoreCompleted() override;

    void HandleEvent(NGuild::CCheckGuildNameResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CCreateGuildResultEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CLocalGuildInfoModifiedEvent *event, bool &stop) override;
    void HandleEvent(NGuild::CGetMemberGuildEvent *event, bool &stop) override;
    void HandleEvent(CQueuedPurchasesCompleted *event, bool &stop) override;

    const std::string &GetClanName() const { return m_name; }
    bool IsNameApproved() const { return m_approved; }
    bool IsBusy() const { return m_busy != eBusy_None; }
    bool IsCreating() const { return m_busy == eBusy_Creating; }
    bool IsPurchasePending() const { return m_purchasePending; }
    std::int32_t GetStatus() const { return m_status; }
    std::uint32_t GetCreationRequests() const { return m_requests; }
    const NGuild::SGuildInfo &GetNewGuild() const { return m_newGuild; }
    // The create buttons made (null when not offered).
    CSpriteChangeButton *GetMedallionsButton() const { return m_pMedallionsButton; }
    CSpriteChangeButton *GetPurchaseButton() const { return m_pPurchaseButton; }
    CValueDisplay *GetPriceDisplay() const { return m_pPrice; }

private:
    enum eBusy
    {
        eBusy_None,
        eBusy_Purchasing,
        eBusy_Creating,
    };

    // Every observer and the store delegate dropped.
    void StopListening();
    void HandleButton(const std::string &name);
    void OpenNameEntry();
    void OpenSymbolCreator();
    void SetStatus(std::int32_t status);
    void PressCreate(const std::string &name);
    void CreateClan(bool premium);
    void ShowBusy(eBusy busy, const std::string &text);
    void ShowError(const std::string &reason);
    void OpenChild(const std::string &name, IScreenData *data, float priority);
    void ShowSymbol();
    void SaveProfile();
    void OpenCreatedClan();
    void EndPurchaseWait();
    bool ChildOpen(const char *name);
    std::int64_t NowMS() const;
    bool Online() const;
    std::string LocalUserID() const;
    CSpriteChangeButton *MakeCreateButton(const std::string &name, float x, float y);

    std::vector<CBaseButton *> m_buttons;
    CPendingFlashClick m_pending;
    CTextObject *m_pNameText = nullptr;
    CTextObject *m_pMessageText = nullptr;
    CTextObject *m_pBusyText = nullptr;
    CColouredQuad *m_pBusyLayer = nullptr;
    CSpriteButton *m_pOpenBox = nullptr;
    CSpriteButton *m_pFilteredBox = nullptr;
    CColouredButton *m_pSymbolButton = nullptr;
    CBasePositionableObject *m_pSymbolDisplay = nullptr;
    CSpriteChangeButton *m_pMedallionsButton = nullptr;
    CSpriteChangeButton *m_pPurchaseButton = nullptr;
    CValueDisplay *m_pPrice = nullptr;

    std::string m_name;
    std::int32_t m_status = NGuild::EStatus::OPEN;
    bool m_approved = false;
    // The name the last check asked about (an answer about another name is not taken).
    std::string m_checkedName;
    bool m_symbolFlag = false;
    std::string m_symbolText;
    NGuild::SGuildInfo m_newGuild;
    bool m_purchasePending = false;
    bool m_queueCompleted = false;
    bool m_priceKnown = false;
    bool m_ownedPremium = false;
    eBusy m_busy = eBusy_None;
    // What the request in flight is paid with: the medallions to charge, or the premium to use up.
    std::uint64_t m_charge = 0;
    bool m_usesPremium = false;
    std::uint32_t m_requests = 0;
    bool m_storeDelegate = false;
};
