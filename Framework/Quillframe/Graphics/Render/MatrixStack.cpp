/*
 * Saves the current matrix by value and restores copies last in, first out.
 */
#include "Graphics/Render/MatrixStack.h"

void CMatrixStack::Push()
{
    m_saved.push_back(m_current);
}

void CMatrixStack::Pop()
{
    if (m_saved.empty())
        return;
    m_current = m_saved.back();
    m_saved.pop_back();
}
