/*
 * Turns the server's special event entries into typed objects and applies some of their effects.
 * CreateEvent picks a class by the type string; its constructor lets the base classes read the
 * common part, then reads its own values from the metadata. Addresses, file names and format texts
 * that come from the server pass through filters before they are kept. The battle card spotlights
 * are cached as raw pointers into the global registry, so the cache is emptied when that registry
 * replaces its events or is destroyed. AwardOpenTokens looks up the active multiplier events in
 * the same registry when it pays out.
 */
#include "Game/Definitions/Data/VornSpecialEvents.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Game/Definitions/Data/BankData.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <algorithm>
#include <mutex>

namespace
{
constexpr std::size_t kRulePrefixLength = 4;
constexpr const char *kNoPower = "NONE";
constexpr const char *kBlankPower = "BLANK";
constexpr const char *kAuto = "AUTO";
// In category order: track 2, tower 3, Zorb 4, sabotage 5, economy 6.
constexpr const char *kForcedPowerKeys[] = {"forcedPower_Track", "forcedPower_Tower", "forcedPower_Zorb",
                                            "forcedPower_Sabotage", "forcedPower_Economy"};

// Pointers into the global registry's records; main thread only.
std::vector<CVornSpecialEvents::BattleCardSpotlightEvent *> g_spotlightCache;

// Guards g_allowedHosts, which SetAllowedURLHosts replaces and IsAllowedURL searches. The set
// starts empty, so until it is filled no address passes on the strength of its host.
std::mutex g_allowedHostsMutex;
std::set<std::string> g_allowedHosts;

// A reader over the entry's "metadata" (which the engine part has already required).
JSON_PropertyReader MetadataReader(const CSpecialEvents::SpecialEvent &event)
{
    // The reader keeps a pointer to the event's own metadata, so it must not outlive the event;
    // the constructors use it as a local.
    JSON_PropertyReader reader;
    reader.properties = &event.metadata;
    return reader;
}

// The names of an object of name -> bool that are set true, in name order; at most limit of them.
std::vector<std::string> TrueNames(JSON_PropertyReader &reader, const std::string &key,
                                   std::size_t limit = static_cast<std::size_t>(-1))
{
    // A missing key gives an empty list. The name order comes from the object being a sorted map,
    // not from the order in the server's text.
    std::vector<std::string> names;
    json_spirit::mObject object;
    if (!reader.TryRead(key, object))
        return names;
    JSON_PropertyReader members;
    members.properties = &object;
    for (const auto &[name, value] : object)
    {
        // Names set to false don't count towards the limit: with a limit of 2, {a: true, b: false,
        // c: true, d: true} gives a and c, and d is never looked at.
        if (names.size() >= limit)
            break;
        bool set = false;
        members.Read(name, set);
        if (set)
            names.push_back(name);
    }
    return names;
}

std::set<std::string> TrueNameSet(JSON_PropertyReader &reader, const std::string &key,
                                  std::size_t limit = static_cast<std::size_t>(-1))
{
    // The limit is applied to the sorted names before the set is built, so the names kept are the
    // first ones in name order.
    const std::vector<std::string> names = TrueNames(reader, key, limit);
    return {names.begin(), names.end()};
}

// An address from the server, kept only when allowed; a refused one is logged without its text.
void KeepAllowedURL(std::string &url, const char *key, const std::string &id)
{
    // An empty address is simply one that was not given, so it passes without a log line.
    if (!url.empty() && !CVornSpecialEvents::IsAllowedURL(url))
    {
        QX_PRINT("Special event '%s': \"%s\" is not an https address on an allowed host; dropped", id.c_str(), key);
        url.clear();
    }
}

void KeepPlainName(std::string &name, const char *key, const std::string &id)
{
    // Empty is tested first because IsPlainName refuses an empty name, and an absent one should
    // not be logged as dropped.
    if (!name.empty() && !CVornSpecialEvents::IsPlainName(name))
    {
        QX_PRINT("Special event '%s': \"%s\" is not a plain name; dropped", id.c_str(), key);
        name.clear();
    }
}

// A whole number read into its sentinel, kept only inside [low, high] (compared as unsigned).
std::int32_t ClampedChallengeValue(JSON_PropertyReader &reader, const char *key, std::int64_t sentinel,
                                   std::uint64_t low, std::uint64_t high, std::int32_t fallback)
{
    // A value outside the range is replaced by the fallback, not moved to the nearest bound: a
    // reward of 60000 with the range 0 to 50000 becomes 1000. A missing key leaves the sentinel,
    // which then goes through the same test.
    std::int64_t value = sentinel;
    reader.TryRead(key, value);
    // A negative number turns into a huge unsigned one, so the upper bound rejects it: -1 becomes
    // 2^64 - 1. The narrowing below loses nothing as long as high fits in 32 bits, as it does for
    // the callers here.
    const auto unsignedValue = static_cast<std::uint64_t>(value);
    return unsignedValue >= low && unsignedValue <= high ? static_cast<std::int32_t>(value) : fallback;
}

// Exactly one "%s" and no other conversion: the text is later a format.
bool IsOneTextFormat(const std::string &text)
{
    // "100%% of %s" passes with one conversion; "%d", "%5s", "%s %s", a text without "%s" and one
    // ending in a lone '%' are refused.
    int conversions = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
            continue;
        // An escaped percent sign prints as itself and takes no argument. Its second '%' is
        // skipped so that it is not taken for the start of a conversion, as in "%%s".
        if (i + 1 < text.size() && text[i + 1] == '%')
        {
            ++i;
            continue;
        }
        // The character right after '%' must be 's', so flags, widths and precisions are refused
        // too; such a text would not match the single string argument.
        if (i + 1 >= text.size() || text[i + 1] != 's')
            return false;
        ++conversions;
        ++i;
    }
    return conversions == 1;
}
} // namespace

