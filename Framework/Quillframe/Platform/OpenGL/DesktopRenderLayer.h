#pragma once

#include "Platform/Shared/BasePointers.h"
#include "Platform/OpenGL/GLRenderLayer.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

// The desktop's render layer. It draws either into an SDL window's default
// framebuffer (presented by swapping the window) or, headless, into a
// framebuffer object of its own on a context without any surface. Either way
// the caller makes the OpenGL ES context current on the render thread before
// creating the layer and keeps it current while the layer lives.
//
// Per frame, on the render thread: BeginFrame, Draw with the frame's commands,
// optionally SaveFrameAsPNG, EndFrame.
class CDesktopRenderLayer : public GLRenderLayer
{
public:
    // window: the window to draw into, or null for the offscreen framebuffer of
    // pixelWidth x pixelHeight (a window's size comes from its drawable).
    CDesktopRenderLayer(const IBasePointers &pointers, SDL_Window *window, int pixelWidth, int pixelHeight);
    ~CDesktopRenderLayer() override;

    // Makes the drawable and the shader manager with the built-in shaders
    // (selecting "default"), queries the limits and fills the screen metrics
    // from the drawable and the pixel scale the shell set. False (logged) when
    // the drawable cannot be made; the layer then draws nothing.
    bool Initialise();

    // Binds the drawable, clears it and sets the screen projection.
    void BeginFrame() override;
    // Presents: swaps the window, or flushes the offscreen framebuffer.
    void EndFrame() override;
    void RecreateBuffers() override;
    void ApplyScissorRect(const SScissorRect &rect) override;
    // The GL limits, and whether textures may have sides that are not powers of two.
    void QueryPlatformLimits();

    // The drawable as drawn so far this frame, RGBA rows from the top; false
    // without a drawable. Call it before EndFrame: a swapped window loses it.
    bool ReadFramePixels(std::vector<uint8_t> &rgba, int &width, int &height);
    bool SaveFrameAsPNG(const std::string &path);

    // Clears the drawable: the next frame clears it anyway before it draws.
    void ReleaseDrawnFrame() override;

    int GetPixelWidth() const { return m_pixelWidth; }
    int GetPixelHeight() const { return m_pixelHeight; }
    // The offscreen framebuffer (0 when drawing into a window).
    uint32_t GetFrameBuffer() const { return m_frameBuffer; }

private:
    bool CreateOffscreenBuffers();
    void DeleteOffscreenBuffers();
    void BindDrawable();

    IBasePointers m_pointers;
    SDL_Window *m_window;
    int m_pixelWidth;
    int m_pixelHeight;
    uint32_t m_frameBuffer = 0;
    uint32_t m_colourBuffer = 0;
    uint32_t m_depthStencilBuffer = 0;
    bool m_hasDrawable = false;
};
