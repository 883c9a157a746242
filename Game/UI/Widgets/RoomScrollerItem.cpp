/*
 * Builds a two-sided room card from layouts and sprites and keeps its buttons in step with the
 * side shown, the lock and expiry. LoadCard makes the tree and stores pointers to its parts in the
 * fields; the other methods test those pointers for null, so they may run before a card exists.
 * FlipCard starts a turn and records the new side in m_frontShowing, from which UpdateButtons
 * derives the button states. SetExpired and SetUnlocked write to the buttons directly.
 */
#include "Game/UI/Widgets/RoomScrollerItem.h"

#include "Game/UI/Widgets/FlipCard.h"
#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"

namespace
{
constexpr const char *kCardFolder = "Assets/JSON/UILayout/Championship/";
constexpr const char *kCardSheet = "championship";
constexpr const char *kCardFont = "verodizu_24_black_stroke";
constexpr float kButtonY = 28.0f;
constexpr float kButtonScale = 0.9f;
constexpr float kButtonGap = 5.0f;
constexpr float kInfoInset = 25.0f;
// The info and close icons answer touches around them too.
constexpr float kIconHitScale = 1.5f;
constexpr float kInfoY = -44.0f;
constexpr float kPlayersY = 67.0f;
constexpr float kBannerY = -3.0f;
constexpr float kCloseY = -130.0f;

// Challenge wins over club: with both flags set the card turns with the challenge layouts, while
// LoadCard still picks icons and timer banner by the club flag.
const char *TurnKind(const SRoomCardLook &look)
{
    return look.challenge ? "challenge_club_room" : look.club ? "club_room" : "level_card";
}
} // namespace

CRoomScrollerItem::CRoomScrollerItem(const std::string &roomName, std::int32_t roomIndex)
    : m_roomName(roomName), m_roomIndex(roomIndex)
{
}

CRoomScrollerItem::~CRoomScrollerItem() = default;

void CRoomScrollerItem::Render(bool withChildren)
{
    UpdateWorldMatrix(false);
    if (m_visible)
        CBaseScrollerItem::Render(withChildren);
}

void CRoomScrollerItem::Process(const float &dt) { (void)dt; }

CFlipCard *CRoomScrollerItem::LoadCard(CTextureManager *textures, CFontManager *fonts, CInput *input,
                                       const SRoomCardLook &look)
{
    if (m_card != nullptr || textures == nullptr)
        return m_card;
    const std::string kind = TurnKind(look);
    SCompoundSprite *backToFront = textures->LoadCompound(kCardFolder, kind + "_back_to_front.json", true);
    SCompoundSprite *frontToBack = textures->LoadCompound(kCardFolder, kind + "_front_to_back.json", true);
    // Both turns are checked before the first object is made, so a failure leaves the fields
    // untouched and a later call can try again.
    if (backToFront == nullptr || frontToBack == nullptr)
        return nullptr;
    const bool watchAd = look.watchAd;
    const auto sprite = [textures](const std::string &name) { return textures->GetSpriteInfoPtr(kCardSheet, name); };
    const auto text = [fonts](float y) {
        return new CTextObject(CVec2(0.0f, y), fonts != nullptr ? fonts->GetFont(kCardFont) : nullptr, "");
    };
    // A club room's golden button stays golden when disabled; a room not enabled shows its greyed face.
    const std::string face = look.club && !watchAd ? "golden_unlock_button_large"
                             : watchAd            ? "unlock_button_square"
                                                  : "unlock_button_large";
    const std::string plain = watchAd ? "unlock_button_square" : "unlock_button_large";
    // For a club room without a watch-ad entry that is not enabled, normal and disabled are both
    // "unlock_button_large_greyed", while the pressed sprite stays
    // "golden_unlock_button_large_pressed".
    const std::string normal = look.enabled ? face : plain + "_greyed";
    const std::string disabled = look.club && !watchAd ? normal : plain + "_greyed";
    const auto button = [&](const std::string &name) {
        auto *made = new CSpriteChangeButton(input, name, sprite(normal), sprite(face + "_pressed"),
                                             sprite(disabled), "TAP", false, 0.0f, kButtonY);
        made->SetScale(kButtonScale, kButtonScale);
        return made;
    };

    auto *front = new CBasePositionableObject();
    m_cardRoot = front;
    m_entryButton = button("Room" + m_roomName);
    front->AddChild(m_entryButton);
    if (watchAd)
    {
        m_secondButton = button("Room" + m_roomName + "_WATCHAD");
        front->AddChild(m_secondButton);
        // Replaces the centred position set by the lambda. A half width of 50 gives 50 * 0.9 + 5 =
        // 50, so the buttons go to x = -50 and x = 50.
        const float offset = m_secondButton->GetHalfWidth() * kButtonScale + kButtonGap;
        m_entryButton->SetPosition(-offset, kButtonY);
        m_secondButton->SetPosition(offset, kButtonY);
    }
    SSpriteInfo *cardFace = sprite("room_card_front");
    // The face sprite only serves as a measure here. A width of 300 puts both icons at x = 150 -
    // 25 = 125; without the sprite they land at -25.
    const float halfCard = cardFace != nullptr ? cardFace->width * 0.5f : 0.0f;
    const std::string info = look.club ? "gold_info_icon" : "blue_info_icon";
    m_thirdButton = new CSpriteChangeButton(input, "Help" + m_roomName, sprite(info), sprite(info),
                                            sprite("grey_info_icon"), "TAP", false, halfCard - kInfoInset, kInfoY);
    m_thirdButton->ScaleHitArea(kIconHitScale, kIconHitScale);
    front->AddChild(m_thirdButton);
    m_playersText = text(kPlayersY);
    front->AddChild(m_playersText);
    const char *bannerLayout = look.club ? "timer_banner_club.json" : "timer_banner.json";
    auto *banner = new CCompoundSprite(CVec2(0.0f, kBannerY), textures->LoadCompound(kCardFolder, bannerLayout, true),
                                       nullptr);
    // The status text hangs under this banner and is hidden with it; SetExpired shows the banner
    // through the text's parent.
    banner->SetShown(false);
    front->AddChild(banner);
    m_statusText = text(0.0f);
    banner->AddChild(m_statusText);

    auto *back = new CBasePositionableObject();
    m_backRoot = back;
    m_rulesText = text(0.0f);
    back->AddChild(m_rulesText);
    const std::string close = look.club ? "gold_close_icon" : "blue_close_icon";
    m_closeButton = new CSpriteChangeButton(input, "Help" + m_roomName + "_Close", sprite(close), sprite(close),
                                            sprite("grey_info_icon"), "TAP", false, halfCard - kInfoInset, kCloseY);
    m_closeButton->ScaleHitArea(kIconHitScale, kIconHitScale);
    m_closeButton->SetDisabled(true);
    back->AddChild(m_closeButton);

    // pairs[from][to] is an index into the list of turns below: going from side 0 to side 1 plays
    // entry 1, front to back, and the return plays entry 0. The order of both lists must match
    // these numbers.
    CFlipCard::tPairs pairs;
    pairs[0][1] = 1;
    pairs[1][0] = 0;
    m_card = new CFlipCard({new CCompoundSprite(CVec2(), backToFront, nullptr),
                            new CCompoundSprite(CVec2(), frontToBack, nullptr)},
                           {front, back}, pairs);
    AddChild(m_card);
    return m_card;
}

