/*
 * Shows one phrase at a time inside a popping object. ShowMessage looks the phrase up, replaces
 * the popper's content with a new group and starts the hold timer, which Process counts down
 * before popping the bubble out. While disabled, ShowMessage returns early and changes nothing.
 * The mirror flags are fixed at construction and are applied each time a bubble is built.
 */
#include "Game/UI/Widgets/CannedChat/CannedChatMessageDisplay.h"

#include "Game/Definitions/Factories/CannedChatDataList.h"
#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/PoppingObject.h"
#include "Graphics/Animation/AnimationSystem.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Sprites/Sprite.h"
#include "Math/Transitions/Transition.h"

#include <string>

namespace
{
constexpr const char *kChatLayoutFolder = "Assets/JSON/UILayout/Canned Chat/";
constexpr const char *kChatSheet = "chat_sheet";
constexpr const char *kChatFont = "verodizu_36";
constexpr float kChatPopSeconds = 0.2f;
constexpr std::int32_t kFacePhrase = 1;
} // namespace

CCannedChatMessageDisplay::CCannedChatMessageDisplay(CGameSystemPointers *pointers, bool mirrorX, bool mirrorY)
    : m_pointers(pointers), m_mirrorX(mirrorX), m_mirrorY(mirrorY)
{
    m_popper = new CPoppingObject(pointers, ePoppingState_Hidden, eTransition_BackOut, eTransition_QuadOut,
                                  kChatPopSeconds);
    m_popper->SetParent(this);
}

CCannedChatMessageDisplay::~CCannedChatMessageDisplay()
{
    // Owned or not, the popper and the bubble go with the display.
    DeleteChildren();
}

void CCannedChatMessageDisplay::ShowMessage(std::uint32_t packIndex, std::uint32_t messageIndex)
{
    if (!m_enabled || m_pointers == nullptr || m_pointers->m_pCannedChatList == nullptr)
        return;
    const SChatMessageInfo *info = m_pointers->m_pCannedChatList->GetMessageInfo(packIndex, messageIndex);
    // An unknown phrase returns before anything is deleted, so the current bubble and its timer
    // carry on.
    if (info == nullptr)
        return;
    CTextureManager *textures = m_pointers->m_pTextureManager;
    m_popper->DeleteChildren();
    // The old text was among the children just deleted, so the pointer must not outlive them; it
    // stays null for a face.
    m_text = nullptr;
    auto *group = new CBasePositionableObject();
    group->SetParent(m_popper);

    const bool face = info->type == kFacePhrase;
    // The offsets are for an unmirrored bubble and each flag negates one axis: a text bubble with
    // both flags sits at (-80, -30).
    CVec2 offset = face ? CVec2(55.0f, 45.0f) : CVec2(80.0f, 30.0f);
    if (m_mirrorX)
        offset.x = -offset.x;
    if (m_mirrorY)
        offset.y = -offset.y;

    CBasePositionableObject *bubble = nullptr;
    if (face)
    {
        bubble = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kChatSheet, "chat_bubble_circle") : nullptr);
        // The circle needs the opposite signs to the text layout: with no flags set it gets (-1,
        // 1), the text bubble (1, -1).
        bubble->SetScale(m_mirrorX ? 1.0f : -1.0f, m_mirrorY ? -1.0f : 1.0f);
    }
    else
    {
        SCompoundSprite *layout =
            textures != nullptr ? textures->LoadCompound(kChatLayoutFolder, "chat_bubble_01.json", true) : nullptr;
        bubble = layout != nullptr ? static_cast<CBasePositionableObject *>(new CCompoundSprite(CVec2(), layout, nullptr))
                                   : new CBasePositionableObject();
        bubble->SetScale(m_mirrorX ? -1.0f : 1.0f, m_mirrorY ? 1.0f : -1.0f);
    }
    bubble->SetPosition(offset.x, offset.y);
    // The bubble is a sibling of the text or face, not their parent, so its negative scale does
    // not flip them.
    bubble->SetParent(group);

    if (face)
    {
        SCompoundSprite *layout = textures != nullptr
                                      ? textures->LoadCompound(kChatLayoutFolder, info->messageData + "_animation.json", true)
                                      : nullptr;
        if (layout != nullptr)
        {
            // A vertically mirrored face is shifted by another 3 units, from -45 to -48.
            auto *picture = new CCompoundSprite(CVec2(offset.x, m_mirrorY ? offset.y - 3.0f : offset.y), layout, nullptr);
            if (picture->GetAnimation() != nullptr)
            {
                picture->GetAnimation()->SetTime(0.0f, true);
                picture->GetAnimation()->Stop();
            }
            picture->SetParent(group);
        }
    }
    else
    {
        const boost::shared_ptr<CFont> font =
            m_pointers->m_pFontManager != nullptr ? m_pointers->m_pFontManager->GetFont(kChatFont) : nullptr;
        // The phrase is shown as it is, never used as a format.
        m_text = new CTextObject(font, info->messageData);
        // The nudge follows the mirroring: the text lands at (78, 32) with no flags and at (-78,
        // -32) with both.
        m_text->SetPosition(offset.x + (m_mirrorX ? 2.0f : -2.0f), offset.y + (m_mirrorY ? -2.0f : 2.0f));
        m_text->SetColour(CRGBA(0, 0, 0, 255));
        m_text->SetScale(0.9f, 0.9f);
        m_text->SetParent(group);
    }

    // A phrase may arrive while the last one is up or popping; forcing the hidden state lets the
    // new one pop in from the start.
    if (m_popper->GetState() != ePoppingState_Hidden)
        m_popper->SetState(ePoppingState_Hidden);
    m_popper->PopIn();
    m_hideTimer = kHoldSeconds;
}

void CCannedChatMessageDisplay::SetEnabled(bool enabled)
{
    if (!enabled && m_popper->GetState() != ePoppingState_Hidden)
        m_popper->PopOut();
    m_enabled = enabled;
}

void CCannedChatMessageDisplay::Process(const float &dt)
{
    CBasePositionableObject::Process(dt);
    // Negative means no bubble is being timed. Expiry sets the timer back to -1, so it triggers
    // one PopOut per phrase.
    if (m_hideTimer < 0.0f)
        return;
    m_hideTimer -= dt;
    if (m_hideTimer <= 0.0f)
    {
        m_hideTimer = -1.0f;
        m_popper->PopOut();
    }
}
