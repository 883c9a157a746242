/*
 * Builds and runs a player's card: a panel with avatar, record, badge, clan symbol, ready tick,
 * skip bubble and key count. The constructor hangs everything under m_root, with the parts placed
 * around the avatar under m_content, and BuildAvatar comes before the steps that measure m_avatar.
 * Record and badge are refreshed through UpdateStats, which redraws only what changed. Clan
 * symbols arrive as events: FetchClan subscribes, a registry shared by the cards lets one request
 * serve several, and HandleEvent shows the match. Process drives the skip marks and the tick's
 * stamp effect.
 */
#include "Game/UI/Widgets/PlayerCard/PlayerCard.h"

#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/GuildSymbolDisplay.h"
#include "Game/UI/Widgets/PlayerAvatar.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Widgets/TransitionHandler.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Networking/QXAPI/QXManager.h"
#include "Platform/Shared/Assert.h"
#include "Utilities/Strings/StringHelper.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace
{
constexpr const char *kCardSheet = "lobby_screen";
constexpr CRGBA kCardWinColour(0, 221, 0, 255);
constexpr CRGBA kCardLossColour(233, 0, 0, 255);
constexpr CRGBA kCardDimColour(21, 8, 48, 128);
// Extra room the record texts get from their icons on a mirrored card.
constexpr float kMirroredTextOffset = 5.0f;
constexpr const char *kSpeechBubbleFolder = "Assets/JSON/UILayout/";
constexpr const char *kSpeechBubbleLayout = "speech_bubble.json";
constexpr const char *kSkipText = "Skip!";

// The featured badge, or the first of the badge list in the badge order when none is featured.
SBadgeWinData PickBadge(const SPlayerStats &stats)
{
    // With no featured badge and an empty list this returns a badge with an empty id, which
    // SetPlayerBadge takes as "no badge".
    if (!stats.FeaturedBadge.id.empty() || stats.Badges.empty())
        return stats.FeaturedBadge;
    // Sorted as a copy because the record is const. The stable sort keeps list order between
    // badges that rank equally.
    std::vector<SBadgeWinData> badges = stats.Badges;
    std::stable_sort(badges.begin(), badges.end(), NBadges::IsBetterBadge);
    return badges.front();
}

SSpriteInfo *CardSprite(CGameSystemPointers *pointers, const char *name)
{
    return pointers != nullptr && pointers->m_pTextureManager != nullptr
               ? pointers->m_pTextureManager->GetSpriteInfoPtr(kCardSheet, name)
               : nullptr;
}

// The clans asked for on one event manager, by id, with their symbols once answered; forgotten with the
// manager. Main thread only.
class CAskedClans : public CObserver<NGuild::CFetchGuildsResultEvent>
{
public:
    explicit CAskedClans(CEventManager *events) { Subscribe(events); }
    bool IsAlive() const { return m_alive; }
    // True when the id was asked before; its symbol, when answered, goes to symbol.
    bool Ask(const std::string &id, std::optional<NGuild::SGuildSymbol> &symbol)
    {
        auto found = m_clans.find(id);
        if (found == m_clans.end())
        {
            // Indexing inserts an empty optional, which marks the id as asked but not yet
            // answered. The false tells the caller that it is the one to send the request.
            m_clans[id];
            return false;
        }
        // Stays empty while the answer is still on its way, so the caller must test it before use.
        symbol = found->second;
        return true;
    }
    void OnManagerDestroyed() override
    {
        CObserver<NGuild::CFetchGuildsResultEvent>::OnManagerDestroyed();
        // Marks this registry as finished, so AskedClansOn replaces it instead of reusing it.
        m_alive = false;
        m_clans.clear();
    }

private:
    void HandleEvent(NGuild::CFetchGuildsResultEvent *event, bool &) override
    {
        for (const NGuild::SGuildInfo &guild : event->guilds)
        {
            // Results can include clans nobody asked for through this registry, and those are
            // ignored. A later result for a known id overwrites the symbol kept.
            auto found = m_clans.find(guild.sGuildID);
            if (found != m_clans.end())
                found->second = guild.sCustomData.sSymbol;
        }
    }

    bool m_alive = true;
    std::map<std::string, std::optional<NGuild::SGuildSymbol>> m_clans;
};

CAskedClans &AskedClansOn(CEventManager *events)
{
    static std::map<CEventManager *, std::unique_ptr<CAskedClans>> registries;
    std::unique_ptr<CAskedClans> &registry = registries[events];
    // The map is keyed by address, and a new manager may be created where a destroyed one was. The
    // IsAlive test stops it from inheriting a registry that no longer receives events.
    if (!registry || !registry->IsAlive())
        registry = std::make_unique<CAskedClans>(events);
    return *registry;
}

// Null counts as zero width. The object's scale is not applied here, so callers multiply by it
// themselves.
float HalfWidth(const CBasePositionableObject *object)
{
    return object != nullptr ? object->GetWidth() / 2.0f : 0.0f;
}
float HalfHeight(const CBasePositionableObject *object)
{
    return object != nullptr ? object->GetHeight() / 2.0f : 0.0f;
}
} // namespace