// The SpecialEvent base runs first and fills metadata and id, which the reader and the log lines
// below depend on. Derived constructors in turn find EventActionInfo already read and may rewrite
// it.
CVornSpecialEvents::VornSpecialEvent::VornSpecialEvent(const json_spirit::mObject &entry) : SpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("EventAction", EventAction);
    reader.TryRead("EventActionInfo", EventActionInfo);
    reader.TryRead("ShowEventDuration", ShowEventDuration);
    reader.TryRead("RequiredProductID", RequiredProductID);
    reader.TryRead("RestrictedProductID", RestrictedProductID);
    // targeturl was read by the base class, so it is filtered here once for all the classes
    // derived from this one.
    KeepAllowedURL(targeturl, "targeturl", id);
}

CVornSpecialEvents::WelcomeEvent::WelcomeEvent(const json_spirit::mObject &entry) : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("messageStr", messageStr);
    reader.TryRead("imageURL", imageURL);
    reader.TryRead("yPos", yPos);
    KeepAllowedURL(imageURL, "imageURL", id);
}

CVornSpecialEvents::InfoEvent::InfoEvent(const json_spirit::mObject &entry) : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("titleStr", titleStr);
    reader.TryRead("messageStr", messageStr);
    reader.TryRead("rankRequired", rankRequired);
    reader.TryRead("imageFileName", imageFileName);
    reader.TryRead("imagePath", imagePath);
    reader.TryRead("backgroundName", backgroundName);
    reader.TryRead("backgroundPath", backgroundPath);
    reader.TryRead("texturesToLoad", texturesToLoad);
    reader.TryRead("imageOffsetX", imageOffsetX);
    reader.TryRead("imageOffsetY", imageOffsetY);
    reader.TryRead("textOffsetX", textOffsetX);
    reader.TryRead("textOffsetY", textOffsetY);
    // One "imageScale" sets both axes. Without the key the members keep their own defaults, and
    // the local 1.0 is not used.
    float scale = 1.0f;
    if (reader.TryRead("imageScale", scale))
    {
        imageScaleX = scale;
        imageScaleY = scale;
    }
    KeepPlainName(imageFileName, "imageFileName", id);
    KeepPlainName(imagePath, "imagePath", id);
    KeepPlainName(backgroundName, "backgroundName", id);
    KeepPlainName(backgroundPath, "backgroundPath", id);
    // Only the offending names go; the others keep their order. One log line covers them all,
    // however many were dropped.
    const auto unsafe = std::remove_if(texturesToLoad.begin(), texturesToLoad.end(),
                                       [](const std::string &name) { return !IsPlainName(name); });
    if (unsafe != texturesToLoad.end())
    {
        QX_PRINT("Special event '%s': \"texturesToLoad\" names that are not plain names; dropped", id.c_str());
        texturesToLoad.erase(unsafe, texturesToLoad.end());
    }
}

