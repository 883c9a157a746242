/*
 * Shows the first queued gift in a popup with its title, its message, one picture and an ACCEPT
 * button, and hands the gift out when the popup is answered. Init walks a fixed list of kinds and
 * shows the first that can be drawn, so a gift holding several kinds is pictured by one of them
 * but granted whole. The button and the back key both end in Accept, which calls AcceptGift at
 * most once per screen. With an empty queue, or when the first kind to settle is a tournament
 * reset, the screen closes without waiting for an answer.
 */
#include "Game/UI/Screens/Menu/Account/GiftScreen.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/Definitions/Factories/GuildSymbolComponentDataList.h"
#include "Game/Definitions/Factories/ProfileSkinDataList.h"
#include "Game/Definitions/Factories/ProjectileSkinDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/Match/Managers/GiftData.h"
#include "Game/Profile/Badges/Badges.h"
#include "Game/Profile/LadderSettings.h"
#include "Game/Profile/PlayerProfileV1.h"
#include "Game/UI/Widgets/BadgeDisplay.h"
#include "Game/UI/Widgets/BattleCards/BattleCardDisplayItem.h"
#include "Game/UI/Widgets/Decals/DecalList.h"
#include "Game/UI/Widgets/Decals/Decals.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Input/Input.h"
#include "Loc/Loc.h"
#include "Platform/Shared/DebugStream.h"

#include <boost/shared_ptr.hpp>

#include <cstdio>

