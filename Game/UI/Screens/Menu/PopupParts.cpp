/*
 * Builds and places the pieces popups share: texts, flashing buttons and captions centred on the
 * face they label. Both CentreCaption overloads reduce their face to a rectangle and hand it to
 * CentreIn, so placing and shrinking follow one rule. HoldUntilFlashed puts a flashing button's
 * click into the caller's pending object. The functions keep no state of their own, and the
 * objects they create are returned as raw pointers that nothing here deletes.
 */
#include "Game/UI/Screens/Menu/PopupParts.h"

#include "Game/UI/Widgets/FlashingButton.h"
#include "Game/UI/Widgets/PendingFlashClick.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Render/DrawnLayout.h"
#include "Graphics/Sprites/Sprite.h"
#include "Loc/Loc.h"
#include "Platform/Shared/MathHelper.h"

namespace PopupParts
{
namespace
{
void CentreIn(CTextObject &caption, const DrawnLayout::SRect &face, float margin)
{
    // An empty face leaves the caption's alignment, position and size as they were.
    if (face.IsEmpty())
        return;
    caption.SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    caption.SetPosition(Snap(0.5f * (face.left + face.right)), Snap(0.5f * (face.top + face.bottom)));
    // The margin comes off both sides: a face 200 wide with margin 10 leaves 180 for the text.
    caption.ShrinkToWidth(face.Width() - 2.0f * margin, 0.0f);
}

DrawnLayout::SRect SpriteFace(CSprite &face)
{
    // Stale vertices would give the bounds from before the sprite's last change.
    if (face.AreVerticesDirty())
        face.UpdateVerts();
    return DrawnLayout::Bounds(face.GetVertices(), face.GetVertexCount());
}
} // namespace

CTextObject *MakeText(CFontManager *fonts, const std::string &font, const std::string &text,
                      SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    auto *object = new CTextObject();
    // Without a manager or a matching font the text is still returned, with no font set here.
    if (fonts != nullptr)
        if (boost::shared_ptr<CFont> found = fonts->GetFont(font))
            object->SetFont(found);
    object->SetText(text);
    object->SetAlignment(horizontal, vertical);
    return object;
}

CFlashingButton *MakeFlashingButton(CInput *input, CTextureManager *textures, const std::string &folder,
                                    const std::string &file, const std::string &name, IButtonDelegate *delegate)
{
    SCompoundSprite *definition = textures != nullptr ? textures->LoadCompound(folder, file) : nullptr;
    auto *button = new CFlashingButton(input, name, definition, true, kClickSound, 0.0f, 0.0f);
    button->AddDelegate({0xF, eButtonEvent_Clicked, delegate});
    return button;
}

SButtonCB ClickRecord()
{
    return SButtonCB(0, 0, eButtonEvent_Clicked, nullptr);
}

std::string SheetOf(const CSprite *sprite)
{
    // A null sprite, a missing frame and a frame without texture all give an empty name.
    const SSpriteInfo *frame = sprite != nullptr ? sprite->GetSpriteInfo() : nullptr;
    return frame != nullptr && frame->texture != nullptr ? frame->texture->GetName() : std::string();
}

SPRITE_ALIGNMENT TextAlignment(int alignment)
{
    switch (alignment)
    {
    case 1:
        return SPRITE_ALIGNMENT_LEFT;
    case 2:
        return SPRITE_ALIGNMENT_RIGHT;
    default:
        return SPRITE_ALIGNMENT_CENTRE;
    }
}

bool HoldUntilFlashed(CBaseButton *button, CPendingFlashClick &pending)
{
    // False tells the caller that the button doesn't flash and nothing was held.
    auto *flashing = dynamic_cast<CFlashingButton *>(button);
    if (flashing == nullptr)
        return false;
    // A flash already running isn't started again, but the button is still held.
    if (!flashing->IsFlashing())
        flashing->OnClicked();
    pending.Hold(flashing);
    return true;
}

float Snap(float value)
{
    return MathHelper::Round(value);
}

void CentreCaption(CTextObject &caption, const CCompoundSprite &face, float margin, float rightRoom)
{
    // The figure's bounds are in its root's space, the root where the alignment moved it.
    const float *bounds = face.GetBounds();
    const CVec2 root = face.GetRoot() != nullptr ? face.GetRoot()->GetPosition() : CVec2();
    // rightRoom narrows the face from the right only, so the centre shifts left by half of it:
    // from 0 to 200 with 40 reserved, the caption centres on 80.
    CentreIn(caption, {bounds[0] + root.x, bounds[1] + root.y, bounds[2] + root.x - rightRoom, bounds[3] + root.y},
             margin);
}

void CentreCaption(CTextObject &caption, CSprite &face, float margin)
{
    CentreIn(caption, SpriteFace(face), margin);
}

CVec2 FaceMiddle(CSprite &face)
{
    const DrawnLayout::SRect rect = SpriteFace(face);
    // An empty face yields a default vector, which callers can't tell from a real middle of that
    // value.
    if (rect.IsEmpty())
        return CVec2();
    return CVec2(Snap(0.5f * (rect.left + rect.right)), Snap(0.5f * (rect.top + rect.bottom)));
}

std::string LocalText(const CLoc *loc, const SLocalText &text)
{
    // The English text stands in when there is no localiser or its text is empty.
    const std::string shown = loc != nullptr ? loc->GetText(text.key) : std::string();
    return shown.empty() ? std::string(text.english) : shown;
}
}
