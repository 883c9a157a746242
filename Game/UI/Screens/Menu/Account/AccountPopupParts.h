#pragma once

#include "Graphics/Objects/BasePositionableObject.h"

#include <string>

class CCompoundSprite;
class CFontManager;
class CInput;
class CSpinner;
class CSpriteChangeButton;
class CTextObject;
class CTextureManager;
class IButtonDelegate;

// Pieces the account popups build alike.
namespace AccountPopupParts
{
constexpr const char *kPanelFolder = "Assets/JSON/UILayout/Weekly Roundup/";
constexpr const char *kPanelFile = "weekly_roundup_panel.json";
constexpr const char *kDialogFolder = "Assets/JSON/UILayout/";
constexpr const char *kDialogFile = "confirmation_popup_compound.json";
constexpr const char *kButtonSheet = "lobby_screen";

// A compound of the folder under the parent at (0, 0); the parent owns it.
CCompoundSprite *AddCompound(CTextureManager *textures, CBasePositionableObject &parent, const std::string &folder,
                             const std::string &file);
// A text in the font, aligned as given, at (x, y) under the parent; the parent owns it.
CTextObject *AddText(CFontManager *fonts, CBasePositionableObject &parent, const std::string &font,
                     const std::string &text, SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical, float x, float y);
// A caption in the font in the middle of the button's drawn face (made smaller where it would not fit), under
// the button; the button owns it.
CTextObject *AddCaption(CFontManager *fonts, CCompoundSprite &button, const std::string &font, const std::string &text);
// A button of the two sprites of "lobby_screen" (click sound "TAP", clicks to the delegate) at (x, y) under
// the parent and in the delegate's buttons, with a centred label at (0, labelY) in the title font.
CSpriteChangeButton *AddLabelledButton(CInput *input, CTextureManager *textures, CFontManager *fonts,
                                       IButtonDelegate &delegate, CBasePositionableObject &parent,
                                       const std::string &name, const std::string &normal, const std::string &pressed,
                                       const std::string &label, float x, float y, CTextObject **labelOut = nullptr);
// The wait wheel "loading_wheel" of "lobby_screen" under the parent.
CSpinner *AddSpinner(CTextureManager *textures, CBasePositionableObject &parent);
// Writes the main menu's sign-in origin as prefix + ":" + source ("UNKNOWN" for an empty one) unless an origin
// is already recorded.
void NoteSignInOrigin(const std::string &prefix, const std::string &source);
// The device back button as its handlers hear it: the back-type button with an all-zero record.
void ForwardBack(IButtonDelegate *handler, CSpriteChangeButton *button);
} // namespace AccountPopupParts