namespace
{
constexpr const char *kGiftTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kGiftBodyFont = "verodizu_24";
constexpr const char *kGiftBadgeFont = "verodizu_20";
constexpr const char *kGiftFrameFolder = "Assets/JSON/UILayout/";
constexpr const char *kGiftFrameFile = "gifting_popup.json";
constexpr const char *kGiftStoreFolder = "Assets/JSON/UILayout/Store/";
constexpr const char *kGiftLobbyFolder = "Assets/JSON/UILayout/Lobby Screen/";
constexpr const char *kGiftProfilesFolder = "Assets/JSON/UILayout/Lobby Screen/Profiles/";
constexpr const char *kGiftOpenFolder = "Assets/JSON/UILayout/QX Open/";
constexpr const char *kGiftButtonSheet = "lobby_screen";
constexpr const char *kGiftBadgeKind = "Badge";
constexpr float kGiftIconY = -30.0f;
constexpr float kGiftIconTextY = 48.0f;
constexpr float kGiftIconTextWrap = 270.0f;
constexpr float kGiftObjectTextY = 45.0f;
constexpr float kGiftObjectTextWrap = 250.0f;
constexpr float kGiftCardScale = 0.75f;

// A kind shown with a plain icon compound.
struct SIconKind
{
    // The key as it stands in the gift; FindIconKind compares it letter for letter.
    const char *kind;
    const char *compound;
    const char *folder;
};

// Kinds listed here need no branch of their own in MakeIllustration, only a picture and a line
// from GetKindText. Several kinds may share one picture, as Wins and WinsCard do, and the text
// then tells them apart. A kind must also stand in GetIllustratedKinds, or Init never asks for it.
constexpr SIconKind kGiftIconKinds[] = {
    {"Medallions", "free_medallions_icon.json", kGiftStoreFolder},
    {"LossRemoval", "remove_losses.json", kGiftFrameFolder},
    {"Energy", "free_energy_icon.json", kGiftStoreFolder},
    {"VornCore", "gift_vorncore.json", kGiftStoreFolder},
    {"Wins", "gift_win.json", kGiftStoreFolder},
    {"Losses", "gift_loss.json", kGiftStoreFolder},
    {"RemoveAds", "remove_adverts_icon.json", kGiftStoreFolder},
    {"ClubAccess", "gift_clubentry.json", kGiftStoreFolder},
    {"ClubDailyAccess", "gift_clubentry.json", kGiftStoreFolder},
    {"DeckSlot", "gift_deckslot.json", kGiftStoreFolder},
    {"ChatAccess", "gift_clan_chat.json", kGiftStoreFolder},
    {"Prestige", "prestige_icon.json", kGiftStoreFolder},
    {"WinsCard", "gift_win.json", kGiftStoreFolder},
    {"LossesCard", "gift_loss.json", kGiftStoreFolder},
    {"LossRemovalCard", "remove_losses.json", kGiftFrameFolder},
    {"VORNSpin", "gift_spinner.json", kGiftStoreFolder},
    {"VORNSpinReset", "gift_spinner.json", kGiftStoreFolder},
    {"ChatPack", "gift_chat_pack.json", kGiftStoreFolder},
    {"Keys", "gift_keys.json", kGiftStoreFolder},
    {"OpenTokens", "qx_open_icon.json", kGiftOpenFolder},
    {"DavoZovere", "shop_davo_zovere.json", kGiftStoreFolder},
    {"PowerXP_Track", "xp_icon_lobby.json", kGiftLobbyFolder},
    {"PowerXP_Tower", "xp_icon_lobby.json", kGiftLobbyFolder},
    {"PowerXP_Zorb", "xp_icon_lobby.json", kGiftLobbyFolder},
    {"PowerXP_Sabotage", "xp_icon_lobby.json", kGiftLobbyFolder},
    {"PowerXP_Economy", "xp_icon_lobby.json", kGiftLobbyFolder},
    {"PowerXP_Universal", "xp_icon_lobby.json", kGiftLobbyFolder},
    {"PowerXP_Multiplier", "xp_icon_lobby.json", kGiftLobbyFolder},
    {"WarchestMult", "gift_hero_bonus.json", kGiftStoreFolder},
};

// Returns null for kinds without a plain icon, such as Card or TowerSkin, which MakeIllustration
// then builds itself.
const SIconKind *FindIconKind(const std::string &kind)
{
    for (const SIconKind &icon : kGiftIconKinds)
        if (kind == icon.kind)
            return &icon;
    return nullptr;
}

const char *GiftPlural(bool many, const char *one, const char *more) { return many ? more : one; }

// The pattern must hold one %i, followed by one %s exactly when a word is passed. The value is
// narrowed to int to match %i, and text beyond the buffer is cut off, not overrun.
std::string GiftFormat(const char *pattern, long long value, const char *word = nullptr)
{
    char text[160];
    if (word != nullptr)
        std::snprintf(text, sizeof(text), pattern, static_cast<int>(value), word);
    else
        std::snprintf(text, sizeof(text), pattern, static_cast<int>(value));
    return text;
}

// Separate from GiftFormat because 64-bit amounts need %llu; sent through %i they would be
// misread.
std::string GiftFormatAmount(const char *pattern, std::uint64_t value)
{
    char text[160];
    std::snprintf(text, sizeof(text), pattern, static_cast<unsigned long long>(value));
    return text;
}

// A badge is spread over several keys and has no single "Badge" key in the gift, so Init asks here
// instead of calling IsSet. One absent key is enough to pass the badge over.
bool HasBadgeFields(const SGiftData &gift)
{
    for (const char *key : {"BadgeType", "BadgeID", "BadgeNUM", "BadgeRank", "BadgeScore"})
        if (!gift.IsSet(key))
            return false;
    return true;
}
} // namespace

// The flag marks the screen as one that blocks input.
CGiftScreen::CGiftScreen(CGameSystemPointers *bundle) : CPopupScreenBase(kName, bundle) { AddFlags(eFlag_BlocksInput); }

CGiftScreen::~CGiftScreen()
{
    // Covers a screen destroyed without Uninit. After Uninit the pointer is null, so the button is
    // not removed twice.
    if (m_button != nullptr)
        RemoveButton(m_button);
}

