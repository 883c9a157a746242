#pragma once

#include "Game/App/OfferProvider.h"
#include "Networking/Services/SpecialEvents.h"
#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CGameSystemPointers;
class CMainMenuScreen;
class CPlayerProfileV1;
class QXCrossPromo;
class SEventInfoPopupData;

// Least form of the game's ad handler: no ads are offered on the desktop; it counts its settings loads. After a
// match, back on the main menu, it may show one prompt: an event's information, the offerwall prompt or the
// promotion of another title.
class C_AdHandler
{
public:
    explicit C_AdHandler(CGameSystemPointers *systems) : m_systems(systems) {}
    virtual ~C_AdHandler() = default;

    void LoadSettings() { ++m_settingsLoads; }
    int GetSettingsLoadCount() const { return m_settingsLoads; }
    // The premium item of the starter pack offered for sale now; empty while none is.
    const std::string &GetStarterPackForSale() const { return m_starterPackForSale; }
    void SetStarterPackForSale(std::string item) { m_starterPackForSale = std::move(item); }
    // The starter-pack prompt: the pack for sale is offered at most twice, only while the server time is known
    // and its premium is not owned: once the battle score reaches 40, and again when at most a day and more than
    // two minutes of its seven days (from its first-seen time) remain. Each showing is remembered in the profile,
    // which is saved before the popup is asked for. True when it asked.
    static constexpr std::uint64_t kStarterPackBattleScore = 40;
    bool CheckStarterPackPrompt(CPlayerProfileV1 *profile, bool timeSynced, std::int64_t nowSeconds);
    // Asks the main menu for "StarterPackPopup" on the item (drawing priority -10).
    void ShowStarterPackPopup(const std::string &item);
    // Open a session at once when the back-up prompt comes due; the handler's copy starts false and is set from
    // the profile settings when a read changes them.
    void SetAttemptCreateAccount(bool attempt) { m_attemptCreateAccount = attempt; }
    // Whether an advert may be offered at the placement; none is on the desktop unless allowed (all placements,
    // or that one).
    virtual bool IsAdAllowed(const std::string &placement) const
    {
        return m_adsAllowed || (!m_allowedPlacement.empty() && m_allowedPlacement == placement);
    }
    void SetAllowedPlacement(std::string placement) { m_allowedPlacement = std::move(placement); }
    // Whether the special events allow a rewarded placement (all do unless one is disallowed).
    bool IsAdPlacementAvailable(const std::string &placement) const { return m_disallowedPlacement != placement; }
    void SetDisallowedPlacement(std::string placement) { m_disallowedPlacement = std::move(placement); }
    // Opens the rewarded-video popup for the provider and placement; false when none can be shown. The reward
    // arrives as CAdRewardEvent, a refusal as CAdWillNotShow.
    virtual bool ShowRewardedAdPopup(const std::string &provider, const std::string &placement,
                                     const std::string &analyticsName)
    {
        m_lastAdRequest = provider + "/" + placement + "/" + analyticsName;
        return IsAdAllowed(placement);
    }
    const std::string &GetLastAdRequest() const { return m_lastAdRequest; }
    // Whether an offer wall can be shown. The desktop's provider is the device's advertising bank, whose
    // "offerwall" wallet pays offers out: ready once the game has read it.
    bool HasOfferProvider() const { return m_offerProvider; }
    void SetOfferProvider(bool available) { m_offerProvider = available; }
    // Where the offerwall lists and completes offers (the game's desktop provider, not owned); null while there is
    // none.
    void SetOfferProviderClient(IOfferProvider *client) { m_offerClient = client; }
    IOfferProvider *GetOfferProviderClient() const { return m_offerClient; }
    // Opens the offerwall over the screens when the provider is ready and has a client; whether it opened.
    bool ShowOfferwall();
    bool GetAttemptCreateAccount() const { return m_attemptCreateAccount; }
    // The prompt state: 0 is idle, 1 a rewarded-ad prompt waiting for the next battle; the matchmaking screen
    // writes 5 while a search runs (no prompt then) and 0 when it is cancelled or fails.
    static constexpr int kPromptIdle = 0;
    static constexpr int kPromptRewardPending = 1;
    int GetPromptState() const { return m_promptState; }
    void SetPromptState(int state) { m_promptState = state; }
    bool HasPendingRewardPrompt() const { return m_promptState == kPromptRewardPending; }
    void SetPendingRewardPrompt(bool pending) { m_promptState = pending ? kPromptRewardPending : kPromptIdle; }
    void ClearPendingPrompt() { m_promptState = kPromptIdle; }
    // Whether an ad is on show now (the advert popup marks it while it plays).
    bool IsShowingAd() const { return m_showingAd; }
    void SetShowingAd(bool showing) { m_showingAd = showing; }
    // An ad still marked as showing whose end was never reported: its record is closed (counted).
    void ReportAdEndedWithoutNotification()
    {
        if (!m_showingAd)
            return;
        m_showingAd = false;
        ++m_staleAdReports;
    }
    int GetStaleAdReportCount() const { return m_staleAdReports; }
    // The back-up offer to sign up to the online account: the link prompt, asked of the main menu's popup queue
    // (drawing priority -10), with the main menu hearing its buttons (SIGN UP signs in). Counted.
    void ShowBackupNag();
    int GetBackupNagRequests() const { return m_backupNagRequests; }
    // The main menu while it exists (it clears itself when destroyed); not owned.
    void SetMenuScreen(CMainMenuScreen *menu) { m_menuScreen = menu; }
    CMainMenuScreen *GetMenuScreen() const { return m_menuScreen; }
    // A played match ended (won or lost; a tutorial's or another's); counted. Any but a tutorial lets the next
    // idle main menu choose a prompt.
    void OnGameFinished(bool won, bool tutorial)
    {
        ++m_gamesFinished;
        m_lastGameWon = won;
        m_lastGameTutorial = tutorial;
        m_promptAfterMatch = m_promptAfterMatch || !tutorial;
    }
    bool IsPromptAfterMatchPending() const { return m_promptAfterMatch; }

