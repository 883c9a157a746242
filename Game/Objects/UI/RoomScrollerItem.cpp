/*
 * Drives the look and the buttons of one room's card in a scroller. The lock state, the side of
 * the card that shows and ad availability decide which buttons respond, while expiry overrides
 * texts, buttons and alpha together. The widgets are optional: each pointer is tested before use.
 */
#include "Game/Objects/UI/RoomScrollerItem.h"

#include "Game/Objects/UI/SpriteChangeButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Sprites/Sprite.h"

CRoomScrollerItem::CRoomScrollerItem(const std::string &roomName, std::int32_t roomIndex)
    : m_roomName(roomName), m_roomIndex(roomIndex)
{
}

CRoomScrollerItem::~CRoomScrollerItem() = default;

void CRoomScrollerItem::Render(bool withChildren)
{
    // Runs even for a hidden item, so its matrix stays current while nothing is drawn.
    UpdateWorldMatrix(false);
    if (m_visible)
        CBaseScrollerItem::Render(withChildren);
}

void CRoomScrollerItem::Process(const float &dt) { (void)dt; }

void CRoomScrollerItem::SetAlphaRecursive(CBasePositionableObject *object, float alpha)
{
    if (object == nullptr)
        return;
    if (auto *sprite = dynamic_cast<CSprite *>(object))
        sprite->SetAlphaF(alpha, CSprite::kAllCorners);
    else if (auto *text = dynamic_cast<CTextObject *>(object))
        text->SetAlpha(alpha);
    // Objects that are neither sprite nor text get no alpha themselves, but their children are
    // still visited.
    for (CBasePositionableObject &child : object->GetChildren())
        SetAlphaRecursive(&child, alpha);
}

// Passing false only restores full alpha; disabled buttons and the expired texts stay as they are.
void CRoomScrollerItem::SetExpired(bool expired)
{
    if (!expired)
    {
        SetAlphaRecursive(m_cardRoot, 1.0f);
        return;
    }
    for (CSpriteChangeButton *button : {m_entryButton, m_secondButton, m_thirdButton})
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
    SetAlphaRecursive(m_cardRoot, 0.5f);
    // Must follow the fade of the whole card, which would otherwise dim these two again. The third
    // button gets no such reset.
    for (CSpriteChangeButton *button : {m_entryButton, m_secondButton})
    {
        if (button != nullptr)
            button->SetAlphaF(1.0f, CSprite::kAllCorners);
    }
}

void CRoomScrollerItem::SetUnlocked(bool unlocked)
{
    m_unlocked = unlocked;
    if (m_entryButton != nullptr)
        m_entryButton->SetDisabled(!unlocked);
    // Only unlocking touches the text; locking again does not bring the old wording back.
    if (unlocked && m_lockText != nullptr)
        m_lockText->SetText("");
}

void CRoomScrollerItem::UpdateButtons(bool disable, bool adAvailable, bool updateSprites)
{
    // With the front turned away every button counts as off, whatever the caller asks.
    const bool off = m_frontShowing ? disable : true;
    // A locked room's entry button is left alone, so a refresh cannot enable it. Comparing first
    // avoids setting a state the button already has.
    if (m_entryButton != nullptr && m_unlocked && m_entryButton->IsDisabled() != off)
        m_entryButton->SetDisabled(off, updateSprites);
    // The second button also needs an ad: with disable false and no ad available, it goes off
    // while the other two may be on.
    const bool secondOff = off || !adAvailable;
    if (m_secondButton != nullptr && m_secondButton->IsDisabled() != secondOff)
        m_secondButton->SetDisabled(secondOff, updateSprites);
    if (m_thirdButton != nullptr && m_thirdButton->IsDisabled() != off)
        m_thirdButton->SetDisabled(off, updateSprites);
}