// The order is the priority: Init takes the first kind that the gift holds and that can be drawn.
// A gift with both Energy and Wins shows the energy, because Energy stands earlier. It decides
// only what is shown, as AcceptGift does not read this list.
const std::vector<std::string> &CGiftScreen::GetIllustratedKinds()
{
    static const std::vector<std::string> kinds = {
        "Medallions", "LossRemoval", "Energy", "VornCore", "Wins", "Losses", "RemoveAds", "ClubAccess",
        "ClubDailyAccess", "DeckSlot", "ChatAccess", "Prestige", "Card", kGiftBadgeKind, "WinsCard", "LossesCard",
        "LossRemovalCard", "VORNSpin", "VORNSpinReset", "ChatPack", "TowerSkin", "ProjectileSkin", "ZorbDecal",
        "ZorbDecalBundle", "Keys", "ClearActiveTournament", "ClearActiveOpenTournament", "OpenTokens", "DavoZovere",
        "PowerXP_Track", "PowerXP_Tower", "PowerXP_Zorb", "PowerXP_Sabotage", "PowerXP_Economy", "PowerXP_Universal",
        "PowerXP_Multiplier", "WarchestMult", "ProfileSkin", "GuildSymbol",
    };
    return kinds;
}

// Builds the line under the picture from the gift's own values. Badges, decals and the tournament
// resets get an empty string: the first two have their text written in MakeIllustration, and the
// resets show nothing.
std::string CGiftScreen::GetKindText(const std::string &kind, const SGiftData &gift)
{
    if (kind == "Medallions")
        return GiftFormat("You received %i medallions", gift.medallions);
    // The word follows the count, so 1 gives "1 loss removed" and 3 gives "3 losses removed".
    if (kind == "LossRemoval")
        return GiftFormat("%i %s removed", gift.lossRemoval, GiftPlural(gift.lossRemoval > 1, "loss", "losses"));
    if (kind == "Energy")
        return GiftFormat("You received %i energy", gift.energy);
    if (kind == "VornCore")
        return GiftFormat("You received %i Battle Score", gift.battleScore);
    if (kind == "Wins")
        return GiftFormat("You received %i %s", gift.wins, GiftPlural(gift.wins > 1, "win", "wins"));
    if (kind == "Losses")
        return GiftFormat("You received %i %s", gift.losses, GiftPlural(gift.losses > 1, "loss", "losses"));
    if (kind == "RemoveAds")
        return "Ads have been removed";
    if (kind == "ClubAccess")
        return "Club Access granted";
    if (kind == "ClubDailyAccess")
        return GiftFormat("You received %i club room %s", gift.clubDailyAccess,
                      GiftPlural(gift.clubDailyAccess > 1, "entry", "entries"));
    if (kind == "DeckSlot")
        return GiftFormat("You received %i deck %s", gift.deckSlot, GiftPlural(gift.deckSlot > 1, "slot", "slots"));
    if (kind == "ChatAccess")
        return gift.chatAccess < 1 ? "Clan chat access revoked" : "Clan chat access granted";
    if (kind == "Prestige")
        return GiftFormat("You received %i prestige", gift.prestige);
    if (kind == "Card")
        return "You received a card";
    if (kind == "WinsCard")
        return GiftFormat("You received %i %s", gift.winsCard, GiftPlural(gift.winsCard > 1, "card vorn win", "card vorn wins"));
    if (kind == "LossesCard")
        return GiftFormat("You received %i %s", gift.lossesCard,
                      GiftPlural(gift.lossesCard > 1, "card vorn loss", "card vorn losses"));
    if (kind == "LossRemovalCard")
        return GiftFormat("%i %s removed", gift.lossRemovalCard,
                      GiftPlural(gift.lossRemovalCard > 1, "card vorn loss", "card vorn losses"));
    // Here the singular is tied to exactly 1, unlike the other counts, which turn plural above 1.
    if (kind == "VORNSpin")
        return GiftFormat("You received %i Spin %s!", gift.vornSpin, gift.vornSpin == 1 ? "token" : "tokens");
    if (kind == "VORNSpinReset")
        return "Your VORN Spin timer\nhas been reset";
    if (kind == "ChatPack")
        return "You received a Chat Pack";
    if (kind == "TowerSkin" || kind == "ProjectileSkin")
        return "You received a Skin";
    if (kind == "Keys")
        return GiftFormat("You received %i Keys", gift.keysReward);
    if (kind == "OpenTokens")
        return GiftFormatAmount("You received %llu Entry Tokens!", gift.openTokens);
    if (kind == "DavoZovere")
        return GiftFormatAmount("You received %llu Davo Zoveres!", gift.davoZovere);
    struct SPowerText
    {
        const char *kind;
        const char *pattern;
        std::uint64_t amount;
    };
    // Full sentences are kept per kind, each with one %llu, so the loop only has to find the kind
    // and fill in the number.
    const SPowerText powers[] = {
        {"PowerXP_Track", "You received %llu Track Power XP", gift.powerXPTrack},
        {"PowerXP_Tower", "You received %llu Tower Power XP", gift.powerXPTower},
        {"PowerXP_Zorb", "You received %llu Zorb Power XP", gift.powerXPZorb},
        {"PowerXP_Sabotage", "You received %llu Sabotage Power XP", gift.powerXPSabotage},
        {"PowerXP_Economy", "You received %llu Economy Power XP", gift.powerXPEconomy},
        {"PowerXP_Universal", "You received %llu Universal Power XP", gift.powerXPUniversal},
    };
    for (const SPowerText &power : powers)
        if (kind == power.kind)
            return GiftFormatAmount(power.pattern, power.amount);
    if (kind == "PowerXP_Multiplier")
    {
        char text[160];
        // The multiplier is cut to a whole number for display: 5 wins at 2.0 read "You received a
        // 5 win 2x Power XP Multiplier".
        std::snprintf(text, sizeof(text), "You received a %i win %ix Power XP Multiplier", gift.powerXPMultiplierWins,
                      static_cast<int>(gift.powerXPMultiplierValue));
        return text;
    }
    if (kind == "WarchestMult")
    {
        char text[160];
        // One decimal is kept here, so 1.5 reads "You received x1.5 Hero Bonus!".
        std::snprintf(text, sizeof(text), "You received x%.1f Hero Bonus!", static_cast<double>(gift.warchestMult));
        return text;
    }
    if (kind == "ProfileSkin")
        return "You received a Profile Skin";
    if (kind == "GuildSymbol")
        return "You received a Clan Symbol Piece";
    return std::string();
}

