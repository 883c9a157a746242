/*
 * Turns an entry label that has already been chosen into a small widget tree: one holder with one
 * or two texts and, depending on the label's kind, an entry token or a cost display. The children
 * are placed relative to the holder's origin, so the caller only has to place the holder.
 * Everything drawn comes from the arguments, and nothing is remembered between calls.
 */
#include "Game/UI/Screens/Menu/GettingIntoGame/RoomEntryLabel.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/BasePositionableObject.h"
#include "Graphics/Sprites/Sprite.h"

namespace
{
constexpr CRGBA kShortCostColour(233, 0, 0, 255);
constexpr float kWatchAdLabelScale = 0.75f;
// Half the distance between a label's two lines, which stand around its middle: a text over a period, a text
// over a cost.
constexpr float kLineHalfGap = 10.5f;
constexpr float kCostHalfGap = 14.0f;

// The new text joins the parent's tree at once; the returned pointer serves later adjustments,
// such as the smaller scale of the club period.
CTextObject *LabelText(CBasePositionableObject *parent, const boost::shared_ptr<CFont> &font,
                       const std::string &text, float x, float y)
{
    auto *object = new CTextObject(font, text);
    object->SetPosition(x, y);
    parent->AddChild(object);
    return object;
}
} // namespace

namespace NRoomSelect
{
CBasePositionableObject *BuildEntryLabel(const SEntryLabel &label, std::int32_t entryCost, bool watchAdRoom,
                                         CGameSystemPointers *pointers, const boost::shared_ptr<CFont> &font)
{
    auto *holder = new CBasePositionableObject();
    // The kind picks the layout; showsCost and showsToken are not read here, so a kind without its
    // own case would give an empty holder.
    switch (label.kind)
    {
    case eEntryLabel::JoinClub:
    {
        LabelText(holder, font, label.text, 0.0f, -kLineHalfGap);
        CTextObject *period = LabelText(holder, font, label.secondLine, 0.0f, kLineHalfGap);
        period->SetScale(0.8f, 0.8f);
        break;
    }
    case eEntryLabel::EnterBattle:
        LabelText(holder, font, label.text, 0.0f, 0.0f);
        break;
    case eEntryLabel::UseFreeEntry:
    {
        LabelText(holder, font, label.text, 30.0f, 0.0f);
        CTextureManager *textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
        auto *token = new CSprite(textures != nullptr ? textures->GetSpriteInfoPtr(kEntryTokenSheet, kEntryTokenSprite)
                                                      : nullptr);
        token->SetPosition(-42.0f, 0.0f);
        token->SetScale(0.7f, 0.7f);
        holder->AddChild(token);
        break;
    }
    case eEntryLabel::GetMore:
    case eEntryLabel::EntryCost:
    {
        LabelText(holder, font, label.text, 0.0f, -kCostHalfGap);
        auto *cost = new CValueDisplay(entryCost, font, pointers, 0, CValueDisplay::kIconLeft,
                                       eValueDisplayType_Medallions, "", "", false);
        cost->SetPosition(0.0f, kCostHalfGap);
        cost->SetScale(1.12f, 1.12f);
        if (label.costInRed)
            cost->SetTextColour(kShortCostColour);
        holder->AddChild(cost);
        break;
    }
    }
    // Scaling the holder shrinks texts, token and cost together and keeps their spacing in
    // proportion: the cost's offset of 14 becomes 10.5.
    if (watchAdRoom)
        holder->SetScale(kWatchAdLabelScale, kWatchAdLabelScale);
    return holder;
}
} // namespace NRoomSelect
