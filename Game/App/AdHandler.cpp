/*
 * Chooses which prompt the idle main menu opens and sends it as a popup event. OnMenuIdle drives
 * it: the starter pack is checked on each call, while picture notices, event information, the
 * offerwall prompt and the cross promotion get one chance after a match, in that order, until one
 * opens. Build methods fill the popup's data and report whether it is worth showing; Check and
 * Show methods apply the clock, the profile and the served rules. Prompts limited by count or time
 * keep their record in the profile, which is saved when they are used.
 */
#include "Game/App/AdHandler.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Menu/Account/LinkPromptPopup.h"
#include "Game/UI/Screens/Menu/ChallengePopUp.h"
#include "Game/UI/Screens/Menu/CrossPromoPopup.h"
#include "Game/UI/Screens/Menu/EventInfoPopup.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/OfferwallPromptPopup.h"
#include "Game/UI/Screens/Menu/RewardedAdPopup.h"
#include "Game/UI/Screens/Menu/Store/OfferwallScreen.h"
#include "Game/UI/Screens/Menu/Store/StarterPackPopup.h"
#include "Networking/QXAPI/QXCrossPromo.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

#include <exception>

namespace
{
constexpr std::int32_t kMenuPopupDepth = -10;
constexpr std::int64_t kMinuteMS = 60000;
constexpr const char *kEventBox = "event_info_popup.json";
constexpr const char *kEventImageBox = "event_info_popup_withImage.json";

// The events whose information the chooser shows, in the order it looks for one.
const char *const kEventInfoTypes[] = {
    CVornSpecialEvents::MultiplierEvent::kMedallionsType, CVornSpecialEvents::MultiplierEvent::kEnergyType,
    CVornSpecialEvents::MultiplierEvent::kAdRewardsType,  CVornSpecialEvents::IAPSaleEvent::kType,
    CVornSpecialEvents::StoreItemIAPSaleEvent::kType,     CVornSpecialEvents::LimitedTimeRoomEvent::kType,
    CVornSpecialEvents::InfoEvent::kType,
};

// The served title when there is one, else the kind's own.
std::string TitleOr(const std::string &served, const char *fallback) { return served.empty() ? fallback : served; }
}

bool C_AdHandler::IsOfferwallPromptDue(const SOfferwallPromptRules &rules, const SOfferwallPromptState &state)
{
    if (!state.menuOpen || !state.providerReady || state.battleScore < rules.minVornCore)
        return false;
    // The first prompt needs neither the wait nor the cap; both apply from the second on.
    if (state.promptsShown <= 0)
        return true;
    // Widened before multiplying, since 32 bits would overflow beyond 35791 minutes. With the last
    // prompt at 1000000 and 60 minutes between, next is 4600000, and the prompt is due from
    // 4600001.
    const std::int64_t next =
        static_cast<std::int64_t>(state.lastPromptMS) + static_cast<std::int64_t>(rules.minutesBetweenPrompts) * kMinuteMS;
    return state.promptsShown < rules.maxNumPrompts && state.nowMS > next;
}

bool C_AdHandler::ReadSettings(const json_spirit::mObject &adManager)
{
    const auto prompt = adManager.find("offerwallPrompt");
    if (prompt == adManager.end() || prompt->second.type() != json_spirit::obj_type)
        return false;
    JSON_PropertyReader reader;
    reader.properties = &prompt->second.get_obj();
    // Locals start from the rules in force, so a value that is not read keeps its present setting,
    // and a failure halfway changes nothing. The score is read as signed so that a negative one is
    // noticed instead of wrapping to a huge limit.
    std::int64_t minVornCore = static_cast<std::int64_t>(m_offerwallRules.minVornCore);
    std::int32_t most = m_offerwallRules.maxNumPrompts;
    std::int32_t minutes = m_offerwallRules.minutesBetweenPrompts;
    try
    {
        reader.TryRead("minVornCore", minVornCore);
        reader.TryRead("maxNumPromts", most);
        reader.TryRead("minutesBetweenPrompts", minutes);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Ad settings: \"offerwallPrompt\" not read: %s", error.what());
        return false;
    }
    if (minVornCore < 0 || most < 0 || minutes < 0)
    {
        QX_PRINT("Ad settings: \"offerwallPrompt\" holds a negative value; the rules are kept");
        return false;
    }
    // Replaced in one step, after all three values have passed.
    m_offerwallRules = {static_cast<std::uint64_t>(minVornCore), most, minutes};
    return true;
}