// Picks the display type by which of the card's three sections are filled. A card with only the
// second section gives 2; one with two or three sections, or with none, has no single type and
// gives 0.
std::int32_t CGiftScreen::GetCardDisplayType(const SBattleCardInfo &card)
{
    const bool tower = card.sections[0] != nullptr;
    const bool zorb = card.sections[1] != nullptr;
    const bool power = card.sections[2] != nullptr;
    if (tower && !zorb && !power)
        return 1;
    if (!tower && zorb && !power)
        return 2;
    if (!tower && !zorb && power)
        return 3;
    return 0;
}

void CGiftScreen::Init(IScreenData *data)
{
    // Runs before anything else because the rest of this method adds to the content root and
    // registers assets.
    CPopupScreenBase::Init(data);
    for (const char *font : {kGiftTitleFont, kGiftBodyFont})
        StartUsingAsset(CAssetBag::eAssetType_Font, font);
    // The button sheet is included because the sprites for ACCEPT are looked up in it further
    // down.
    for (const char *sheet : {"gift_sheet", "shop_currency", "clans_sheet", "basic_avatars", kGiftButtonSheet})
        StartUsingAsset(CAssetBag::eAssetType_Texture, sheet);

    CPlayerProfileV1 *profile = m_pSystemPointers != nullptr ? m_pSystemPointers->m_pProfile : nullptr;
    if (profile == nullptr || profile->GetPendingGifts().empty())
    {
        // Nothing to show: the screen goes in its first frame.
        m_closeAtOnce = true;
        MarkForClose(this);
        return;
    }
    // A copy, so the screen does not depend on the queue entry, which Accept erases, in one case
    // while this method is still running.
    const SGiftData gift = profile->GetPendingGifts().front();

    CCompoundSprite *frame = AccountPopupParts::AddCompound(m_pTextureManager, *m_contentRoot, kGiftFrameFolder, kGiftFrameFile);
    // Half the frame's height, since positions are measured from its centre. For a frame 300 high,
    // h is 150: the button sits at 125, near the bottom edge, and the title at -140, near the top.
    const float h = frame->GetScaledHeight() * 0.5f;
    // Gives null without a texture manager, so the lookup itself needs no check at the places that
    // use it.
    auto sprite = [this](const char *name) {
        return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kGiftButtonSheet, name) : nullptr;
    };
    m_button = new CSpriteChangeButton(m_pInput, kButtonName, sprite("unlock_button_small"),
                                       sprite("unlock_button_small_pressed"), nullptr, PopupParts::kClickSound, false,
                                       0.0f, h - 25.0f);
    // Routes clicks to this screen's ButtonPressed. The button also has to be a child of the
    // content root to be drawn and be known to AddButton to get input.
    m_button->AddDelegate({0xF, eButtonEvent_Clicked, this});
    m_contentRoot->AddChild(m_button);
    AddButton(m_button);
    AccountPopupParts::AddText(m_pFontManager, *m_button, kGiftTitleFont, "ACCEPT", SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, 0.0f, -7.0f);

    CTextObject *title = AccountPopupParts::AddText(m_pFontManager, *m_contentRoot, kGiftTitleFont, gift.title,
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, 0.0f, 10.0f - h);
    RegisterText(kTitleTextName, title);
    CTextObject *message = AccountPopupParts::AddText(m_pFontManager, *m_contentRoot, kGiftBodyFont, gift.msg,
                                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 26.0f);
    // Long messages wrap at 85 percent of the frame's width, which leaves a margin on both sides:
    // a frame 400 wide wraps at 340.
    message->SetWrapWidth(true, frame->GetScaledWidth() * 0.85f);
    RegisterText(kMessageTextName, message);

    // The first kind that resolves is shown; one that does not is passed over, never dropped with the gift.
    for (const std::string &kind : GetIllustratedKinds())
    {
        // Badge is the one kind tested through several keys; the others are looked up under their
        // own name.
        const bool present = kind == kGiftBadgeKind ? HasBadgeFields(gift) : gift.IsSet(kind);
        if (!present)
            continue;
        // A tournament reset has nothing to picture, so it is granted on the spot and the popup
        // closes. This is reached only if no earlier kind in the list could be shown; otherwise
        // the reset waits for ACCEPT with the rest of the gift.
        if (kind == "ClearActiveTournament" || kind == "ClearActiveOpenTournament")
        {
            m_illustratedKind = kind;
            m_closeAtOnce = true;
            Accept();
            MarkForClose(this);
            return;
        }
        std::string text;
        // A null result means that this kind cannot be drawn, and the search goes on. If none can,
        // the popup still stands with title, message and button, and the gift can be accepted.
        CBasePositionableObject *illustration = MakeIllustration(kind, gift, text);
        if (illustration == nullptr)
        {
            QX_PRINT("The gift's %s cannot be shown; the next kind is tried", kind.c_str());
            continue;
        }
        m_illustratedKind = kind;
        // The content root takes the picture over, and the loop ends so that one picture is shown.
        m_contentRoot->AddChild(illustration);
        break;
    }
}

