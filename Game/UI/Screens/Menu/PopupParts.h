#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <string>

class CBaseButton;
class CCompoundSprite;
class CLoc;
class CPendingFlashClick;
class CFlashingButton;
class CFontManager;
class CInput;
class CSprite;
class CTextObject;
class CTextureManager;
class IButtonDelegate;
struct SButtonCB;

// Pieces the generic popups build alike.
namespace PopupParts
{
// The confirm hotkey of an alert's OK and a confirmation's YES.
constexpr int kConfirmKey = 265;
constexpr const char *kTitleFont = "verodizu_30_yellow_grey_stroke";
constexpr const char *kBodyFont = "verodizu_24";
constexpr const char *kClickSound = "TAP";

// A text in the named font (no font when the manager lacks it), aligned as given; the caller owns it.
CTextObject *MakeText(CFontManager *fonts, const std::string &font, const std::string &text,
                      SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical);
// A flashing button from the layout folder + file with the click sound "TAP", reporting its clicks to the
// delegate; the caller owns it.
CFlashingButton *MakeFlashingButton(CInput *input, CTextureManager *textures, const std::string &folder,
                                    const std::string &file, const std::string &name, IButtonDelegate *delegate);
// The record a popup hands its opener's delegate: a click and nothing else.
SButtonCB ClickRecord();
// The texture sheet of the sprite's frame; empty for a sprite without one.
std::string SheetOf(const CSprite *sprite);
// A text's horizontal alignment from a record's number: 0 centre, 1 left, 2 right.
SPRITE_ALIGNMENT TextAlignment(int alignment);
// Holds a pressed flashing button until its flash ends (a hotkey fires the button without a touch, so its
// flash starts here); false for any other button, which the popup answers with at once.
bool HoldUntilFlashed(CBaseButton *button, CPendingFlashClick &pending);
// Whole points, halves up.
float Snap(float value);
// Stands a caption (a child of its button) in the middle of the button's drawn face both ways: a layout's figure
// or a sprite's frame, in the button's own space. A caption wider than the face less the margin at either end
// is made smaller to fit. A face whose right end carries a mark of its own (rightRoom units of it) centres the
// caption on the rest.
constexpr float kCaptionMargin = 6.0f;
void CentreCaption(CTextObject &caption, const CCompoundSprite &face, float margin = kCaptionMargin,
                   float rightRoom = 0.0f);
void CentreCaption(CTextObject &caption, CSprite &face, float margin = kCaptionMargin);
// The middle of a sprite's drawn frame in its own space, whole units; (0, 0) without a frame.
CVec2 FaceMiddle(CSprite &face);
// A popup's text: its localisation key and the English text shown while the language has none.
struct SLocalText
{
    const char *key;
    const char *english;
};
std::string LocalText(const CLoc *loc, const SLocalText &text);
}
