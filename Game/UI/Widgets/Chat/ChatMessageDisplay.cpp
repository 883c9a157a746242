/*
 * Builds one chat bubble and keeps its parts in place as it grows. The constructor measures the
 * name, rank icon and time once and stores their widths, from which the room left on the header
 * line is worked out. Each size change runs through SetSize, which fits the body and outline and
 * then calls LayoutHolders. The content setters grow the bubble first and place the content
 * second, because placing reads the holder's size. Positions are relative to the bubble's centre,
 * with y growing downwards.
 */
#include "Game/UI/Widgets/Chat/ChatMessageDisplay.h"

#include "Game/Social/Guilds/ChatMessage.h"
#include "Game/Social/Guilds/GuildInfo.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/MathematicTypes/RGBA.h"
#include "Networking/QXAPI/Impl/QXMessages.h"
#include "Networking/QXAPI/QXSession.h"
#include "Platform/Shared/Assert.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace
{
constexpr float kBubbleHeight = 25.0f;
// A shared replay starts with its header line: the card given as bottom content then stands below the header
// and inside the bubble (from no height, the card reached over the header and past the bubble's bottom).
constexpr float kReplayHeight = CChatMessageDisplay::kHeaderHeight;
// Taken off the bubble's width for the bottom holder: 340 - 30 = 310, so content starts 15 in from
// the bubble's left edge and body text wrapped at 305 still fits.
constexpr float kBottomInset = 30.0f;
constexpr std::int32_t kLowestIconRank = 8;

struct STypeColour
{
    CChatMessage::eChatMessageType type;
    CRGBA colour;
};
// Members' messages and shared replays take the local or the other colour instead.
constexpr std::array<STypeColour, 6> kTypeColours {{
    {CChatMessage::ePositiveAnnounce, CRGBA(49, 148, 24, 255)},
    {CChatMessage::eNeutralAnnounce, CRGBA(126, 126, 126, 255)},
    {CChatMessage::eNegativeAnnounce, CRGBA(195, 55, 0, 255)},
    {CChatMessage::eBasicUnlock, CRGBA(242, 217, 2, 255)},
    {CChatMessage::eSpecialUnlock, CRGBA(245, 142, 0, 255)},
    {CChatMessage::eSystem, CRGBA(123, 158, 189, 255)},
}};
constexpr CRGBA kLocalColour(13, 131, 236, 255);
constexpr CRGBA kOtherColour(24, 116, 198, 255);
constexpr CRGBA kOutlineColour(0, 0, 0, 255);

// The replay test comes first, so a replay gets the header's height even if its value lies inside
// the range tested next. A type outside that range also starts at 15.
float StartingHeight(std::int32_t type)
{
    if (type == CChatMessage::eReplay)
        return kReplayHeight;
    if (type >= CChatMessage::eInvalid && type <= CChatMessage::eSystem)
        return kBubbleHeight;
    return CChatMessageDisplay::kHeaderHeight;
}

// The role icon's sprite, only for a rank of the permission table from member up.
std::string RankIconName(std::int32_t rank)
{
    if (rank < kLowestIconRank)
        return std::string();
    std::string role = NGuild::PermissionsToString(rank);
    // A rank without a role name gives an empty string, which the constructor takes as no icon.
    if (role == "UNKNOWN")
        return std::string();
    // The parameter is an unsigned char because tolower is undefined for negative char values. A
    // role "ABC" would end up as "clans_abc_icon".
    std::transform(role.begin(), role.end(), role.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "clans_" + role + "_icon";
}

// Hour and minute of the time in local time.
std::string ClockText(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    // localtime_r fills this local struct instead of a shared static one. If the time can't be
    // converted, a placeholder of the same shape is shown.
    std::tm local {};
    if (localtime_r(&time, &local) == nullptr)
        return "--:--";
    char text[16];
    // Both fields are padded to two digits, so five past nine reads "09:05".
    std::snprintf(text, sizeof(text), "%02i:%02i", local.tm_hour, local.tm_min);
    return text;
}
}

CChatMessageDisplay::CChatMessageDisplay(const CChatMessage &message, CTextureManager *textures, CFontManager *fonts)
    : m_fonts(fonts)
{
    const std::string &localUser = QXSession::Instance()->GetUserID().qxapiID;
    // An empty sender ID never counts as local, even if the local user's ID is empty too.
    const bool local = !message.sSenderID.empty() && message.sSenderID == localUser;
    const std::int32_t type = message.eType;
    if (type == CChatMessage::eInvalid)
        QXAssert(false, "Building chat message for NULL message type!");
    const float height = StartingHeight(type);

    // 2 larger than the body in both directions, which leaves a rim 1 wide on each side. SetSize
    // keeps the same difference.
    m_outline = new CColouredQuad(0.0f, 0.0f, kWidth + 2.0f, height + 2.0f);
    m_outline->SetColour(kOutlineColour, CColouredQuad::kAllCorners);
    m_outline->SetParent(this);
    m_body = new CColouredQuad(0.0f, 0.0f, kWidth, height);
    if (type == CChatMessage::eRegular || type == CChatMessage::eReplay)
        m_body->SetColour(local ? kLocalColour : kOtherColour, CColouredQuad::kAllCorners);
    // Regular messages and replays have no row here, so the colour chosen above stays. A type with
    // neither keeps the quad's own colour.
    for (const STypeColour &entry : kTypeColours)
    {
        if (entry.type == type)
            m_body->SetColour(entry.colour, CColouredQuad::kAllCorners);
    }
    m_body->SetParent(this);

    m_header = new CBasePositionableObject();
    m_header->SetSize(kWidth, kHeaderHeight);
    m_header->SetParent(this);

    const float headerLeft = -kWidth * 0.5f;
    if (type != CChatMessage::eSpecialUnlock && type != CChatMessage::eSystem && !message.sName.empty())
    {
        m_name = MakeText(message.sName, SPRITE_ALIGNMENT_LEFT, 0.0f);
        m_name->SetWrapWidth(true, kBodyWrapWidth);
        m_name->RefreshVertices();
        m_name->SetPosition(headerLeft + kMargin, 0.0f);
        m_name->SetParent(m_header);
        // The block width runs from the bubble's left edge to where inline content may start. With
        // a name 100 wide and an icon 16 wide it grows 105, 126 and, with the closing margin, 131.
        m_nameBlockWidth = m_name->GetWidth() + kMargin;
        const std::string icon = RankIconName(message.iRank);
        // Without the texture manager or the sprite the icon is left out and the block isn't
        // widened for it.
        if (!icon.empty() && textures != nullptr && textures->HasSprite(kSheet, icon))
        {
            auto *sprite = new CSprite(textures->GetSpriteInfoPtr(kSheet, icon));
            sprite->SetPosition(headerLeft + kMargin + m_name->GetWidth() + kMargin + sprite->GetWidth() * 0.5f, 0.0f);
            sprite->SetParent(m_header);
            m_rankIcon = sprite;
            m_nameBlockWidth += sprite->GetWidth() + kMargin;
        }
    }
    // Added even without a name, so a system message has a block of 5 and no time. Its inline
    // holder is then 340 - (5 + 0 + 5) = 330 wide and sits exactly in the middle.
    m_nameBlockWidth += kMargin;

    if (type != CChatMessage::eSystem)
    {
        m_time = MakeText(ClockText(message.iTimeSeconds), SPRITE_ALIGNMENT_RIGHT, 0.0f);
        m_time->RefreshVertices();
        m_time->SetPosition(-headerLeft - kMargin, 0.0f);
        m_time->SetParent(m_header);
        m_timeWidth = m_time->GetWidth();
    }

    m_inlineHolder = new CBasePositionableObject();
    m_inlineHolder->SetParent(this);
    m_bottomHolder = new CBasePositionableObject();
    m_bottomHolder->SetParent(this);
    // Comes last because it lays out the holders, which must exist and need both measured widths.
    SetSize(kWidth, height);
}

CChatMessageDisplay::~CChatMessageDisplay()
{
    DeleteChildren();
}

void CChatMessageDisplay::SetSize(float width, float height)
{
    // The base must take the new size first, as LayoutHolders reads it back through GetHeight and
    // GetHalfHeight.
    CBasePositionableObject::SetSize(width, height);
    if (m_body != nullptr)
        m_body->SetSize(width, height);
    if (m_outline != nullptr)
        m_outline->SetSize(width + 2.0f, height + 2.0f);
    LayoutHolders();
}

void CChatMessageDisplay::LayoutHolders()
{
    // Without bottom content the header stays on the bubble's middle line. With it the header
    // moves to the top edge: at height 65 its centre is at -32.5 + 7.5 = -25.
    if (m_header != nullptr && m_hasBottomContent)
        m_header->SetPosition(0.0f, -GetHalfHeight() + kHeaderHeight * 0.5f);
    const float headerY = m_header != nullptr ? m_header->GetPosition().y : 0.0f;
    if (m_bottomHolder != nullptr)
        m_bottomHolder->SetSize(GetWidth() - kBottomInset, GetHeight() - kHeaderHeight);
    if (m_inlineHolder != nullptr)
    {
        // With a block of 131 and a time 40 wide this is 340 - 176 = 164. The holder then spans
        // -39 to 125, and the time text begins at 125.
        const float width = kWidth - (m_nameBlockWidth + m_timeWidth + kMargin);
        m_inlineHolder->SetSize(width, GetHeight() - kHeaderHeight);
        m_inlineHolder->SetPosition(-kWidth * 0.5f + m_nameBlockWidth + width * 0.5f, headerY);
    }
}

// Reads both sizes, so the holder and the content must have theirs before the call. Left-aligned
// content 100 wide in a holder 310 wide is centred at -155 + 50 = -105.
void CChatMessageDisplay::PlaceInHolder(CBasePositionableObject *holder, CBasePositionableObject *content,
                                        bool centred)
{
    content->SetPosition(centred ? 0.0f : -holder->GetHalfWidth() + content->GetWidth() * 0.5f, 0.0f);
    content->SetParent(holder);
}

void CChatMessageDisplay::SetBottomContent(CBasePositionableObject *content)
{
    if (content == nullptr)
        return;
    // Set before SetSize, whose layout pass moves the header to the top only when this flag is on.
    m_hasBottomContent = true;
    SetSize(GetWidth(), GetHeight() + content->GetHeight());
    // This offset fits any height: the holder is 15 lower than the bubble, so moving it down by
    // 7.5 puts its bottom edge on the bubble's. Heights add up over calls, and earlier content
    // stays in the holder.
    m_bottomHolder->SetPosition(0.0f, kHeaderHeight * 0.5f);
    PlaceInHolder(m_bottomHolder, content, false);
}

void CChatMessageDisplay::SetInlineContent(CBasePositionableObject *content, bool centred)
{
    if (content == nullptr)
        return;
    // Content lower than the header line leaves the bubble as it is: shrunk, it would no longer hold its header
    // and its bottom content.
    SetSize(GetWidth(), GetHeight() + std::max(0.0f, content->GetHeight() - kHeaderHeight));
    PlaceInHolder(m_inlineHolder, content, centred);
}

// A wrap width of zero or less sets no wrapping. Without a font manager the text object is made
// with a null font.
CTextObject *CChatMessageDisplay::MakeText(const std::string &text, SPRITE_ALIGNMENT alignment, float wrapWidth) const
{
    auto *object = new CTextObject(m_fonts != nullptr ? m_fonts->GetFont(kFont) : nullptr, text);
    object->SetAlignment(alignment, SPRITE_ALIGNMENT_CENTRE);
    if (wrapWidth > 0.0f)
        object->SetWrapWidth(false, wrapWidth);
    return object;
}

// Wraps the text in a box whose origin is its centre, as PlaceInHolder expects. The flag must
// match the text's alignment: left-aligned text is moved to the box's left edge, centred text
// stays at 0.
CBasePositionableObject *CChatMessageDisplay::HoldText(CTextObject *text, bool centred) const
{
    text->RefreshVertices();
    auto *holder = new CBasePositionableObject();
    holder->SetSize(text->GetWidth(), text->GetHeight());
    text->SetPosition(centred ? 0.0f : -text->GetWidth() * 0.5f, 0.0f);
    text->SetParent(holder);
    return holder;
}

void CChatMessageDisplay::SetBodyText(const std::string &text)
{
    m_text = MakeText(text, SPRITE_ALIGNMENT_LEFT, kBodyWrapWidth);
    SetBottomContent(HoldText(m_text, false));
}

void CChatMessageDisplay::SetHeaderText(const std::string &text, bool centred)
{
    // The same sum as the inline holder's width in LayoutHolders, so the text wraps within that
    // holder.
    const float width = kWidth - (m_nameBlockWidth + m_timeWidth + kMargin);
    m_text = MakeText(text, centred ? SPRITE_ALIGNMENT_CENTRE : SPRITE_ALIGNMENT_LEFT, width);
    SetInlineContent(HoldText(m_text, centred), centred);
}