// The order of the steps matters: the content size is needed by BuildAvatar and BuildRecord, and
// the avatar by all that is placed around it. Pointers may be null, in which case the card is
// built without the layouts and sprites that need them.
CPlayerCard::CPlayerCard(CGameSystemPointers *pointers, std::shared_ptr<CAssetBag> assets,
                         boost::shared_ptr<CFont> font, std::string folder, std::string skinId, std::string clanId,
                         const SPlayerStats &stats, const SPlayerCardInsets &insets, bool blue, bool percentage,
                         std::int32_t gameMode, bool mirrored, bool animateAvatar)
    : m_pointers(pointers), m_assets(std::move(assets)), m_font(std::move(font)), m_folder(std::move(folder)),
      m_skinId(std::move(skinId)), m_clanId(std::move(clanId)), m_mirrored(mirrored), m_animateAvatar(animateAvatar),
      m_blue(blue), m_percentage(percentage), m_gameMode(gameMode)
{
    m_root = new CBasePositionableObject();
    m_root->SetParent(this);

    // The skin's panel is preferred, then the plain panel of the card's colour, then an empty
    // object, so m_panel is never null afterwards.
    SCompoundSprite *layout = SkinPanel();
    if (layout == nullptr && m_pointers != nullptr && m_pointers->m_pTextureManager != nullptr)
        layout = m_pointers->m_pTextureManager->LoadCompound(
            m_folder, std::string(m_blue ? "blue" : "red") + "_player_profile_panel.json", true);
    if (layout != nullptr)
        m_panel = new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr);
    else
        m_panel = new CBasePositionableObject();
    m_panel->SetParent(m_root);
    const CVec2 size = m_panel->GetScaledSize();
    CBasePositionableObject::SetSize(size.x, size.y);
    // The insets are taken off the panel's scaled size: a panel 300 wide with insets of 10 and 20
    // leaves 270 for the content.
    m_contentWidth = size.x - insets.left - insets.right;
    m_contentHeight = size.y - insets.top - insets.bottom;

    m_content = new CBasePositionableObject();
    m_content->SetParent(m_root);
    BuildAvatar(stats);
    BuildSkipMarks();
    BuildRecord();

    const float h = Outward();
    m_tick = new CSprite(CardSprite(m_pointers, "small_tick_icon"));
    // Worked out before the scale is set to 10 below, so the tick is placed by its resting size.
    // Measured afterwards, it would be pushed inwards by ten times its half width.
    const float tickX = h * (m_contentWidth / 2.0f - HalfWidth(m_tick) * m_tick->GetScale().x - 2.0f);
    const float tickY = -m_contentHeight / 2.0f + HalfHeight(m_tick) * m_tick->GetScale().y;
    m_tick->SetPosition(tickX, tickY);
    m_tick->SetShown(false);
    m_tick->SetAlphaF(0.0f, CSprite::kAllCorners);
    m_tick->SetScale(10.0f, 10.0f);
    m_tick->SetParent(m_root);
    m_smallSpinner = new CSpinner(CardSprite(m_pointers, "loading_wheel_small"));
    m_smallSpinner->SetPosition(tickX, tickY);
    m_smallSpinner->SetParent(m_root);

    // The dimming quad takes the avatar's scaled size so that it covers just the avatar, and the
    // large spinner hangs under it.
    const CVec2 avatarSize = m_avatar != nullptr ? m_avatar->GetScaledSize() : CVec2(0.0f, 0.0f);
    m_dim = new CColouredQuad(0.0f, 0.0f, avatarSize.x, avatarSize.y);
    m_dim->SetColour(kCardDimColour, CColouredQuad::kAllCorners);
    m_dim->SetShown(false);
    m_dim->SetParent(m_content);
    m_largeSpinner = new CSpinner(CardSprite(m_pointers, "loading_wheel"));
    m_largeSpinner->SetShown(false);
    m_largeSpinner->SetParent(m_dim);

    // Sets m_badge first, so the UpdateStats call below finds the same badge and does not build it
    // a second time.
    SetPlayerBadge(PickBadge(stats));
    ApplyAvatarFlip();
    UpdateStats(stats, gameMode);
    FetchClan();
}