void C_AdHandler::OnMenuIdle(CPlayerProfileV1 *profile, bool timeSynced, std::int64_t nowMS)
{
    // Runs ahead of the match test, so the starter pack can appear on any idle call. It counts in
    // seconds, hence the division.
    const bool starterPack = CheckStarterPackPrompt(profile, timeSynced, timeSynced ? nowMS / 1000 : 0);
    if (!m_promptAfterMatch || profile == nullptr)
        return;
    // Cleared before the remaining checks: an unsynced clock or a starter pack uses up this
    // match's chance. A null profile returns earlier and leaves the flag set.
    m_promptAfterMatch = false;
    if (starterPack || !timeSynced)
        return;
    // Evaluation stops at the first one that opens, so no two popups are sent together.
    if (ShowPictureNotice(*profile, nowMS) || ShowEventInfoPopup(*profile, nowMS) ||
        CheckOfferwallPrompt(*profile, nowMS))
        return;
    QXManager *web = QXManager::Instance();
    ShowCrossPromoPopup(web != nullptr ? web->GetCrossPromo() : nullptr, profile, nowMS);
}

bool C_AdHandler::BuildPictureNoticeData(const CSpecialEvents::SpecialEvent &event, SEventInfoPopupData &data)
{
    using Events = CVornSpecialEvents;
    // Starts from defaults so that nothing left in the caller's object shows through. On a false
    // return the data may be partly filled and is to be discarded.
    data = SEventInfoPopupData();
    data.sBackgroundFile = kEventBox;
    data.sEventType = event.type;
    data.sEventID = event.id;
    std::int32_t yPos = 0;
    // The event's class decides, not its type string, because the message, image and position
    // exist only on the derived classes.
    if (const auto *welcome = dynamic_cast<const Events::WelcomeEvent *>(&event))
    {
        data.sTitle = "WELCOME!";
        data.sText = welcome->messageStr;
        data.sDownloadedImage = welcome->imageURL;
        yPos = welcome->yPos;
    }
    else if (const auto *migration = dynamic_cast<const Events::QXClanMigration *>(&event))
    {
        data.sTitle = "CLANS ARE MOVING";
        data.sText = migration->messageStr;
        data.sDownloadedImage = migration->imageURL;
        yPos = migration->yPos;
    }
    else
        return false;
    // The served position is measured from kPictureNoticeLift: a yPos equal to it puts the image
    // at 0.
    data.vImagePos = CVec2(0.0f, static_cast<float>(yPos - kPictureNoticeLift));
    // Text or picture alone is enough; with neither, the popup would have nothing but a title.
    return !data.sText.empty() || !data.sDownloadedImage.empty();
}

bool C_AdHandler::ShowPictureNotice(const CPlayerProfileV1 &profile, std::int64_t nowMS)
{
    const CSpecialEvents *events = CSpecialEvents::Instance();
    if (events == nullptr || m_systems == nullptr || m_systems->m_pEventManager == nullptr)
        return false;
    // A welcome is looked for before a clan migration, and the first unseen event with content
    // ends the search.
    for (const char *type : {CVornSpecialEvents::WelcomeEvent::kType, CVornSpecialEvents::QXClanMigration::kType})
        for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(type, nowMS))
        {
            // Owned here until it is known to be shown, so a skipped event frees its data; release
            // then hands it to the popup event.
            auto data = std::make_unique<SEventInfoPopupData>();
            if (profile.IsEventSeen(event->id) || !BuildPictureNoticeData(*event, *data))
                continue;
            // The profile is const here, so sending the popup does not itself mark the event as
            // seen.
            m_systems->m_pEventManager->SendEvent(
                new COpenMenuPopupEvent(CEventInfoPopup::kName, kMenuPopupDepth, data.release(), true, true));
            return true;
        }
    return false;
}