void CRoomScrollerItem::FlipCard(bool adAvailable)
{
    if (m_card == nullptr || m_card->IsFlipping())
        return;
    // Side 0 is the front. m_frontShowing changes when the turn starts, not when it ends, so the
    // buttons of the side being left go off at once.
    const std::uint32_t side = m_card->GetCurrent() == 0 ? 1 : 0;
    m_card->FlipTo(side);
    m_frontShowing = side == 0;
    UpdateButtons(false, adAvailable, true);
}

// Writes one absolute alpha everywhere, so differing values set earlier in the subtree are lost.
// An object that is neither sprite nor text is left as it is, but its children are still visited.
void CRoomScrollerItem::SetAlphaRecursive(CBasePositionableObject *object, float alpha)
{
    if (object == nullptr)
        return;
    if (auto *sprite = dynamic_cast<CSprite *>(object))
        sprite->SetAlphaF(alpha, CSprite::kAllCorners);
    else if (auto *text = dynamic_cast<CTextObject *>(object))
        text->SetAlpha(alpha);
    for (CBasePositionableObject &child : object->GetChildren())
        SetAlphaRecursive(&child, alpha);
}

void CRoomScrollerItem::SetExpired(bool expired, CTextureManager *textures)
{
    // Clearing restores only the opacity of the front; button states, texts and the banner stay as
    // they are.
    if (!expired)
    {
        SetAlphaRecursive(m_cardRoot, 1.0f);
        return;
    }
    if (m_card != nullptr && textures != nullptr)
        m_card->SetAnimationCompound(0, textures->LoadCompound(kCardFolder, "level_card_front_to_back_greyed.json", true));
    for (CSpriteChangeButton *button : {m_entryButton, m_secondButton, m_thirdButton, m_closeButton})
    {
        if (button != nullptr)
            button->SetDisabled(true);
    }
    if (m_playersText != nullptr)
        m_playersText->SetText("Active Players:\n0");
    if (m_statusText != nullptr)
    {
        m_statusText->SetText("EXPIRED");
        if (m_statusText->GetParent() != nullptr)
            m_statusText->GetParent()->SetShown(true);
    }
    // The fade runs over the whole front, buttons included, so the entry buttons are made opaque
    // after it; in the other order the fade would override them.
    SetAlphaRecursive(m_cardRoot, 0.5f);
    for (CSpriteChangeButton *button : {m_entryButton, m_secondButton})
    {
        if (button != nullptr)
            button->SetAlphaF(1.0f, CSprite::kAllCorners);
    }
}

void CRoomScrollerItem::SetUnlocked(bool unlocked)
{
    // While this is false, UpdateButtons leaves the entry button alone, so a flip cannot enable a
    // locked room.
    m_unlocked = unlocked;
    if (m_entryButton != nullptr)
        m_entryButton->SetDisabled(!unlocked);
    if (unlocked && m_lockText != nullptr)
        m_lockText->SetText("");
}

// A button is touched only when its state differs, so updateSprites does nothing for one already
// in the wanted state. With the back showing and disable false, off is true for the front's
// buttons and closeOff is false.
void CRoomScrollerItem::UpdateButtons(bool disable, bool adAvailable, bool updateSprites)
{
    // An expired card stays disabled whatever the deck asks.
    const bool off = (m_frontShowing ? disable : true) || m_expired;
    if (m_entryButton != nullptr && m_unlocked && m_entryButton->IsDisabled() != off)
        m_entryButton->SetDisabled(off, updateSprites);
    const bool secondOff = off || !adAvailable;
    if (m_secondButton != nullptr && m_secondButton->IsDisabled() != secondOff)
        m_secondButton->SetDisabled(secondOff, updateSprites);
    if (m_thirdButton != nullptr && m_thirdButton->IsDisabled() != off)
        m_thirdButton->SetDisabled(off, updateSprites);
    // The back's close button works while the back shows.
    const bool closeOff = (m_frontShowing ? true : disable) || m_expired;
    if (m_closeButton != nullptr && m_closeButton->IsDisabled() != closeOff)
        m_closeButton->SetDisabled(closeOff, updateSprites);
}