// Null means that there is no usable skin: no id, no list, an unknown id or an empty sprite name.
// The constructor then loads a coloured panel, while Refresh leaves the current one in place.
SCompoundSprite *CPlayerCard::SkinPanel() const
{
    if (m_skinId.empty() || m_pointers == nullptr || m_pointers->m_pProfileSkinList == nullptr ||
        m_pointers->m_pTextureManager == nullptr)
        return nullptr;
    const SProfileSkinInfo *skin = m_pointers->m_pProfileSkinList->GetInfo(m_skinId, false);
    if (skin == nullptr || skin->skinSpriteName.empty())
        return nullptr;
    std::string name = skin->skinSpriteName;
    // Skin names may come with or without the extension: "gold" becomes "gold.json", and
    // "gold.json" stays as it is.
    if (name.find(".json") == std::string::npos)
        name += ".json";
    return m_pointers->m_pTextureManager->LoadCompound(m_folder, name, false);
}

void CPlayerCard::BuildSkipMarks()
{
    // Reads m_avatar unchecked, so BuildAvatar must have run. For an avatar 100 high the bubble
    // sits at y -25 and the text at -52.
    const float avatarHalfHeight = HalfHeight(m_avatar) * m_avatar->GetScale().y;
    CTextureManager *textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    // The bubble is optional and m_speechBubble stays unset without its layout, which is why its
    // other uses test for null. The text below is made in every case and is used untested.
    if (SCompoundSprite *layout =
            textures != nullptr ? textures->LoadCompound(kSpeechBubbleFolder, kSpeechBubbleLayout, false) : nullptr)
    {
        m_speechBubble = new CCompoundSprite(CVec2(0.0f, -avatarHalfHeight / 2.0f), layout, nullptr);
        m_speechBubble->SetScaleX(Outward());
        m_speechBubble->SetShown(false);
        m_speechBubble->SetParent(m_content);
    }
    m_skipText = new CTextObject(m_font, kSkipText);
    m_skipText->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_skipText->SetPosition(0.0f, -(avatarHalfHeight + 2.0f));
    m_skipText->SetColour(kCardWinColour);
    m_skipText->SetScale(0.8f, 0.8f);
    m_skipText->SetShown(false);
    m_skipText->SetParent(m_content);
}

void CPlayerCard::RemoveBadge()
{
    if (m_badgeHolder == nullptr)
        return;
    // The holder's plate and icon are deleted before the holder itself. The pointer is then
    // cleared, because ShowClanSymbol tests it to see whether there is a badge.
    m_badgeHolder->DeleteChildren();
    delete m_badgeHolder;
    m_badgeHolder = nullptr;
}