CVornSpecialEvents::MultiplierEvent::MultiplierEvent(const json_spirit::mObject &entry) : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("titleStr", titleStr);
    reader.TryRead("multiplier", multiplier);
    reader.TryRead("specificProductIDs", specificProductIDs);
    reader.TryRead("showPopup", showPopup);
}

CVornSpecialEvents::TokenMultiplierEvent::TokenMultiplierEvent(const json_spirit::mObject &entry)
    : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("titleStr", titleStr);
    reader.TryRead("multiplier", multiplier);
    reader.TryRead("showPopup", showPopup);
    // Only rooms set to true are listed, and AwardOpenTokens compares them with the room id
    // exactly. An event that lists none multiplies nothing.
    rooms = TrueNames(reader, "rooms");
}

CVornSpecialEvents::LimitedTimeRoomEvent::LimitedTimeRoomEvent(const json_spirit::mObject &entry)
    : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("roomID", roomID);
    reader.TryRead("ruleSetID", ruleSetID);
    reader.TryRead("subtitleOverride", subtitleOverride);
    reader.TryRead("showPopup", showPopup);
    reader.TryRead("overrideCosts", overrideCosts);
    // The pay-in and pay-out values are ignored unless the event switches the override on, even if
    // the entry carries them.
    if (overrideCosts)
    {
        reader.TryRead("payInOverride", payInOverride);
        reader.TryRead("payOutOverride", payOutOverride);
    }
    reader.TryRead("showTimeBanner", showTimeBanner);
    reader.TryRead("hideRoom", hideRoom);
    restrictedTowers = TrueNameSet(reader, "restrictedTowers");
    raziriTeam = TrueNameSet(reader, "raziriTeam", kMaxRaziriTeam);
    specificMaps = TrueNameSet(reader, "specificMaps");
    // Powers are taken in the order of kForcedPowerKeys, and a missing key or "NONE" takes no
    // slot. A power's position therefore doesn't tell its category: with only Tower and Economy
    // set, they land in slots 0 and 1.
    for (const char *key : kForcedPowerKeys)
    {
        std::string power;
        if (!reader.TryRead(key, power) || power == kNoPower)
            continue;
        // Further powers are reported and skipped rather than stored, so the list never grows past
        // the slots that are filled up below.
        if (forcedPowers.size() == kForcedPowerCount)
        {
            QXAssert(false, "Too many forced powers set, max: 3.");
            continue;
        }
        forcedPowers.push_back(power);
    }
    // Leaves the list either empty, for no forced powers, or exactly kForcedPowerCount long: with
    // three slots, {"A"} becomes {"A", "BLANK", "BLANK"}.
    if (!forcedPowers.empty())
        forcedPowers.resize(kForcedPowerCount, kBlankPower);
    roomTypes = TrueNameSet(reader, "roomTypes");
    // The "RaziriTeam" rule depends on this key as well: an event with a team but no
    // "additionalRules" gets no such rule, while an empty "additionalRules" object is enough to
    // add it.
    if (metadata.count("additionalRules") != 0)
    {
        // Drops the first four characters of the name whatever they are, so "abc_Fast" becomes
        // "Fast". A name of four characters or fewer gives an empty rule, which still takes a
        // place in the list.
        for (const std::string &name : TrueNames(reader, "additionalRules"))
            additionalRules.push_back(name.size() > kRulePrefixLength ? name.substr(kRulePrefixLength) : "");
        if (!raziriTeam.empty())
            additionalRules.push_back("RaziriTeam");
    }
    // "AUTO" stands for the event's own room, so this has to come after roomID is read.
    if (EventActionInfo == kAuto)
        EventActionInfo = roomID;
}

bool CVornSpecialEvents::LimitedTimeRoomEvent::ReadEntry(const json_spirit::mObject &entry)
{
    // The new event is built as a temporary before the assignment, so an entry whose constructor
    // throws leaves this object unchanged.
    try
    {
        *this = LimitedTimeRoomEvent(entry);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("Special event not read: %s", error.what());
        return false;
    }
    return true;
}

CVornSpecialEvents::StoreItemIAPSaleEvent::StoreItemIAPSaleEvent(const json_spirit::mObject &entry)
    : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("storeID", storeID);
    // Appends to the value the base constructor read: "shop" with the store id "gems" becomes
    // "shop:gems". The colon is added even when either side is empty.
    EventActionInfo += ":" + storeID;
}

