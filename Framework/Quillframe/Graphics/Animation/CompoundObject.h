#pragma once

#include "Graphics/Animation/StageObject.h"

struct SCompoundSprite;

// A stage actor that is itself a compound sprite (cached by the texture manager).
class CCompoundObject : public CStageObject
{
public:
    CCompoundObject() : CStageObject(eType_Compound) {}

    bool HasDefinition() const override { return m_definition != nullptr; }

    SCompoundSprite *m_definition = nullptr;
};