void CPlayerCard::SetPlayerBadge(const SBadgeWinData &badge)
{
    // Stored even when the badge is empty or its icon cannot be built, so UpdateStats does not try
    // the same badge again on every call.
    m_badge = badge;
    RemoveBadge();
    if (badge.id.empty())
        return;
    m_badgeHolder = new CBasePositionableObject();
    // The absolute value is needed because ApplyAvatarFlip may have set the x scale to -1, which
    // would otherwise throw the badge to the avatar's other side.
    m_badgeHolder->SetPosition(Outward() * HalfWidth(m_avatar) * std::abs(m_avatar->GetScale().x),
                               HalfHeight(m_avatar) * m_avatar->GetScale().y);
    m_badgeHolder->SetParent(m_content);
    m_badgeHolder->AddChild(new CSprite(CardSprite(m_pointers, m_blue ? "player_badge_blue" : "player_badge_red")));
    const std::string country =
        m_pointers != nullptr && m_pointers->m_pProfile != nullptr ? m_pointers->m_pProfile->m_levels.LeaderboardCountryCode : "";
    CBasePositionableObject *display =
        NBadges::GetBadgeDisplayObj(badge, m_pointers, m_font, BADGE_DISPLAY_SMALL, 0, country, false);
    if (display == nullptr)
    {
        QXAssert(false, "Missing or invalid badge icon");
        // The plate is already attached at this point, so the whole holder goes rather than
        // leaving a plate with no icon.
        RemoveBadge();
        return;
    }
    m_badgeHolder->AddChild(display);
}

// Only starts the change; ProcessSkipping completes it once the bubble's animation has stopped.
// Switching on shows the bubble at once and the text later, while switching off hides the text at
// once and the bubble later.
void CPlayerCard::SetSkipping(bool skipping)
{
    m_skipping = skipping;
    CAnimationSystem *animation = m_speechBubble != nullptr ? m_speechBubble->GetAnimation() : nullptr;
    if (skipping)
    {
        if (m_speechBubble != nullptr)
            m_speechBubble->SetShown(true);
        if (animation != nullptr)
        {
            animation->SetTime(0.0f, true);
            animation->PlayToEnd(true);
        }
        return;
    }
    m_skipText->SetShown(false);
    if (animation != nullptr)
        animation->PlayBackward(true, -1.0f);
}

void CPlayerCard::ProcessSkipping()
{
    CAnimationSystem *animation = m_speechBubble != nullptr ? m_speechBubble->GetAnimation() : nullptr;
    // A missing bubble or animation counts as stopped, so the text still appears on the next
    // Process.
    const bool stopped = animation == nullptr || animation->GetState() == CAnimationSystem::eState_Stopped;
    if (m_skipping && stopped)
        m_skipText->SetShown(true);
    else if (!m_skipping && stopped && m_speechBubble != nullptr)
        m_speechBubble->SetShown(false);
}

CPlayerCard::~CPlayerCard() = default;

void CPlayerCard::BuildAvatar(const SPlayerStats &stats)
{
    m_avatar = NPlayerStats::CreateAvatar(stats, nullptr, m_pointers, m_animateAvatar);
    // An empty object stands in when no avatar could be made, because the rest of the class uses
    // m_avatar without a null test.
    if (m_avatar == nullptr)
        m_avatar = new CBasePositionableObject();
    const float h = Outward();
    // Puts the avatar's outer edge on the content's edge. With an avatar 60 wide at scale 1 and a
    // content width of 200, the offset is 30 - 100 = -70 before the factor h, so the edge lies at
    // -100.
    m_content->SetPosition(h * (HalfWidth(m_avatar) * m_avatar->GetScale().x - m_contentWidth / 2.0f), 0.0f);
    m_avatar->SetPosition(0.0f, 0.0f);
    m_avatar->SetParent(m_content, true);
}

void CPlayerCard::ApplyAvatarFlip()
{
    // Only compound sprites, the type CreateBuiltInAvatar returns, are turned, so a service
    // picture of another type keeps its direction. The scale is -1 for a blue card that is
    // mirrored or a red one that is not, and it is set outright, so repeated calls do not flip it
    // back.
    if (dynamic_cast<CCompoundSprite *>(m_avatar) != nullptr)
        m_avatar->SetScaleX(m_blue == m_mirrored ? -1.0f : 1.0f);
}

