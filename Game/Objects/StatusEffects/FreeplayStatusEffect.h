#pragma once

#include "Game/Objects/StatusEffects/InertStatusEffect.h"

class CTextureManager;

// Stand-in: marks a Zorb of a round past the rules' target round (its status bit, "Freeplay"); it shows
// nothing yet.
class CFreeplayStatusEffect : public CInertStatusEffect<CFreeplayStatusEffect, std::uint64_t {1} << 22>
{
public:
    explicit CFreeplayStatusEffect(CTextureManager *textures)
          : CInertStatusEffect(kNoPersistLimit), m_pTextures(textures)
    {
    }

    CTextureManager *GetTextures() const { return m_pTextures; }

private:
    CTextureManager *m_pTextures; // not owned; may be null
};