    // The offerwall prompt's rules: the "adManager" settings' "offerwallPrompt" (the served key names are
    // "minVornCore", "maxNumPromts" and "minutesBetweenPrompts").
    struct SOfferwallPromptRules
    {
        std::uint64_t minVornCore = 20;
        std::int32_t maxNumPrompts = 3;
        std::int32_t minutesBetweenPrompts = 60;
    };
    // What the offerwall prompt is judged on; times are server milliseconds.
    struct SOfferwallPromptState
    {
        bool menuOpen = false;
        bool providerReady = false;
        std::uint64_t battleScore = 0;
        std::int32_t promptsShown = 0;
        std::uint64_t lastPromptMS = 0;
        std::int64_t nowMS = 0;
    };
    // Due with the main menu open, a ready offer provider and the battle score reached: the first prompt, or one
    // of fewer than the most shown, more than the minutes after the last.
    static bool IsOfferwallPromptDue(const SOfferwallPromptRules &rules, const SOfferwallPromptState &state);
    // Reads the "adManager" section; a mistyped or negative value leaves the rules as they were. Whether read.
    bool ReadSettings(const json_spirit::mObject &adManager);
    const SOfferwallPromptRules &GetOfferwallPromptRules() const { return m_offerwallRules; }

    // The main menu came to rest: the starter-pack prompt when due; then, after a finished match, one prompt of
    // the chooser (when the starter pack showed none): the notice of a welcome or clan-migration event not
    // yet seen, else the information of an active event not yet seen, else the
    // offerwall prompt, else the promotion of another title. Server time in milliseconds, 0 while not synced.
    void OnMenuIdle(CPlayerProfileV1 *profile, bool timeSynced, std::int64_t nowMS);
    // Asks the main menu for the notice of an active welcome or clan-migration event (in that order) that the
    // player has not seen: its message over its picture, fetched at run time. The game has no welcome of its own
    // that could be due instead. Whether it asked.
    bool ShowPictureNotice(const CPlayerProfileV1 &profile, std::int64_t nowMS);
    // What the notice of a welcome or clan-migration event shows: its picture placed at its "yPos" - 60 below the
    // popup's middle; false for another kind or one with neither a message nor a picture.
    static constexpr std::int32_t kPictureNoticeLift = 60;
    static bool BuildPictureNoticeData(const CSpecialEvents::SpecialEvent &event, SEventInfoPopupData &data);
    // Asks the main menu for the information popup of an active multiplier, sale, arena or information event that
    // the player has not seen and whose rank the player has reached; whether it asked.
    bool ShowEventInfoPopup(const CPlayerProfileV1 &profile, std::int64_t nowMS);
    // An information event may ask for a least rank, the player's battle score ("rankRequired", 0: any); other
    // events ask for none.
    static bool MeetsEventRank(const CSpecialEvents::SpecialEvent &event, std::uint64_t battleScore);
    // What the information popup of the event shows; false for an event of no such kind or that asks for none.
    static bool BuildEventInfoData(const CSpecialEvents::SpecialEvent &event, SEventInfoPopupData &data);
    // Asks the main menu for the offerwall prompt when it is due, logs it and counts it in the profile (saved);
    // whether it asked.
    bool CheckOfferwallPrompt(CPlayerProfileV1 &profile, std::int64_t nowMS);
    // Asks the main menu for the promotion of the other title of kind "landscape" when the promotions document
    // holds one, at most once a day; counted in the profile when there is one. Whether it asked.
    static constexpr std::int64_t kCrossPromoMinutes = 1440;
    bool ShowCrossPromoPopup(const QXCrossPromo *promos, CPlayerProfileV1 *profile, std::int64_t nowMS);
    int GetGamesFinished() const { return m_gamesFinished; }
    bool GetLastGameWon() const { return m_lastGameWon; }
    bool GetLastGameTutorial() const { return m_lastGameTutorial; }

