#pragma once

class CBasePositionableObject;
class CTextureManager;

// The store screens' busy overlay: a hidden black shade of the given size (alpha 150) with the loading wheel,
// both centred on its origin. The caller owns it.
CBasePositionableObject *MakeStoreBusyOverlay(CTextureManager *textures, float width, float height);