bool C_AdHandler::BuildEventInfoData(const CSpecialEvents::SpecialEvent &event, SEventInfoPopupData &data)
{
    using Events = CVornSpecialEvents;
    data = SEventInfoPopupData();
    data.sBackgroundFile = kEventBox;
    data.sEventType = event.type;
    data.sEventID = event.id;
    data.sText = event.description;
    if (const auto *multiplier = dynamic_cast<const Events::MultiplierEvent *>(&event))
    {
        if (!multiplier->showPopup)
            return false;
        // Any multiplier type other than energy or ad rewards gets the medallions title; a served
        // title replaces all three.
        const char *title = event.type == Events::MultiplierEvent::kEnergyType      ? "DOUBLE ENERGY"
                            : event.type == Events::MultiplierEvent::kAdRewardsType ? "MORE AD REWARDS"
                                                                                    : "DOUBLE MEDALLIONS";
        data.sTitle = TitleOr(multiplier->titleStr, title);
        return true;
    }
    if (const auto *arena = dynamic_cast<const Events::LimitedTimeRoomEvent *>(&event))
    {
        if (!arena->showPopup)
            return false;
        data.sTitle = "BATTLE ARENA OPEN";
        // The override goes ahead of the event's description, and the fixed sentence is used only
        // when both are empty.
        if (!arena->subtitleOverride.empty())
            data.sText = arena->subtitleOverride;
        if (data.sText.empty())
            data.sText = "A limited time battle arena is open!";
        return true;
    }
    if (const auto *info = dynamic_cast<const Events::InfoEvent *>(&event))
    {
        data.sTitle = info->titleStr;
        data.sText = info->messageStr;
        // Background choice in rising order: plain box, box with room for an image, then the
        // event's own background, which wins even when an image is named.
        if (!info->imageFileName.empty())
            data.sBackgroundFile = kEventImageBox;
        if (!info->backgroundName.empty())
        {
            data.sBackgroundFile = info->backgroundName;
            data.sBackgroundFolder = info->backgroundPath;
        }
        data.sImageFile = info->imageFileName;
        data.sImageFolder = info->imagePath;
        data.vTextures = info->texturesToLoad;
        data.vImagePos = CVec2(info->imageOffsetX, info->imageOffsetY);
        data.vImageScale = CVec2(info->imageScaleX, info->imageScaleY);
        data.vTextPos = CVec2(info->textOffsetX, info->textOffsetY);
        // A title or a message is required; an image alone does not open this popup.
        return !data.sTitle.empty() || !data.sText.empty();
    }
    // Sales are told by type string and need no content of their own: the title is fixed and the
    // text is the description set above.
    if (event.type == Events::IAPSaleEvent::kType || event.type == Events::StoreItemIAPSaleEvent::kType)
    {
        data.sTitle = "SALE!";
        return true;
    }
    return false;
}

bool C_AdHandler::MeetsEventRank(const CSpecialEvents::SpecialEvent &event, std::uint64_t battleScore)
{
    const auto *info = dynamic_cast<const CVornSpecialEvents::InfoEvent *>(&event);
    // Only InfoEvent carries a rank, and zero or less means no limit. That test comes first so
    // that a negative rank is never cast to a huge unsigned score. With a rank of 50, a score of
    // 50 passes and 49 does not.
    return info == nullptr || info->rankRequired <= 0 ||
           battleScore >= static_cast<std::uint64_t>(info->rankRequired);
}

