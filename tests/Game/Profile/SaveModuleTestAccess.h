#pragma once

#include "Game/Profile/SaveModule.h"

// Fixes the counter block of a module's enciphered saves, so that written records can be compared.
class CSaveModuleTestAccess
{
public:
    static void FixCounterBlock(CSaveModule &module, const CSaveModule::tCounterBlock &block)
    {
        module.m_fixedCounterBlock = block;
    }
};