// Returns a new object that the caller has to attach, or null when the kind's data cannot be
// resolved. The system pointers and the profile are used unchecked here, because Init leaves early
// without them.
CBasePositionableObject *CGiftScreen::MakeIllustration(const std::string &kind, const SGiftData &gift, std::string &text)
{
    CGameSystemPointers *pointers = m_pSystemPointers;
    CPlayerProfileV1 *profile = pointers->m_pProfile;
    text = GetKindText(kind, gift);
    // Prestige, Keys and ChatPack also stand in the icon table, so their extra conditions must
    // come before that lookup, or the icon would be returned regardless. Prestige needs a running
    // season, as its grant does.
    if (kind == "Prestige" && !NLadder::GetActiveSeason().found)
        return nullptr;
    // Keys count for a guild, so they are not pictured for a player who has none.
    if (kind == "Keys" && profile->GetGuildID().empty())
        return nullptr;
    if (kind == "ChatPack" &&
        (pointers->m_pCannedChatList == nullptr || pointers->m_pCannedChatList->GetInfo(gift.chatPack, false) == nullptr))
        return nullptr;
    if (const SIconKind *icon = FindIconKind(kind))
        return MakeGiftIconDisplay(icon->compound, icon->folder, text);

    if (kind == "Card")
    {
        const SBattleCardInfo *card =
            pointers->m_pBattleCardList != nullptr && !gift.card.empty() ? pointers->m_pBattleCardList->GetInfo(gift.card, false)
                                                                          : nullptr;
        if (card == nullptr)
            return nullptr;
        // The display type comes from the sections the card has, so a card with only a tower
        // section is drawn as type 1.
        auto *item = new CBattleCardDisplayItem(pointers, card, static_cast<eBattleCardDisplayType>(GetCardDisplayType(*card)),
                                                static_cast<eBattleCardDisplaySize>(0), false, false);
        // The card widget has asset needs of its own, which are added to this screen's bag so that
        // they are held along with the screen's own.
        if (const std::shared_ptr<CAssetBag> &assets = GetAssetBag())
            CBattleCardDisplayItem::AddAssets(*assets);
        item->SetScale(kGiftCardScale, kGiftCardScale);
        return MakeGiftObjectDisplay(item, text);
    }
    if (kind == kGiftBadgeKind)
    {
        // Filled in on a copy and with the same call as the grant, so a badge that FillFromAward
        // turns down is not pictured either.
        SBadgeWinData badge = gift.badge;
        if (badge.count == 0 || !NBadges::FillFromAward(badge, profile->m_levels.LeaderboardCountryCode, pointers))
            return nullptr;
        // Requested only once a badge is really to be drawn, which spares the other gifts this
        // font and these sheets.
        StartUsingAsset(CAssetBag::eAssetType_Font, kGiftBadgeFont);
        StartUsingAsset(CAssetBag::eAssetType_Texture, NBadges::GetBadgeSheetName(BADGE_DISPLAY_LARGE));
        StartUsingAsset(CAssetBag::eAssetType_Texture, "championship_flags");
        const boost::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kGiftBadgeFont) : nullptr;
        CBasePositionableObject *display = NBadges::GetBadgeDisplayObj(
            badge, pointers, font, 3, static_cast<std::uint64_t>(badge.count), profile->m_levels.LeaderboardCountryCode,
            false);
        if (display == nullptr)
        {
            QX_PRINT("Badge Display is NULL");
            return nullptr;
        }
        const long long count = badge.count;
        // The badge's display name; its id when the texts lack one.
        std::string name = pointers->m_pLoc != nullptr
                               ? pointers->m_pLoc->GetText(NBadges::GetBadgeLocKey(badge.id, "DISPLAYNAME"))
                               : std::string();
        if (name.empty())
            name = badge.id;
        char line[200];
        // Counts from 1 up read "You got 2 X badges". A negative count is a removal and keeps its
        // sign without "You got": -1 gives "-1 X badge" and -2 gives "-2 X badges".
        if (count >= 1)
            std::snprintf(line, sizeof(line), "You got %i %s %s", static_cast<int>(count), name.c_str(),
                          count > 1 ? "badges" : "badge");
        else
            std::snprintf(line, sizeof(line), "%i %s %s", static_cast<int>(count), name.c_str(),
                          count < -1 ? "badges" : "badge");
        text = line;
        return MakeGiftObjectDisplay(display, text);
    }
    if (kind == "TowerSkin" || kind == "ProjectileSkin")
    {
        // Both skin kinds use the same list type, so one branch serves them; only the list and the
        // name differ.
        CProjectileSkinDataList *list = kind == "TowerSkin" ? pointers->m_pTowerSkinList : pointers->m_pProjectileSkinList;
        const std::string &name = kind == "TowerSkin" ? gift.towerSkin : gift.projectileSkin;
        const SProjectileSkinInfo *skin = list != nullptr && !name.empty() ? list->GetInfo(name, false) : nullptr;
        // A skin can be known and still have no icon. It then counts as not drawable, so the next
        // kind gets its turn.
        if (skin == nullptr || skin->displayIcon.empty())
            return nullptr;
        return MakeGiftIconDisplay(skin->displayIcon, kGiftStoreFolder, text);
    }
    if (kind == "ProfileSkin")
    {
        // A missing list, an empty name and an unknown name all end as null, so the single check
        // below covers the three cases.
        const SProfileSkinInfo *skin = pointers->m_pProfileSkinList != nullptr && !gift.profileSkin.empty()
                                           ? pointers->m_pProfileSkinList->GetInfo(gift.profileSkin, false)
                                           : nullptr;
        if (skin == nullptr || skin->displayIcon.empty())
            return nullptr;
        return MakeGiftIconDisplay(skin->displayIcon, kGiftProfilesFolder, text);
    }
    if (kind == "ZorbDecal" || kind == "ZorbDecalBundle")
    {
        std::vector<DecalList::SDecalEntry> entries;
        DecalList::Load(pointers->m_pFileIO, entries);
        const std::string &name = kind == "ZorbDecal" ? gift.zorbDecal : gift.zorbDecalBundle;
        // A bundle is looked up in the same list as a single decal, because both are entries
        // there.
        const DecalList::SDecalEntry *entry = DecalList::FindEntry(entries, name);
        if (entry == nullptr)
            return nullptr;
        // A single decal is drawn from its name, a bundle from the names its entry holds. No asset
        // bag is handed over in either case.
        CBasePositionableObject *display =
            kind == "ZorbDecal" ? Decal::CreateDisplay(name, boost::shared_ptr<CAssetBag>(), m_pTextureManager)
                                : Decal::CreateDisplay(DecalList::GetDecalNames(*entry), boost::shared_ptr<CAssetBag>(),
                                                       m_pTextureManager);
        if (display == nullptr)
            return nullptr;
        // Replaces the empty text from GetKindText with the entry's display name, which is known
        // only after the lookup.
        text = "You received " + entry->DisplayName;
        return MakeGiftObjectDisplay(display, text);
    }
    if (kind == "GuildSymbol")
    {
        const SGuildSymbolComponentInfo *part = nullptr;
        // The gift does not say which layer the symbol belongs to, so each layer's catalogue is
        // searched. The loop does not stop at a hit, so if two layers knew the name, the later one
        // would be used.
        for (std::int32_t layer = 0; layer < CGuildSymbolComponentDataList::kLayerCount; ++layer)
            if (CGuildSymbolComponentDataList *list = CGuildSymbolComponentDataList::GetLayerCatalogue(layer))
                if (const SGuildSymbolComponentInfo *found = gift.guildSymbol.empty() ? nullptr : list->GetInfo(gift.guildSymbol, false))
                    part = found;
        if (part == nullptr)
        {
            QX_PRINT("Could not find guild symbol %s", gift.guildSymbol.c_str());
            return nullptr;
        }
        // Knowing the part is not enough: its normal sprite must also be on the sheet, otherwise
        // the kind is passed over like an unknown one.
        SSpriteInfo *info = m_pTextureManager != nullptr
                                ? m_pTextureManager->GetSpriteInfoPtr("clans_sheet", part->spriteNames[SGuildSymbolComponentInfo::kSprite_Normal])
                                : nullptr;
        if (info == nullptr)
            return nullptr;
        return MakeGiftObjectDisplay(new CSprite(info), text);
    }
    return nullptr;
}