bool C_AdHandler::ShowEventInfoPopup(const CPlayerProfileV1 &profile, std::int64_t nowMS)
{
    const CSpecialEvents *events = CSpecialEvents::Instance();
    if (events == nullptr || m_systems == nullptr || m_systems->m_pEventManager == nullptr)
        return false;
    // The table's order outranks the events' own: an unseen medallions event is offered before any
    // sale.
    for (const char *type : kEventInfoTypes)
        for (const CSpecialEvents::SpecialEvent *event : events->GetActiveEvents(type, nowMS))
        {
            auto data = std::make_unique<SEventInfoPopupData>();
            // Seen events and those above the player's score are skipped before the data is built,
            // and the search goes on to the next candidate.
            if (profile.IsEventSeen(event->id) || !MeetsEventRank(*event, profile.GetBattleScore()) ||
                !BuildEventInfoData(*event, *data))
                continue;
            m_systems->m_pEventManager->SendEvent(
                new COpenMenuPopupEvent(CEventInfoPopup::kName, kMenuPopupDepth, data.release(), true, true));
            return true;
        }
    return false;
}

bool C_AdHandler::CheckOfferwallPrompt(CPlayerProfileV1 &profile, std::int64_t nowMS)
{
    // A reference, so the time and count written below land in the profile itself.
    SAdTrackingData &tracking = profile.m_social.AdTrackingData;
    SOfferwallPromptState state;
    state.menuOpen = m_menuScreen != nullptr;
    state.providerReady = m_offerProvider;
    state.battleScore = profile.GetBattleScore();
    state.promptsShown = tracking.NOfferwallPrompts;
    state.lastPromptMS = tracking.TLOfferwallPrompt;
    state.nowMS = nowMS;
    if (!IsOfferwallPromptDue(m_offerwallRules, state))
        return false;
    QFAnalytics::Instance()->LogEvent(
        AnalyticsEventBuilder("shownAdOrPrompt").AddAnalyticsString("typeShown", "Offerwall_Prompt"), true, 0, 2);
    if (m_systems != nullptr && m_systems->m_pEventManager != nullptr)
    {
        auto *data = new SOfferwallPromptPopupData();
        // The menu screen is not null here, because the due check refuses when menuOpen is false.
        data->pButtonDelegate = m_menuScreen;
        data->sSource = "AdHandler";
        m_systems->m_pEventManager->SendEvent(
            new COpenMenuPopupEvent(OfferwallPromptPopup::kName, kMenuPopupDepth, data, true, true));
    }
    // Time and count change together, as the next due check reads both; saving keeps the limits
    // across sessions.
    tracking.TLOfferwallPrompt = static_cast<std::uint64_t>(nowMS);
    ++tracking.NOfferwallPrompts;
    profile.MarkDirty();
    profile.Save(m_systems != nullptr ? m_systems->m_pFileIO : nullptr, nullptr);
    return true;
}

bool C_AdHandler::ShowCrossPromoPopup(const QXCrossPromo *promos, CPlayerProfileV1 *profile, std::int64_t nowMS)
{
    if (promos == nullptr || promos->GetPromos().empty())
        return false;
    const SQXPromo *promo = promos->FindPromo("landscape");
    if (promo == nullptr)
    {
        QX_PRINT("No promotions found, but HasPromotions is true");
        return false;
    }
    if (profile != nullptr)
    {
        SAdTrackingData &tracking = profile->m_social.AdTrackingData;
        // Once a promotion has been shown, the next must come strictly later than the last time
        // plus the wait. Without a profile there is no wait, and nothing is recorded below.
        if (tracking.NCrossPromo > 0 &&
            nowMS <= static_cast<std::int64_t>(tracking.TNCrossPromo) + kCrossPromoMinutes * kMinuteMS)
            return false;
    }
    // Tested before the record is touched, so a promotion that cannot be opened does not start a
    // new wait.
    if (m_systems == nullptr || m_systems->m_pEventManager == nullptr)
        return false;
    auto *data = new SCrossPromoPopupData();
    data->sText = "Enjoying Zorbs TD Vorn?\nIf you are, check out another awesome Tavrock game!";
    data->sImage = promo->textureName;
    data->sURL = promo->link;
    data->iTargetAppID = promo->appID;
    m_systems->m_pEventManager->SendEvent(new COpenMenuPopupEvent("CrossPromoPopup", kMenuPopupDepth, data, true, true));
    if (profile != nullptr)
    {
        SAdTrackingData &tracking = profile->m_social.AdTrackingData;
        tracking.TNCrossPromo = static_cast<std::uint64_t>(nowMS);
        ++tracking.NCrossPromo;
        profile->MarkDirty();
        profile->Save(m_systems->m_pFileIO, nullptr);
    }
    return true;
}

