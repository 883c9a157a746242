/*
 * Selects the current shader and keeps its matrix and parameters up to date, leaving the matrix
 * upload itself to the derived layer.
 */
#include "Platform/OpenGL/RenderLayer.h"

#include "Graphics/Shaders/ShaderManager.h"
#include "Platform/Shared/DebugStream.h"

CRenderLayer::CRenderLayer() = default;

CRenderLayer::~CRenderLayer() = default;

bool CRenderLayer::SetShader(const size_t &id)
{
    if (m_currentShader != nullptr && m_currentShader->id == id)
    {
        ApplyModelViewProj(m_currentShader);
        CShaderManager::ApplyDirtyParameters(m_currentShader);
        return true;
    }
    SShaderProgram *shader = m_shaderManager ? m_shaderManager->FindShader(id) : nullptr;
    // The pointer is null for an unknown id or before the manager exists, so overrides must accept
    // null.
    ApplyModelViewProj(shader);
    if (m_shaderManager && m_shaderManager->UseShader(id))
    {
        m_currentShader = shader;
        return true;
    }
    // The previous shader stays recorded as current, and RefreshShader goes on updating it.
    QX_PRINT("Could not find shader with id '%lu'.", static_cast<unsigned long>(id));
    return false;
}

void CRenderLayer::RefreshShader()
{
    if (m_currentShader == nullptr)
        return;
    ApplyModelViewProj(m_currentShader);
    CShaderManager::ApplyDirtyParameters(m_currentShader);
}
