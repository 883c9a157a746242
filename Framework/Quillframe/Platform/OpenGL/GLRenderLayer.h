#pragma once

#include "Platform/OpenGL/RenderLayer.h"
#include "Graphics/Render/RenderQueue.h"
#include "Graphics/Render/RenderStates.h"

#include <cstdint>
#include <deque>

struct SVertexElement;

// A scissor rectangle of the render layer: logical units on the screen, pixels
// of the target while a render target is active.
struct SScissorRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The render layer over OpenGL ES 2.0: executes a frame's command list on the
// render thread. The platform layer derives from it and supplies the drawable,
// the context, presentation and the conversion of scissor rectangles to pixels.
class GLRenderLayer : public CRenderLayer
{
public:
    GLRenderLayer();
    ~GLRenderLayer() override;

    void SetEnabledAttributes(uint32_t mask) override;
    void ApplyModelViewProj(SShaderProgram *shader) override;
    // Enables the scissor test with the full-screen rectangle.
    void BeginFrame() override;
    void EndFrame() override;
    // Executes and removes every command; the list is empty afterwards.
    virtual void Draw(tRenderQueue *commands);

    virtual uint32_t GenericToAPI_BufferTarget(eBufferTarget target);
    virtual uint32_t GenericToAPI_DataUsage(eDataUsage usage);
    virtual uint32_t GenericToAPI_CullFaceMode(eCullFaceMode mode);
    virtual uint32_t GenericToAPI_PixelDataFormat(ePixelDataFormat format);
    virtual uint32_t GenericToAPI_PixelDataType(ePixelDataType type);
    virtual uint32_t GenericToAPI_BlendEquation(eBlendEquation equation);
    virtual uint32_t GenericToAPI_BlendFunction(eBlendFunc function);
    static uint32_t ComponentTypeToGLType(uint32_t componentType);
    static uint32_t RenderPrimitiveToGL(uint32_t primitive);

    // Logs a pending GL error with the caller's location.
    static void CheckGlError(const char *file, int line);

    // Platform operations.
    // Command 4: the drawable's size changed.
    virtual void RecreateBuffers() = 0;
    // Sets the scissor box of a rectangle of the scissor stack.
    virtual void ApplyScissorRect(const SScissorRect &rect) = 0;
    // Commands 5 and 6: nothing on this platform.
    virtual void OnPlatformPayload(const void *payload);
    virtual void OnPlatformByte(uint8_t value);

    // The attribute pointers of a vertex format over base (null: offsets into
    // the bound buffer), then the matching arrays enabled.
    void UseVertexFormat(const SVertexElement *format, const void *base);
    // Maximum texture size into the screen metrics, the active texture unit into the cache.
    void QueryLimits();
    // From the context's version text: major 1 and minor 0 unless it says otherwise.
    static void ParseGLVersion(int &major, int &minor);
    static void ParseGLVersion(const char *text, int &major, int &minor);

    void SetDrawingEnabled(bool enabled) { m_drawingEnabled = enabled; }
    bool IsDrawingEnabled() const { return m_drawingEnabled; }
    // With false, draws and clears aimed at the screen are left out (those into a texture target still run, as
    // do buffers, states and textures): a frame nobody looks at costs no rasterising.
    void SetScreenDrawing(bool enabled) { m_screenDrawing = enabled; }
    // A driver may keep every texture the screen's last frame sampled, deleted or not, until the screen is
    // drawn again, which frames left out of the screen never do: this lets it go of that frame. Render thread.
    virtual void ReleaseDrawnFrame() {}
    bool IsScreenDrawing() const { return m_screenDrawing; }
    const std::deque<SScissorRect> &GetScissorStack() const { return m_scissorStack; }
    float GetCameraOffsetX() const { return m_cameraOffsetX; }
    float GetCameraOffsetY() const { return m_cameraOffsetY; }
    float GetCameraZoom() const { return m_cameraZoom; }

protected:
    // The whole screen in logical units, pushed and applied.
    void PushFullScreenScissor();

private:
    void DrawBatch(IRenderBatch &batch);
    void DrawVertices(IRenderBatch &batch, const void *indices);
    void BindTexture(const CTexture *texture, uint32_t unit);
    void PushScissorRect(const SScissorRectCommand &command);
    void PopScissorRect();
    void ApplyRenderState(uint32_t state, uint32_t value);
    void SetShaderParameter(const SShaderParameterCommand &command);
    void SetCamera2D(const SCamera2DCommand &command);
    void SelectRenderTarget(const SRenderTargetCommand &command);
    void FillBuffer(const SFillBufferCommand &command, bool create);
    void DrawIndexedBuffers(const SDrawIndexedBuffersCommand &command);
    void ExecuteCommand(const SRenderCommand &command);
    // False while screen drawing is off and the screen is the target.
    bool DrawsReachTarget() const;

    uint32_t m_cullFaceMode = eCullFaceMode_Back;
    bool m_cullFaceEnabled = false;
    bool m_drawingEnabled = false;
    bool m_screenDrawing = true;
    std::deque<SScissorRect> m_scissorStack;
    float m_cameraOffsetX = 0.0f;
    float m_cameraOffsetY = 0.0f;
    float m_cameraZoom = 1.0f;
    uint32_t m_activeTextureUnit = 0;
};