bool C_AdHandler::ShowOfferwall()
{
    // Both are needed: the provider's ready flag and a client.
    if (!m_offerProvider || m_offerClient == nullptr)
    {
        QX_PRINT("No offer provider is ready; the offerwall does not open");
        return false;
    }
    return COfferwallScreen::Show(m_systems);
}

void C_AdHandler::ShowRewardedAdPopup(const std::string &reward, const std::string &source)
{
    // Recorded first, so the request is kept even when there are no systems to open a popup with.
    m_rewardedAdRequests.emplace_back(reward, source);
    if (m_systems != nullptr)
        CRewardedAdPopup::Show(m_systems, "medallions", reward, source);
}

bool C_AdHandler::CheckStarterPackPrompt(CPlayerProfileV1 *profile, bool timeSynced, std::int64_t nowSeconds)
{
    // All in seconds: a seven-day window, its last day, and the final two minutes, in which the
    // reminder is no longer worth opening.
    constexpr std::int64_t kWindow = 604800;
    constexpr std::int64_t kLastDay = 86400;
    constexpr std::int64_t kTooLate = 120;
    const std::string &item = m_starterPackForSale;
    if (profile == nullptr || !timeSynced || item.empty() || profile->HasPremium(item))
        return false;
    // Each item gets at most two showings, each with its own flag in the profile: the first once
    // the battle score is high enough, the second as a reminder on the window's last day.
    if (!profile->HasSeenOfferInitial(item))
    {
        if (profile->GetBattleScore() < kStarterPackBattleScore)
            return false;
        profile->SetOfferSeenInitial(item, true);
    }
    else
    {
        const auto firstSeen = static_cast<std::int64_t>(profile->GetTimeLimitItemFirstSeen(item));
        // First seen at 1000000, the window ends at 1604800. The reminder can open from 1518400,
        // with 86400 left, to 1604679, with 121 left. A first-seen time of 0 gives no window to
        // count from.
        const std::int64_t remaining = firstSeen + kWindow - nowSeconds;
        if (profile->HasSeenOffer24HRemain(item) || firstSeen == 0 || remaining > kLastDay || remaining <= kTooLate)
            return false;
        profile->SetOfferSeen24HRemain(item, true);
    }
    // The flag is saved before the popup opens, so closing the game while it is up does not bring
    // the same showing back.
    profile->MarkDirty();
    profile->Save(m_systems != nullptr ? m_systems->m_pFileIO : nullptr, nullptr);
    ShowStarterPackPopup(item);
    return true;
}

void C_AdHandler::ShowStarterPackPopup(const std::string &item)
{
    // Checked before the data is allocated, since only the popup event takes it over.
    if (m_systems == nullptr || m_systems->m_pEventManager == nullptr)
        return;
    auto *data = new SStarterPackPopupData(SStarterPackPopupData::ForItem(item));
    m_systems->m_pEventManager->SendEvent(new COpenMenuPopupEvent(CStarterPackPopup::kName, -10, data, true, false));
}

void C_AdHandler::ShowBackupNag()
{
    // Counts requests, not popups: the number rises even when there is no event manager to open
    // one.
    ++m_backupNagRequests;
    if (m_systems == nullptr || m_systems->m_pEventManager == nullptr)
        return;
    auto *data = new SLinkPromptPopupData();
    data->pHandler = m_menuScreen;
    m_systems->m_pEventManager->SendEvent(new COpenMenuPopupEvent(LinkPromptPopup::kName, -10, data, true, false));
}
