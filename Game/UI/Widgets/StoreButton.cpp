/*
 * Turns the player's club entry and the active special events into a badge and a multiplier, and
 * builds the button's decoration from them. Each Process reads the inputs afresh through
 * ReadInputs; UpdatePromoBadge compares them with those last built and calls Build only on a
 * difference or when forced. It sets m_multiplier and m_removeAds before Build, which reads both.
 * Build deletes the old children first, so pointers to parts of the decoration must not be kept
 * across updates.
 */
#include "Game/UI/Widgets/StoreButton.h"

#include "Game/Definitions/Data/VornSpecialEvents.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Screens/Screens.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Networking/QXAPI/QXManager.h"

#include <algorithm>

namespace
{
constexpr const char *kBadgeFolder = "Assets/JSON/UILayout/Promotional Boosts/";
constexpr const char *kSaleBadge = "frontend_boost_sale.json";
constexpr const char *kClubMedallionsBadge = "frontend_boost_club_medallions.json";
constexpr const char *kMedallionsBadge = "frontend_boost_medallions.json";
constexpr const char *kEnergyBadge = "frontend_boost_energy.json";
constexpr const char *kCobraSale = "CobraSale";
constexpr const char *kClubRoomEntry = "ClubRoomEntry";
constexpr float kSmallPhoneIconScale = 0.75f;

// The largest multiplier of the active events of the type, at least 1.
std::uint32_t LargestMultiplier(const CSpecialEvents &events, const char *type, std::int64_t now)
{
    // Starting at 1 also keeps the value positive for the unsigned cast; events of the type that
    // are not MultiplierEvent objects are passed over.
    std::int32_t largest = 1;
    for (const CSpecialEvents::SpecialEvent *event : events.GetActiveEvents(type, now))
    {
        if (const auto *multiplier = dynamic_cast<const CVornSpecialEvents::MultiplierEvent *>(event))
            largest = std::max(largest, multiplier->multiplier);
    }
    return static_cast<std::uint32_t>(largest);
}

// On false, now is left as it was, so callers must not use it.
bool ReadQXServerClock(std::int64_t &now)
{
    const QXManager *manager = QXManager::Instance();
    if (manager == nullptr || !manager->IsServerTimeSynced())
        return false;
    now = manager->GetServerTime();
    return true;
}
} // namespace

CStoreButton::CStoreButton(CGameSystemPointers *pointers, CInput *input, const std::string &name, SSpriteInfo *sprite,
                           const std::string &clickSound, bool scaleOnPress, float x, float y)
    : CSpriteChangeButton(input, name, sprite, clickSound, scaleOnPress, x, y), m_pointers(pointers),
      m_serverClock(&ReadQXServerClock)
{
}

CStoreButton::~CStoreButton() = default;

void CStoreButton::Process(const float &dt)
{
    CSpriteChangeButton::Process(dt);
    UpdatePromoBadge(false);
}

// Picks at most one badge, in the order sale, medallions or club, energy. The returned flags are
// what UpdatePromoBadge compares, so a change in one of them causes a rebuild even if the badge
// stays the same.
CStoreButton::SInputs CStoreButton::ReadInputs(std::string &badge) const
{
    SInputs inputs;
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    inputs.club = profile != nullptr && profile->HasClubRoomEntryPremium();
    badge.clear();
    // The compact form has no badge, so it stops here with only the club flag filled in, and
    // events coming or going do not rebuild it.
    if (m_compact)
        return inputs;
    std::int64_t now = 0;
    const CSpecialEvents *events = m_events != nullptr ? m_events : CSpecialEvents::Instance();
    // Without a synced clock no event can be judged active. Even a club member gets no badge until
    // then, and the multiplier stays 1.
    if (!m_serverClock || !m_serverClock(now) || events == nullptr)
        return inputs;
    using Events = CVornSpecialEvents;
    inputs.medallions = events->IsEventActive(Events::MultiplierEvent::kMedallionsType, now);
    inputs.energy = events->IsEventActive(Events::MultiplierEvent::kEnergyType, now);
    inputs.iapSale = events->IsEventActive(Events::IAPSaleEvent::kType, now);
    inputs.storeItemSale = events->IsEventActive(Events::StoreItemIAPSaleEvent::kType, now);
    if (inputs.storeItemSale)
    {
        // A store item sale is not advertised when it is the kCobraSale one, or when it sells club
        // room entry to a player who already has it. Clearing the flag lets the choice below fall
        // through to the other events, though an active iapSale still brings up the sale badge.
        const auto *sale = dynamic_cast<const Events::StoreItemIAPSaleEvent *>(
            events->FindActiveEvent(Events::StoreItemIAPSaleEvent::kType, now));
        if (sale != nullptr && (sale->storeID == kCobraSale ||
                                (inputs.club && sale->storeID.find(kClubRoomEntry) != std::string::npos)))
            inputs.storeItemSale = false;
    }
    if (inputs.storeItemSale || inputs.iapSale)
    {
        badge = kSaleBadge;
    }
    else if (inputs.medallions || inputs.club)
    {
        // Club members see this badge without any medallion event too. Their multiplier is
        // doubled: an event of 3 gives 6, and no event gives 1 x 2 = 2.
        badge = inputs.club ? kClubMedallionsBadge : kMedallionsBadge;
        inputs.multiplier = LargestMultiplier(*events, Events::MultiplierEvent::kMedallionsType, now);
        if (inputs.club)
            inputs.multiplier *= 2;
    }
    else if (inputs.energy)
    {
        badge = kEnergyBadge;
        inputs.multiplier = LargestMultiplier(*events, Events::MultiplierEvent::kEnergyType, now);
        inputs.medallions = false;
    }
    return inputs;
}