    void SetAdsAllowed(bool allowed) { m_adsAllowed = allowed; }
    // Opens the rewarded-video popup of the "medallions" adverts for the reward kind and the popup's name (the
    // source), unless one is open; the request (kind, source) is recorded. With no advert ready (the desktop's
    // case unless scripted) CAdWillNotShow is posted instead.
    void ShowRewardedAdPopup(const std::string &reward, const std::string &source);
    const std::vector<std::pair<std::string, std::string>> &GetRewardedAdRequests() const
    {
        return m_rewardedAdRequests;
    }
    // Asks whether push notifications may be enabled; the desktop counts the requests.
    void ShowNotificationsPrompt() { ++m_notificationsPrompts; }
    int GetNotificationsPromptCount() const { return m_notificationsPrompts; }
    // The reward multiplier of a rewarded placement: 1 unless a special event raised it.
    int GetPlacementMultiplier(const std::string &placement) const
    {
        const auto found = m_placementMultipliers.find(placement);
        return found != m_placementMultipliers.end() ? found->second : 1;
    }
    void SetPlacementMultiplier(const std::string &placement, int multiplier)
    {
        m_placementMultipliers[placement] = multiplier;
    }

private:
    CGameSystemPointers *m_systems;
    bool m_adsAllowed = false;
    bool m_offerProvider = false;
    IOfferProvider *m_offerClient = nullptr;
    std::vector<std::pair<std::string, std::string>> m_rewardedAdRequests;
    std::map<std::string, int> m_placementMultipliers;
    int m_settingsLoads = 0;
    std::string m_starterPackForSale = "ClubStarterPackMobile";
    bool m_attemptCreateAccount = false;
    CMainMenuScreen *m_menuScreen = nullptr;
    int m_promptState = 0;
    std::string m_allowedPlacement;
    std::string m_disallowedPlacement;
    std::string m_lastAdRequest;
    int m_notificationsPrompts = 0;
    int m_gamesFinished = 0;
    bool m_lastGameWon = false;
    bool m_lastGameTutorial = false;
    int m_backupNagRequests = 0;
    bool m_showingAd = false;
    int m_staleAdReports = 0;
    bool m_promptAfterMatch = false;
    SOfferwallPromptRules m_offerwallRules;
};
