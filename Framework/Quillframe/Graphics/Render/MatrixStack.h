#pragma once

#include "Math/MathematicTypes/Matrix44.h"

#include <vector>

// A current matrix and a stack of saved copies, so a drawing step can replace
// the current matrix and restore the previous one afterwards. Used only by the
// thread that draws.
class CMatrixStack
{
public:
    CMatrixStack() = default;
    virtual ~CMatrixStack() = default;

    // Saves a copy of the current matrix; the current one is unchanged.
    void Push();
    // Restores the last saved matrix; an unmatched pop changes nothing.
    void Pop();
    CMatrix44 &GetCurrent() { return m_current; }
    const CMatrix44 &GetCurrent() const { return m_current; }
    size_t GetDepth() const { return m_saved.size(); }

private:
    // Oldest first; keeps its storage so matched pushes and pops stop allocating.
    std::vector<CMatrix44> m_saved;
    CMatrix44 m_current;
};
