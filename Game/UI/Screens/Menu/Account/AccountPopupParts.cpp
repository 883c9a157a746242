/*
 * Creates the compounds, texts, buttons and spinner of the account popups and attaches each one to
 * a parent object. The larger helpers build on the smaller ones: captions and button labels both
 * go through AddText, which leaves the making of the text to PopupParts. A missing texture manager
 * is tolerated by passing null sprite or compound data on, so callers still get an object back.
 * Two further helpers record where a sign-in began and turn the back key into a button press.
 */
#include "Game/UI/Screens/Menu/Account/AccountPopupParts.h"

#include "Game/UI/Widgets/SpriteChangeButton.h"
#include "Game/UI/Widgets/Spinner.h"
#include "Game/UI/Screens/Menu/MainMenuScreen.h"
#include "Game/UI/Screens/Menu/PopupParts.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Buttons/BaseButton.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"

namespace AccountPopupParts
{
CCompoundSprite *AddCompound(CTextureManager *textures, CBasePositionableObject &parent, const std::string &folder,
                             const std::string &file)
{
    auto *compound = new CCompoundSprite(CVec2(), textures != nullptr ? textures->LoadCompound(folder, file) : nullptr, nullptr);
    parent.AddChild(compound);
    return compound;
}

CTextObject *AddText(CFontManager *fonts, CBasePositionableObject &parent, const std::string &font,
                     const std::string &text, SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical, float x, float y)
{
    CTextObject *object = PopupParts::MakeText(fonts, font, text, horizontal, vertical);
    object->SetPosition(x, y);
    parent.AddChild(object);
    return object;
}

CTextObject *AddCaption(CFontManager *fonts, CCompoundSprite &button, const std::string &font, const std::string &text)
{
    // The position (0, 0) is provisional; CentreCaption then fits the caption to the button.
    CTextObject *caption = AddText(fonts, button, font, text, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, 0.0f, 0.0f);
    PopupParts::CentreCaption(*caption, button);
    return caption;
}

CSpriteChangeButton *AddLabelledButton(CInput *input, CTextureManager *textures, CFontManager *fonts,
                                       IButtonDelegate &delegate, CBasePositionableObject &parent,
                                       const std::string &name, const std::string &normal, const std::string &pressed,
                                       const std::string &label, float x, float y, CTextObject **labelOut)
{
    // Without a texture manager both sprites are null, and the button is still created, attached
    // and registered.
    const auto sprite = [textures](const std::string &which) {
        return textures != nullptr ? textures->GetSpriteInfoPtr(kButtonSheet, which) : nullptr;
    };
    auto *button = new CSpriteChangeButton(input, name, sprite(normal), sprite(pressed), nullptr,
                                           PopupParts::kClickSound, false, x, y);
    button->AddDelegate({0xF, eButtonEvent_Clicked, &delegate});
    parent.AddChild(button);
    // The delegate now lists the button as well as the parent holding it, so it has to be taken
    // out of that list again at teardown, as CAccountPanelPopup does with RemoveButton.
    delegate.AddButton(button);
    // The label is a child of the button, so its offset is relative to the button and it moves
    // along with it.
    CTextObject *text = AddText(fonts, *button, PopupParts::kTitleFont, label, SPRITE_ALIGNMENT_CENTRE,
                                SPRITE_ALIGNMENT_CENTRE, 0.0f, -7.0f);
    if (labelOut != nullptr)
        *labelOut = text;
    return button;
}

CSpinner *AddSpinner(CTextureManager *textures, CBasePositionableObject &parent)
{
    auto *spinner = new CSpinner(textures != nullptr ? textures->GetSpriteInfoPtr(kButtonSheet, "loading_wheel") : nullptr);
    parent.AddChild(spinner);
    return spinner;
}

void NoteSignInOrigin(const std::string &prefix, const std::string &source)
{
    // The first caller wins. With no origin recorded, prefix "Popup" and an empty source store
    // "Popup:UNKNOWN"; a later call with other values changes nothing until the origin is emptied.
    if (CMainMenuScreen::GetSignInOrigin().empty())
        CMainMenuScreen::SetSignInOrigin(prefix + ":" + (source.empty() ? std::string("UNKNOWN") : source));
}

void ForwardBack(IButtonDelegate *handler, CSpriteChangeButton *button)
{
    // Only the handler is checked; the button pointer is forwarded as it is, null included.
    if (handler == nullptr)
        return;
    SButtonCB zero;
    handler->ButtonPressed(button, zero);
}
} // namespace AccountPopupParts