void CPlayerCard::BuildRecord()
{
    const float h = Outward();
    const float avatarEdge = HalfWidth(m_avatar) * std::abs(m_avatar->GetScale().x);
    const float mirroredExtra = m_mirrored ? kMirroredTextOffset : 0.0f;
    const SPRITE_ALIGNMENT side = m_mirrored ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
    const bool cards = m_gameMode == kCardGameMode;
    // The percentage form has one icon and one text. It returns without making m_lossIcon and
    // m_lossText, so code that touches those must check m_percentage first, as WriteRecord does.
    if (m_percentage)
    {
        m_winIcon = new CSprite(CardSprite(m_pointers, cards ? "card_win_losses_icon" : "leaderboards_wins_losses_icon"));
        m_winIcon->SetPosition(h * (avatarEdge + 25.0f), 0.0f);
        m_winIcon->SetScale(0.6f, 0.6f);
        m_winIcon->SetParent(m_content);
        m_winText = new CTextObject(m_font, "");
        m_winText->SetPosition(h * (mirroredExtra + HalfWidth(m_winIcon) * m_winIcon->GetScale().x), 0.0f);
        m_winText->SetAlignment(side, SPRITE_ALIGNMENT_BOTTOM);
        m_winText->SetParent(m_winIcon);
        return;
    }
    // An avatar edge at 30 puts both icons at 50 before the factor h. With a content height of 80
    // the wins row lies at y -20 and the losses row at 20.
    const float x = h * (avatarEdge + 20.0f);
    m_winIcon = new CSprite(CardSprite(m_pointers, cards ? "cards_wins_icon" : "wins_icon"));
    m_winIcon->SetPosition(x, -m_contentHeight / 4.0f);
    m_winIcon->SetParent(m_content);
    m_lossIcon = new CSprite(CardSprite(m_pointers, "losses_icon"));
    m_lossIcon->SetPosition(x, m_contentHeight / 4.0f);
    m_lossIcon->SetParent(m_content);
    m_winText = new CTextObject(m_font, "");
    // The text is a child of its icon, so this is an offset from the icon and not a place on the
    // card.
    m_winText->SetPosition(h * (mirroredExtra + HalfWidth(m_winIcon) * m_winIcon->GetScale().x + 2.0f), 0.0f);
    m_winText->SetAlignment(side, SPRITE_ALIGNMENT_BOTTOM);
    m_winText->SetParent(m_winIcon);
    m_lossText = new CTextObject(m_font, "");
    m_lossText->SetPosition(h * (mirroredExtra + HalfWidth(m_lossIcon) * m_lossIcon->GetScale().x + 2.0f), 0.0f);
    m_lossText->SetAlignment(side, SPRITE_ALIGNMENT_BOTTOM);
    m_lossText->SetParent(m_lossIcon);
}

void CPlayerCard::WriteRecord()
{
    if (m_percentage)
    {
        const std::uint64_t games = m_wins + m_losses;
        // Integer division rounds down: 2 wins and 1 loss give 200 / 3 = 66. With no games the
        // divisor is 1 instead of 0, and the result is 0%.
        const std::uint64_t rate = m_wins * 100 / (games < 2 ? 1 : games);
        m_winText->SetText(StringHelper::Format("%llu%%", static_cast<unsigned long long>(rate)));
        m_winText->SetColour(kCardWinColour);
        return;
    }
    m_winText->SetText(StringHelper::Format("%llu", static_cast<unsigned long long>(m_wins)));
    m_winText->SetColour(kCardWinColour);
    m_lossText->SetText(StringHelper::Format("%llu", static_cast<unsigned long long>(m_losses)));
    m_lossText->SetColour(kCardLossColour);
}

void CPlayerCard::UpdateStats(const SPlayerStats &stats, std::int32_t gameMode)
{
    m_gameMode = gameMode;
    const bool cards = gameMode == kCardGameMode;
    const std::uint64_t wins = cards ? stats.WinsCard : stats.WinsStandard;
    const std::uint64_t losses = cards ? stats.LossesCard : stats.LossesStandard;
    // The empty text test makes the first call write the record even when the counts equal those
    // already held, such as 0 and 0.
    if (wins != m_wins || losses != m_losses || m_winText->GetText().empty())
    {
        m_wins = wins;
        m_losses = losses;
        WriteRecord();
    }
    const SBadgeWinData badge = PickBadge(stats);
    // Building a badge deletes and recreates its objects, so it is done only when the choice has
    // changed.
    if (!(badge == m_badge))
        SetPlayerBadge(badge);
}