// Stacks an icon compound above its text in a container that the caller receives and must attach.
// The label is registered under the illustration name, so it can be found again and is released in
// Uninit.
CBasePositionableObject *CGiftScreen::MakeGiftIconDisplay(const std::string &compound, const std::string &folder,
                                                          const std::string &text)
{
    auto *container = new CBasePositionableObject();
    CCompoundSprite *icon = AccountPopupParts::AddCompound(m_pTextureManager, *container, folder, compound);
    icon->SetPosition(0.0f, kGiftIconY);
    // Holds the icon still; a compound without an animation is left as it is.
    if (CAnimationSystem *animation = icon->GetAnimation())
        animation->Pause(true);
    CTextObject *label = AccountPopupParts::AddText(m_pFontManager, *container, kGiftTitleFont, text, SPRITE_ALIGNMENT_CENTRE,
                                                    SPRITE_ALIGNMENT_CENTRE, 0.0f, kGiftIconTextY);
    label->SetWrapWidth(true, kGiftIconTextWrap);
    // The line count is meaningful only after the wrap width is set. Text on two or more lines
    // moves up by 3, from 48 to 45.
    if (label->GetLineCount() > 1)
        label->SetPosition(0.0f, kGiftIconTextY - 3.0f);
    RegisterText(kIllustrationTextName, label);
    return container;
}