CVornSpecialEvents::LeaderboardOutageEvent::LeaderboardOutageEvent(const json_spirit::mObject &entry)
    : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    // Both texts are used as formats later, so one replaces its default only if it passes
    // IsOneTextFormat. They are judged separately: a refused one doesn't affect the other.
    for (auto [key, field] : {std::pair {"buttonDisplayString", &buttonDisplayString},
                              std::pair {"screenDisplayString", &screenDisplayString}})
    {
        std::string text;
        if (!reader.TryRead(key, text))
            continue;
        if (IsOneTextFormat(text))
            *field = text;
        else
            QX_PRINT("Special event '%s': \"%s\" is not a text with one %%s; the default stays", id.c_str(), key);
    }
}

CVornSpecialEvents::IAPSaleEvent::IAPSaleEvent(const json_spirit::mObject &entry) : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("focusID", focusID);
    productIDs = TrueNameSet(reader, "productIDs");
    // Has to follow the read of focusID, which takes the place of "AUTO".
    if (EventActionInfo == kAuto)
        EventActionInfo = focusID;
}

CVornSpecialEvents::BattleCardSpotlightEvent::BattleCardSpotlightEvent(const json_spirit::mObject &entry)
    : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("cardID", cardID);
    SWinUnlockRequirements requirements;
    ParseWinUnlockRequirements(metadata, requirements);
    // The type name "DefaultUnlock" means that the event brings no requirements of its own; the
    // flag then stays as it was and ApplyUnlockOverride does nothing.
    if (requirements.typeName != "DefaultUnlock")
    {
        unlockOverride = requirements;
        hasUnlockOverride = true;
    }
}

void CVornSpecialEvents::BattleCardSpotlightEvent::ApplyUnlockOverride(SWinUnlockRequirements &requirements) const
{
    // The counts are replaced only by positive values, so an override without a count keeps the
    // card's own. The type name and game type are replaced in any case: an override with count 0
    // and spotlightCount 5 keeps count but changes the other three.
    if (!hasUnlockOverride)
        return;
    if (unlockOverride.count > 0)
        requirements.count = unlockOverride.count;
    if (unlockOverride.spotlightCount > 0)
        requirements.spotlightCount = unlockOverride.spotlightCount;
    requirements.typeName = unlockOverride.typeName;
    requirements.gameType = unlockOverride.gameType;
}

CVornSpecialEvents::LadderSeasonEvent::LadderSeasonEvent(const json_spirit::mObject &entry) : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("SeasonName", SeasonName);
    reader.TryRead("SeasonId", SeasonId);
    json_spirit::mArray banding;
    // The array is checked as JSON and then kept as text, written out again, so the member holds a
    // serialised copy rather than the server's exact characters.
    if (reader.TryRead("Banding", banding))
        Banding = json_spirit::write(json_spirit::mValue(banding));
}

CVornSpecialEvents::QXRaziriChallenge::QXRaziriChallenge(const json_spirit::mObject &entry) : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("gameId", gameId);
    reader.TryRead("challengePopupText", challengePopupText);
    // The sentinel -1 lies outside the range, so a missing reward becomes 1000, while an explicit
    // 0 is accepted and means no reward. The two life counts must be at least 1.
    reward = ClampedChallengeValue(reader, "reward", -1, 0, 50000, 1000);
    profInitialLives = ClampedChallengeValue(reader, "profInitialLives", 1000, 1, 100000000, 1000);
    playerInitialLives = ClampedChallengeValue(reader, "playerInitialLives", 150, 1, 10000, 150);
    std::string level;
    reader.TryRead("difficulty", level);
    // The comparison is case-sensitive, and a missing or unknown level counts as 2, the same as
    // any text other than "Easy" and "Expert".
    difficulty = level == "Easy" ? 0 : level == "Expert" ? 1 : 2;
    reader.TryRead("powerGlobalCooldown", powerGlobalCooldown);
    reader.TryRead("playerCanStartRoundEarly", playerCanStartRoundEarly);
}

CVornSpecialEvents::QXClanMigration::QXClanMigration(const json_spirit::mObject &entry) : VornSpecialEvent(entry)
{
    JSON_PropertyReader reader = MetadataReader(*this);
    reader.TryRead("messageStr", messageStr);
    reader.TryRead("imageURL", imageURL);
    reader.TryRead("yPos", yPos);
    reader.TryRead("minClanAgeS", minClanAgeS);
    reader.TryRead("minAccountAgeS", minAccountAgeS);
    reader.TryRead("showVorn2Button", showVorn2Button);
    KeepAllowedURL(imageURL, "imageURL", id);
}