void CPlayerCard::Refresh(std::shared_ptr<CAssetBag> assets, bool blue, const SPlayerStats &stats,
                          const std::string &skinId, const std::string &clanId, std::int32_t gameMode)
{
    m_assets = std::move(assets);
    // Set before SkinPanel, which reads the member. Likewise m_blue must be set before
    // ApplyAvatarFlip and FetchClan use it.
    m_skinId = skinId;
    m_blue = blue;
    // A known skin replaces the panel; an unknown one keeps the panel shown.
    if (SCompoundSprite *skin = SkinPanel())
    {
        auto *panel = new CCompoundSprite(CVec2(0.0f, 0.0f), skin, nullptr);
        // The new panel is inserted while the old one is still in the tree, because the old one
        // marks the place. Simply adding it at the end would lose the panel's position ahead of
        // the content.
        m_root->AddChildBefore(panel, m_panel);
        m_panel->DeleteChildren();
        delete m_panel;
        m_panel = panel;
    }
    // An empty or unchanged id keeps the symbol that is shown, so a refresh never removes a clan
    // without naming another.
    if (!clanId.empty() && clanId != m_clanId)
    {
        // Changed before the fetch, so a late answer for the previous clan no longer matches in
        // HandleEvent.
        m_clanId = clanId;
        m_clanSymbol = NGuild::SGuildSymbol();
        RemoveClanSymbol();
        FetchClan();
    }
    ApplyAvatarFlip();
    UpdateStats(stats, gameMode);
}

void CPlayerCard::FetchClan()
{
    if (m_clanId.empty() || m_pointers == nullptr || m_pointers->m_pEventManager == nullptr)
        return;
    CEventManager *events = m_pointers->m_pEventManager;
    // Subscribed before asking, so that an answer cannot arrive while this card is not yet
    // listening.
    Subscribe(events);
    // Another card asked already: its answer reaches this card too, or came before.
    std::optional<NGuild::SGuildSymbol> answered;
    // Ask also records the id when it is new, so only the first card to need a clan goes on to the
    // request below. An answer still pending reaches this card through HandleEvent.
    if (AskedClansOn(events).Ask(m_clanId, answered))
    {
        if (answered)
            ShowClanSymbol(*answered);
        return;
    }
    NGuild::FetchGuilds(events, true, m_pointers->m_pFileIO, {m_clanId}, m_blue);
}

void CPlayerCard::HandleEvent(NGuild::CFetchGuildsResultEvent *event, bool &)
{
    for (const NGuild::SGuildInfo &guild : event->guilds)
    {
        // Each subscribed card gets the results of other cards' requests too, so it picks out its
        // own clan and ignores the rest.
        if (guild.sGuildID == m_clanId)
        {
            ShowClanSymbol(guild.sCustomData.sSymbol);
            return;
        }
    }
}

void CPlayerCard::RemoveClanSymbol()
{
    if (m_clanDisplay == nullptr)
        return;
    m_clanDisplay->DeleteChildren();
    delete m_clanDisplay;
    m_clanDisplay = nullptr;
}

void CPlayerCard::ShowClanSymbol(const NGuild::SGuildSymbol &symbol)
{
    m_clanSymbol = symbol;
    RemoveClanSymbol();
    m_clanDisplay = NGuild::BuildSymbolDisplay(symbol, m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr,
                                               NGuild::kSymbolStyle_PlayerRed);
    // Over the avatar, as tall as it.
    const float height = m_clanDisplay->GetHeight();
    // Scales by height alone and keeps the proportions: a symbol 250 high over an avatar 100 high
    // gets 0.4. A height of zero gives 1, which avoids a division by zero.
    const float scale = height > 0.0f ? m_avatar->GetScaledSize().y / height : 1.0f;
    m_clanDisplay->SetScale(scale, scale);
    m_content->AddChildAfter(m_clanDisplay, m_avatar);
    if (m_badgeHolder != nullptr)
    {
        // Detached and attached again so that the badge joins the content later than the new
        // symbol does.
        m_badgeHolder->SetParent(nullptr);
        m_badgeHolder->SetParent(m_content);
    }
}