// The counterpart of MakeGiftIconDisplay for objects that are already built, such as cards, badges
// and decals. The object becomes a child of the container, so the caller must hand on only the
// container.
CBasePositionableObject *CGiftScreen::MakeGiftObjectDisplay(CBasePositionableObject *object, const std::string &text)
{
    auto *container = new CBasePositionableObject();
    object->SetPosition(0.0f, kGiftIconY);
    container->AddChild(object);
    CTextObject *label = AccountPopupParts::AddText(m_pFontManager, *container, kGiftTitleFont, text, SPRITE_ALIGNMENT_CENTRE,
                                                    SPRITE_ALIGNMENT_CENTRE, 0.0f, kGiftObjectTextY);
    label->SetWrapWidth(true, kGiftObjectTextWrap);
    RegisterText(kIllustrationTextName, label);
    return container;
}

void CGiftScreen::Uninit()
{
    // The button is taken out of the input list before the pointer is cleared, and the destructor
    // relies on that null.
    if (m_button != nullptr)
        RemoveButton(m_button);
    m_button = nullptr;
    // Loops over a copy of the map, because UnregisterText changes the original and erasing
    // entries would invalidate the iterator. This comes before the base Uninit, while the texts
    // are still there.
    for (const auto &named : std::map<std::string, CTextObject *>(GetNamedTexts()))
        UnregisterText(named.first);
    CPopupScreenBase::Uninit();
}

