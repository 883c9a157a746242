#pragma once

#include "Graphics/Animation/StageObject.h"

struct SSpriteInfo;

// A stage actor drawn from one sprite frame (owned by the texture manager).
class CSpriteObject : public CStageObject
{
public:
    CSpriteObject() : CStageObject(eType_Sprite) {}

    bool HasDefinition() const override { return m_definition != nullptr; }

    SSpriteInfo *m_definition = nullptr;
};
