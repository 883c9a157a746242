#include "Game/UI/Screens/Menu/Store/StoreBusyOverlay.h"

#include "Game/UI/Widgets/Spinner.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/ColouredQuad.h"

CBasePositionableObject *MakeStoreBusyOverlay(CTextureManager *textures, float width, float height)
{
    auto *overlay = new CBasePositionableObject();
    auto *shade = new CColouredQuad(0.0f, 0.0f, width, height);
    shade->SetColourRGBA(0, 0, 0, 150, CColouredQuad::kAllCorners);
    shade->SetAlignment(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    overlay->AddChild(shade);
    if (textures != nullptr)
        overlay->AddChild(new CSpinner(textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel")));
    overlay->SetShown(false);
    return overlay;
}