// The cache belongs to the global registry alone. The comparison with Instance() keeps the end of
// another registry object from emptying it.
CVornSpecialEvents::~CVornSpecialEvents()
{
    if (Instance() == this)
        g_spotlightCache.clear();
}

// Must run when the records are exchanged, as the cached pointers would otherwise lead to the old
// events. The cache then stays empty until the next RefreshSpotlightCache.
void CVornSpecialEvents::OnEventsReplaced()
{
    if (Instance() == this)
        g_spotlightCache.clear();
}

void CVornSpecialEvents::RefreshSpotlightCache(std::int64_t serverTime)
{
    // Cleared before the registry is looked up, so that without a registry the result is an empty
    // cache and not the previous one.
    g_spotlightCache.clear();
    const CSpecialEvents *registry = Instance();
    if (registry == nullptr)
        return;
    for (SpecialEvent *event : registry->GetStartedEvents(BattleCardSpotlightEvent::kType, serverTime))
    {
        // The registry hands out base pointers; the cast lets only real spotlight records into the
        // cache.
        if (auto *spotlight = dynamic_cast<BattleCardSpotlightEvent *>(event))
            g_spotlightCache.push_back(spotlight);
    }
}

// Takes the time from QXManager, whose instance must exist by then; the other overload works with
// any time the caller supplies.
void CVornSpecialEvents::RefreshSpotlightCache()
{
    RefreshSpotlightCache(QXManager::Instance()->GetServerTime());
}

// The reference shows later refreshes as well. The pointers in it must not be kept beyond the next
// replacement of the events.
const std::vector<CVornSpecialEvents::BattleCardSpotlightEvent *> &CVornSpecialEvents::GetSpotlightCache()
{
    return g_spotlightCache;
}

// Replaces the whole set instead of adding to it. Addresses were checked when their events were
// built, so a new set doesn't bring back those already dropped.
void CVornSpecialEvents::SetAllowedURLHosts(std::set<std::string> hosts)
{
    std::lock_guard<std::mutex> lock(g_allowedHostsMutex);
    g_allowedHosts = std::move(hosts);
}