void CGiftScreen::Process(const GameTime &time)
{
    // Asks again each frame, so the early exits of Init still lead to a close if the first request
    // did not last.
    if (m_closeAtOnce)
        MarkForClose(this);
    CPopupScreenBase::Process(time);
    if (m_contentRoot)
        m_contentRoot->ProcessAll(static_cast<float>(time.elapsed));
}

void CGiftScreen::HandleInput(const GameTime &)
{
    // Buttons answer only while the popup is fully open, not while it slides in or out.
    if (GetPopupState() == ePopup_Open)
        ProcessButtons(this);
}

// Back counts as accepting: there is no way to leave this popup and keep the gift for later.
// Returning true reports the key as handled, and this path does not check the popup state, so it
// relies on the guard in Accept.
bool CGiftScreen::HandleBackButton()
{
    SetPopupState(ePopup_Closing);
    Accept();
    return true;
}

// Does not ask which button was pressed, because ACCEPT is the only one this screen adds; a second
// button would need a check here.
void CGiftScreen::ButtonPressed(CBaseButton *button, SButtonCB &)
{
    if (button == nullptr)
        return;
    SetPopupState(ePopup_Closing);
    Accept();
    // Drops the touches still held, so the press that closed this popup does not carry on to what
    // lies beneath it.
    if (m_pInput != nullptr)
        m_pInput->ResetTouches();
}

void CGiftScreen::Accept()
{
    // One screen hands out one gift, however often it is pressed while it slides away.
    if (m_accepted)
        return;
    // Set before the call, so a second request arriving during the grant is already turned away.
    // AcceptGift takes whatever is first in the queue, so running it twice would hand out the next
    // gift without showing it.
    m_accepted = true;
    AcceptGift(m_pSystemPointers);
}
