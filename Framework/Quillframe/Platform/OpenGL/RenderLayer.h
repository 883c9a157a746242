#pragma once

#include "Graphics/Render/MatrixStack.h"
#include "Math/MathematicTypes/Matrix44.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CShaderManager;
struct SShaderProgram;

// The graphics-API-neutral half of the render layer: shader selection, the
// projection and model-view stacks and the model-view-projection product that
// every shader receives. Render thread only.
class CRenderLayer
{
public:
    CRenderLayer();
    virtual ~CRenderLayer();
    CRenderLayer(const CRenderLayer &) = delete;
    CRenderLayer &operator=(const CRenderLayer &) = delete;

    // Makes the shader with this id current (re-sending the matrix and any
    // changed parameters when it already is); false, logged, when unknown.
    virtual bool SetShader(const size_t &id);
    virtual void SetEnabledAttributes(uint32_t mask) = 0;
    // Writes projection x model-view into the shader's first built-in parameter.
    virtual void ApplyModelViewProj(SShaderProgram *shader) = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;

    // Before every draw: the current shader gets the current matrix and its
    // changed parameters.
    void RefreshShader();

    CMatrixStack &GetProjectionStack() { return m_projection; }
    CMatrixStack &GetModelViewStack() { return m_modelView; }
    const CMatrix44 &GetModelViewProj() const { return m_modelViewProj; }
    CShaderManager *GetShaderManager() const { return m_shaderManager.get(); }
    SShaderProgram *GetCurrentShader() const { return m_currentShader; }
    uint32_t GetEnabledAttributes() const { return m_enabledAttributes; }
    uint32_t GetVerticesDrawn() const { return m_verticesDrawn; }

protected:
    CMatrix44 m_modelViewProj;
    CMatrixStack m_projection;
    CMatrixStack m_modelView;
    // Made by the platform layer once its context exists.
    std::unique_ptr<CShaderManager> m_shaderManager;
    SShaderProgram *m_currentShader = nullptr;
    uint32_t m_enabledAttributes = 0;
    uint32_t m_verticesDrawn = 0;
};