// The constructor builds nothing, and inputs equal to the defaults of SInputs count as unchanged,
// so the first build of such a button needs force. Force is also the way to show a change that
// SInputs does not hold, such as the player's spend.
void CStoreButton::UpdatePromoBadge(bool force)
{
    std::string badge;
    const SInputs inputs = ReadInputs(badge);
    if (!force && inputs == m_built && m_compact == m_builtCompact)
        return;
    // Remembered before building, so a Build that returns early for lack of managers is not tried
    // again until an input changes or an update is forced.
    m_built = inputs;
    m_builtCompact = m_compact;
    const CPlayerProfileV1 *profile = m_pointers != nullptr ? m_pointers->m_pProfile : nullptr;
    // Whole hundredths: a sum of float prices drifts past the limit.
    m_removeAds = m_compact && profile != nullptr &&
                  profile->GetTotalPurchaseSpendInCents() <= kRemoveAdsSpendLimitInCents;
    m_badge = badge;
    m_multiplier = inputs.multiplier;
    Build(badge);
}

// Shrinks the store icon only on phones that are not widescreen, and only in the full form.
float CStoreButton::IconScale() const
{
    if (GetDeviceUserInterfaceParadigm() != eUserInterfaceParadigm_Phone || IsWidescreenPhone())
        return 1.0f;
    return m_compact ? 1.0f : kSmallPhoneIconScale;
}

void CStoreButton::Build(const std::string &badge)
{
    // Counted before the manager check, so a build that ends up empty counts too.
    ++m_buildCount;
    DeleteChildren();
    CTextureManager *textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    CFontManager *fonts = m_pointers != nullptr ? m_pointers->m_pFontManager : nullptr;
    if (textures == nullptr || fonts == nullptr)
        return;
    const float iconScale = IconScale();
    // Half the button's width with its own horizontal scale applied; the badge and the offer text
    // are placed from this right edge.
    const float halfWidth = GetHalfWidth() * GetScale().x;
    const auto text = [fonts](const char *font, const std::string &content, float x, float y) {
        return new CTextObject(CVec2(x, y), fonts->GetFont(font), content);
    };

    if (!badge.empty())
    {
        auto *layout = new CCompoundSprite(CVec2(36.0f, 0.0f), textures->LoadCompound(kBadgeFolder, badge, true),
                                           nullptr);
        AddChild(layout);
        layout->SetX(halfWidth + 5.0f);
        layout->SetHorizontalAlignment(SPRITE_ALIGNMENT_RIGHT);
        if (CAnimationSystem *animation = layout->GetAnimation())
        {
            // Holds the badge at the start of its animation.
            animation->Stop();
            animation->SetTime(0.0f, true);
        }
        if (badge == kSaleBadge)
        {
            // The text is a child of the badge layout, so its offsets are relative to the badge
            // and it moves along with the SetX below.
            CTextObject *sale = text("verodizu_30_black_stroke", "SALE!", -15.0f, -4.0f);
            sale->SetAngle(45.0f);
            layout->AddChild(sale);
            // Replaces the position set above: the sale badge sits right at the edge, the others 5
            // units beyond it.
            layout->SetX(halfWidth);
        }
        else if (m_multiplier != 0)
        {
            layout->AddChild(text("verodizu_24_black_stroke", "x" + std::to_string(m_multiplier), -14.0f, 4.0f));
        }
    }
    else if (!m_compact)
    {
        auto *icon = new CSprite(textures->GetSpriteInfoPtr("shared_sheet", "store_icon"), false, 26.0f, 0.0f);
        icon->SetScale(iconScale, iconScale);
        AddChild(icon);
    }
    else if (m_removeAds)
    {
        AddChild(new CSprite(textures->GetSpriteInfoPtr("shared_sheet", "remove_ads_button_banner"), false, 0.0f, 0.0f));
        CTextObject *offer = text("verodizu_24_black_stroke", "REMOVE\nFORCED\nADS", halfWidth + 6.0f, 0.0f);
        offer->SetScale(0.85f, 0.85f);
        offer->SetAlignment(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
        AddChild(offer);
    }

    CTextObject *label = text("verodizu_30_grey_stroke", "STORE", 0.0f, -5.0f);
    if (!m_compact)
    {
        // Moves the label left to make room for the icon or badge: a scaled width of 200 puts it
        // at -30. A compact button without the offer keeps it at 0.
        label->SetX(-0.15f * GetScaledWidth());
    }
    else if (m_removeAds)
    {
        label->SetX(-0.25f * GetScaledWidth());
        label->SetScale(iconScale, iconScale);
    }
    AddChild(label);
}