void CPlayerCard::SetReady(bool ready)
{
    // Starts the stamp effect that Process plays, or cancels one in progress with the negative
    // value that means none.
    m_tickTimer = ready ? kTickStampSeconds : -1.0f;
    m_tick->SetShown(ready);
    m_smallSpinner->SetShown(!ready);
}

void CPlayerCard::HideReadyState()
{
    // Neither mark is visible after this until SetReady chooses one of them again.
    m_tick->SetShown(false);
    m_smallSpinner->SetShown(false);
}

void CPlayerCard::SetWaiting(bool waiting)
{
    m_dim->SetShown(waiting);
    m_largeSpinner->SetShown(waiting);
}

void CPlayerCard::ShowKeys(std::int32_t keys)
{
    // Removes an earlier count first, so repeated calls replace it instead of stacking up and
    // losing the old pointer.
    HideKeys();
    m_keys = new CTransitioningObject(m_pointers != nullptr ? m_pointers->m_pTransitions : nullptr);
    m_keys->SetPosition(m_mirrored ? 45.0f : -45.0f, 0.0f);
    m_keys->SetParent(m_root);
    CTextureManager *textures = m_pointers != nullptr ? m_pointers->m_pTextureManager : nullptr;
    if (SCompoundSprite *burst =
            textures != nullptr ? textures->LoadCompound("Assets/JSON/UILayout/Lobby Screen/", "key_rayburst.json", true)
                                : nullptr)
    {
        auto *rays = new CCompoundSprite(CVec2(), burst, nullptr);
        if (rays->GetAnimation() != nullptr)
        {
            // Rewound and stopped, so the rays do not start playing on their own.
            rays->GetAnimation()->SetTime(0.0f, true);
            rays->GetAnimation()->Stop();
        }
        rays->SetParent(m_keys);
    }
    auto *count = new CValueDisplay(keys, m_font, m_pointers, 0, CValueDisplay::kIconLeft, eValueDisplayType_ClanKeys,
                                    "", "", false);
    count->SetParent(m_keys);
    m_keys->AttachTarget(count);
    m_keys->AddTransition(eTransitionChannel_Scale, eTransition_QuadOut, nullptr, false, 1.5f, 1.5f, 0.5f);
    m_keys->AddTransition(eTransitionChannel_Scale, eTransition_BounceOut, nullptr, false, 1.0f, 1.0f, 0.5f);
}

void CPlayerCard::HideKeys()
{
    if (m_keys == nullptr)
        return;
    // The children, rays and count, are deleted ahead of their parent. Clearing the pointer makes
    // a second call do nothing.
    m_keys->DeleteChildren();
    delete m_keys;
    m_keys = nullptr;
}

void CPlayerCard::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // Must stay above the return below, which is taken whenever no stamp is running.
    ProcessSkipping();
    if (m_tickTimer < 0.0f)
        return;
    m_tickTimer = std::max(0.0f, m_tickTimer - dt);
    // Stays at 1 until the last quarter second and then falls to 0, so the tick shrinks from scale
    // 10 to 1 while it fades in. With 0.125 s left, t is 0.5, the scale 5.5 and the alpha 0.5.
    const float t = std::clamp(m_tickTimer * 4.0f, 0.0f, 1.0f);
    m_tick->SetScale(1.0f + 9.0f * t, 1.0f + 9.0f * t);
    m_tick->SetAlphaF(1.0f - t, CSprite::kAllCorners);
    if (m_tickTimer <= 0.0f)
    {
        m_tick->SetScale(1.0f, 1.0f);
        m_tick->SetAlphaF(1.0f, CSprite::kAllCorners);
        // A timer left at zero would pass the test at the top and repeat this last step on every
        // frame.
        m_tickTimer = -1.0f;
    }
}