// The scheme and the host are compared exactly as written: capitals in either don't match
// lower-case ones, and a listed host doesn't admit its subdomains.
bool CVornSpecialEvents::IsAllowedURL(const std::string &url)
{
    static const std::string kScheme = "https://";
    if (url.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    // The web API's own documents (its pictures) are allowed as its account pages are.
    if (const QXSession *session = QXSession::Instance();
        session != nullptr && QXEndpoints::IsAppDocumentURL(url, session->GetEnvironment()))
        return true;
    // The host runs from the end of the scheme to the first '/', '?' or '#', or to the end of the
    // text. If that character is at index 20, the host is the 12 characters from index 8.
    const std::size_t hostEnd = url.find_first_of("/?#", kScheme.size());
    const std::string host = url.substr(kScheme.size(), hostEnd == std::string::npos ? std::string::npos
                                                                                     : hostEnd - kScheme.size());
    // No user part, no port games, no control characters anywhere.
    if (host.empty() || host.find_first_of("@:\\") != std::string::npos ||
        std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return false;
    std::lock_guard<std::mutex> lock(g_allowedHostsMutex);
    return g_allowedHosts.count(host) != 0;
}

bool CVornSpecialEvents::IsPlainName(const std::string &name)
{
    // The explicit length 4 makes the zero character part of the search set; without it the string
    // would end before it. Two dots in a row are refused anywhere, so "a..b" fails while "a.b"
    // passes.
    return !name.empty() && name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The type string decides which class is built, and the dynamic casts in RefreshSpotlightCache and
// AwardOpenTokens rely on that pairing. A new event class needs a branch here, or its entries go
// to the base class. Exceptions from the constructors pass on to the caller.
std::unique_ptr<CSpecialEvents::SpecialEvent> CVornSpecialEvents::CreateEvent(const std::string &type,
                                                                             const json_spirit::mObject &entry)
{
    // Three type strings share one class, as these multipliers differ in what they apply to and
    // not in the data they carry.
    if (type == MultiplierEvent::kMedallionsType || type == MultiplierEvent::kEnergyType ||
        type == MultiplierEvent::kAdRewardsType)
        return std::make_unique<MultiplierEvent>(entry);
    if (type == TokenMultiplierEvent::kType)
        return std::make_unique<TokenMultiplierEvent>(entry);
    if (type == LimitedTimeRoomEvent::kType)
        return std::make_unique<LimitedTimeRoomEvent>(entry);
    if (type == InfoEvent::kType)
        return std::make_unique<InfoEvent>(entry);
    if (type == EventPanelEvent::kType)
        return std::make_unique<EventPanelEvent>(entry);
    if (type == LimitedTimeStoreItemEvent::kType)
        return std::make_unique<LimitedTimeStoreItemEvent>(entry);
    if (type == StoreItemIAPSaleEvent::kType)
        return std::make_unique<StoreItemIAPSaleEvent>(entry);
    if (type == LeaderboardOutageEvent::kType)
        return std::make_unique<LeaderboardOutageEvent>(entry);
    if (type == IAPSaleEvent::kType)
        return std::make_unique<IAPSaleEvent>(entry);
    if (type == BattleCardSpotlightEvent::kType)
        return std::make_unique<BattleCardSpotlightEvent>(entry);
    if (type == WelcomeEvent::kType)
        return std::make_unique<WelcomeEvent>(entry);
    if (type == LadderSeasonEvent::kType)
        return std::make_unique<LadderSeasonEvent>(entry);
    if (type == QXSeasonEvent::kType)
        return std::make_unique<QXSeasonEvent>(entry);
    if (type == QXRaziriChallenge::kType)
        return std::make_unique<QXRaziriChallenge>(entry);
    if (type == QXClanMigration::kType)
        return std::make_unique<QXClanMigration>(entry);
    return CSpecialEvents::CreateEvent(type, entry);
}

void CVornSpecialEvents::AwardOpenTokens(std::int32_t amount, const std::string &roomId,
                                         const std::string &description, CBankData *userBank, std::int64_t serverTime)
{
    // Starting at 1 makes this the lowest multiplier, so an event with 0 or less cannot reduce an
    // award. Without a room id or a registry the amount is paid as it is.
    std::int64_t multiplier = 1;
    const CSpecialEvents *registry = Instance();
    if (!roomId.empty() && registry != nullptr)
    {
        for (const SpecialEvent *event : registry->GetActiveEvents(TokenMultiplierEvent::kType, serverTime))
        {
            const auto *tokens = dynamic_cast<const TokenMultiplierEvent *>(event);
            // Overlapping events don't stack; the highest one counts. A 2x and a 3x event for the
            // same room turn 10 tokens into 30, not 60.
            if (tokens != nullptr && std::find(tokens->rooms.begin(), tokens->rooms.end(), roomId) != tokens->rooms.end())
                multiplier = std::max<std::int64_t>(multiplier, tokens->multiplier);
        }
    }
    // Computed in 64 bits so that a large amount doesn't overflow before it is capped below.
    const std::int64_t product = static_cast<std::int64_t>(amount) * multiplier;
    // A zero or negative amount neither changes the balance nor logs an event, so this method
    // can't be used to take tokens away.
    if (product <= 0 || userBank == nullptr)
        return;
    // The bank is given a 32-bit amount: 1,500,000,000 at 2x would be 3,000,000,000 and is cut to
    // 2,147,483,647.
    const auto tokens = static_cast<std::int32_t>(std::min<std::int64_t>(product, INT32_MAX));
    // Has to be read before AddCurrency, for the "Previous" value of the analytics event.
    const std::int32_t previous = userBank->GetCurrency("QX_OPEN", "Tokens");
    userBank->AddCurrency("QX_OPEN", "Tokens", tokens);
    // Read back from the bank instead of computed, so the event reports the balance the bank
    // really holds after the award.
    const std::int32_t remaining = userBank->GetCurrency("QX_OPEN", "Tokens");
    AnalyticsEventBuilder event("CurrencyAdd");
    event.AddAnalyticsString("Currency", "OpenTokens")
        .AddAnalyticsString("Description", description)
        .AddAnalyticsInt("Cost", tokens)
        .AddAnalyticsInt("Remaining", remaining)
        .AddAnalyticsInt("Previous", previous);
    QFAnalytics::Instance()->LogEvent(event, true, 0, 2);
}
