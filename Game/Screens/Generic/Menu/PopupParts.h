#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <string>

class CBaseButton;
class CFlashingButton;
class CFontManager;
class CSprite;
class CTextObject;
class CTextureManager;
struct SButtonCB;

// Pieces the generic popups build alike.
namespace PopupParts
{
// A text in the named font (none when the manager lacks it), aligned as given; the caller owns it.
CTextObject *MakeText(CFontManager *fonts, const std::string &font, const std::string &text,
                      SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical);
// A flashing button from the layout folder + file with the click sound "TAP"; the caller owns it.
CFlashingButton *MakeFlashingButton(CInput *input, CTextureManager *textures, const std::string &folder,
                                    const std::string &file, const std::string &name);
// The record a popup hands its opener's delegate: a click and nothing else.
SButtonCB ClickRecord();
// True while the button is a flashing button whose click animation still runs.
bool IsStillFlashing(const CBaseButton *button);
// Registers the texture sheet of the sprite's frame with the asset bag through the callback (nothing for a
// sprite without a frame).
std::string SheetOf(const CSprite *sprite);
}
