/*
 * Renders frames with OpenGL ES 2 into an SDL window or into an offscreen framebuffer. Initialise
 * makes the drawable, the shaders and the screen metrics; after that BeginFrame binds and clears,
 * and EndFrame presents. Framebuffer id 0 stands for the window, so binding and reading back share
 * one path for both targets. The pixel size and the logical sizes in the screen metrics together
 * give the projection and the scissor box. When no drawable could be made, m_hasDrawable makes the
 * frame methods skip their GL work.
 */
#include "Platform/OpenGL/DesktopRenderLayer.h"

#include "Platform/OpenGL/RenderToTexture.h"
#include "Graphics/Shaders/ShaderManager.h"
#include "Platform/OpenGL/BuiltInShaders.h"
#include "Graphics/Management/PNG/PNGWriter.h"
#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Strings/StringHelper.h"

#include <GLES2/gl2.h>
#include <malloc.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// Extension formats, by value so the ES 2 headers need no extension header.
constexpr GLenum kRGBA8 = 0x8058;            // GL_RGBA8_OES
constexpr GLenum kDepth24Stencil8 = 0x88F0;  // GL_DEPTH24_STENCIL8_OES

// Finds a whole name in the space-separated list, since strstr alone also matches the start of a
// longer name. Looking for "GL_A" in "GL_AB GL_A", the hit at 0 is followed by 'B' and skipped;
// the hit at 6 counts. A null list, as glGetString gives on failure, has no extensions.
bool HasExtension(const char *extensions, const char *name)
{
    if (extensions == nullptr)
        return false;
    const size_t length = std::strlen(name);
    for (const char *found = std::strstr(extensions, name); found != nullptr; found = std::strstr(found + 1, name))
    {
        // The first test must stay first: at the start of the list there is no character before
        // the match to read.
        const bool starts = found == extensions || found[-1] == ' ';
        const bool ends = found[length] == ' ' || found[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}
} // namespace

// Stores its arguments and makes no GL call; Initialise does the work.
CDesktopRenderLayer::CDesktopRenderLayer(const IBasePointers &pointers, SDL_Window *window, int pixelWidth,
                                         int pixelHeight)
    : m_pointers(pointers), m_window(window), m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight)
{
}

CDesktopRenderLayer::~CDesktopRenderLayer()
{
    // Deleting offscreen buffers needs the context to be current still. With a window the ids are
    // 0 and no GL call is made.
    DeleteOffscreenBuffers();
}

// Builds the framebuffer from a colour buffer and, where the driver allows, one buffer for depth
// and stencil. On failure nothing is left behind and the ids are 0 again.
bool CDesktopRenderLayer::CreateOffscreenBuffers()
{
    if (m_pixelWidth <= 0 || m_pixelHeight <= 0)
    {
        QX_PRINT("The offscreen framebuffer needs a size, not %d x %d", m_pixelWidth, m_pixelHeight);
        return false;
    }
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    // Eight bits a channel where the driver has them, so pictures of the frame are exact.
    const GLenum colourFormat = HasExtension(extensions, "GL_OES_rgb8_rgba8") ? kRGBA8 : GL_RGBA4;
    GLint saved = 0;
    // The caller's framebuffer binding is remembered here and put back once the new one has been
    // checked.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    glGenFramebuffers(1, &m_frameBuffer);
    glGenRenderbuffers(1, &m_colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colourBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, colourFormat, m_pixelWidth, m_pixelHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colourBuffer);
    // One renderbuffer serves both attachment points and has the colour buffer's size, as ES 2
    // requires of attachments. Without the extension the framebuffer has colour alone.
    if (HasExtension(extensions, "GL_OES_packed_depth_stencil"))
    {
        glGenRenderbuffers(1, &m_depthStencilBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencilBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, m_pixelWidth, m_pixelHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthStencilBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencilBuffer);
    }
    // Unbinding does not detach the buffers; the framebuffer keeps them.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The status is that of the bound framebuffer, so it must be read before the old binding
    // returns.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        QX_PRINT("The offscreen framebuffer is incomplete (status 0x%X)", static_cast<unsigned>(status));
        DeleteOffscreenBuffers();
        return false;
    }
    return true;
}

void CDesktopRenderLayer::DeleteOffscreenBuffers()
{
    if (m_frameBuffer != 0)
        glDeleteFramebuffers(1, &m_frameBuffer);
    if (m_colourBuffer != 0)
        glDeleteRenderbuffers(1, &m_colourBuffer);
    if (m_depthStencilBuffer != 0)
        glDeleteRenderbuffers(1, &m_depthStencilBuffer);
    // Zeroed ids make a second call do nothing and let CreateOffscreenBuffers start afresh.
    m_frameBuffer = m_colourBuffer = m_depthStencilBuffer = 0;
}

// The drawable comes first because the metrics are worked out from its size. Drawing is enabled
// last, after the shaders and limits are in place.
bool CDesktopRenderLayer::Initialise()
{
    if (m_window != nullptr)
    {
        // Replaces the size given to the constructor. The drawable is measured in pixels and can
        // be larger than the window's own size on a high-density screen.
        SDL_GL_GetDrawableSize(m_window, &m_pixelWidth, &m_pixelHeight);
        m_hasDrawable = true;
    }
    else
    {
        m_hasDrawable = CreateOffscreenBuffers();
    }
    if (!m_hasDrawable)
        return false;

    int major = 1, minor = 0;
    ParseGLVersion(major, minor);
    m_shaderManager = std::make_unique<CShaderManager>(m_pointers, StringHelper::Format("%d.%d", major, minor));
    for (size_t i = 0; i < g_BuiltInShaderCount; ++i)
    {
        const SBuiltInShader &shader = g_BuiltInShaders[i];
        m_shaderManager->AddShader(shader.name, shader.vertexSource, shader.fragmentSource);
    }
    // Selected after the loop, when the built-in shaders have been added.
    SetShader(CShaderManager::GetShaderId("default"));

    QueryPlatformLimits();
    SScreenMetrics *metrics = GetScreenMetrics();
    // A scale that is not positive counts as 1, which avoids a division by zero. At 2 pixels a
    // unit, a drawable of 2560 x 1440 gives a view of 1280 x 720.
    const float scale = metrics->pixelsPerLogicalUnit > 0.0f ? metrics->pixelsPerLogicalUnit : 1.0f;
    metrics->SetViewSize(static_cast<float>(m_pixelWidth) / scale, static_cast<float>(m_pixelHeight) / scale);
    SetDrawingEnabled(true);
    return true;
}

void CDesktopRenderLayer::QueryPlatformLimits()
{
    QueryLimits();
    const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    // Either name is enough. The permission is granted here but not withdrawn when both are
    // missing.
    if (HasExtension(extensions, "GL_OES_texture_npot") || HasExtension(extensions, "GL_ARB_texture_non_power_of_two"))
        SetNonPowerOfTwoTexturesAllowed(true);
}

// GL does not tie the viewport to a framebuffer, so it is set again with the binding.
void CDesktopRenderLayer::BindDrawable()
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glViewport(0, 0, m_pixelWidth, m_pixelHeight);
}

// Prepares the drawable and uploads the screen projection, then lets the base class begin its
// frame. Without a drawable the base class is not called either.
void CDesktopRenderLayer::BeginFrame()
{
    if (!m_hasDrawable)
        return;
    m_verticesDrawn = 0;
    BindDrawable();
    // The whole drawable is cleared, also where last frame's scissor box was; a frame that draws nothing to it
    // (only pictures are rasterised) leaves it alone, as clearing it is most of such a frame's cost.
    glDisable(GL_SCISSOR_TEST);
    if (IsScreenDrawing())
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // Logical units, y down, the usable area starting at 0.
    const SScreenMetrics *metrics = GetScreenMetrics();
    // The usable area is centred in the full one: with 1000 units in full and 960 usable, left is
    // -20 and the right edge 980, so x = 0 is where the usable area begins.
    const float left = -static_cast<float>(metrics->fullLogicalWidth - metrics->logicalWidth) / 2.0f;
    const float top = -static_cast<float>(metrics->fullLogicalHeight - metrics->logicalHeight) / 2.0f;
    CMatrix44 projection;
    // The larger y is passed as the bottom edge, which makes y grow downwards.
    projection.MakeOrtho(left, left + static_cast<float>(metrics->fullLogicalWidth),
                         top + static_cast<float>(metrics->fullLogicalHeight), top, 10.0f, -10.0f);
    // Overwrites the current projection in place; the next line then hands it to the current
    // shader.
    m_projection.GetCurrent() = projection;
    ApplyModelViewProj(m_currentShader);

    GLRenderLayer::BeginFrame();
}

// Clears outside the normal frame and does not swap, so a window is not presented here. The
// scissor test is turned off because glClear is limited by it.
void CDesktopRenderLayer::ReleaseDrawnFrame()
{
    if (!m_hasDrawable)
        return;
    BindDrawable();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFlush();
    // Asks the C library to give free heap memory back to the system.
    malloc_trim(0);
}

// The base class ends its frame first, so that whatever it still draws is part of what is
// presented.
void CDesktopRenderLayer::EndFrame()
{
    GLRenderLayer::EndFrame();
    if (!m_hasDrawable)
        return;
    if (m_window != nullptr)
        SDL_GL_SwapWindow(m_window);
    else
        glFlush();
}

// A window's framebuffer belongs to the window system, so just its size is read again. The
// offscreen one is rebuilt at the same size and loses its picture; if that fails, later frames are
// skipped.
void CDesktopRenderLayer::RecreateBuffers()
{
    if (m_window != nullptr)
    {
        SDL_GL_GetDrawableSize(m_window, &m_pixelWidth, &m_pixelHeight);
        return;
    }
    DeleteOffscreenBuffers();
    m_hasDrawable = CreateOffscreenBuffers();
}

// Turns a logical rectangle into GL's scissor box. While a render texture is active the rectangle
// is used unscaled and unflipped. It does nothing while drawing is disabled.
void CDesktopRenderLayer::ApplyScissorRect(const SScissorRect &rect)
{
    if (!IsDrawingEnabled())
        return;
    float x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    if (CRenderToTexture::Get().GetActive() == nullptr)
    {
        // Logical units from the top of the usable area to pixels from the
        // bottom of the drawable.
        const SScreenMetrics *metrics = GetScreenMetrics();
        // The full logical sizes must not be 0 here. For a drawable of 2000 x 1000 with 1000 x 500
        // units in full and 960 x 500 usable, the rectangle (10, 20, 100, 50) becomes x = (10 +
        // 20) * 2 = 60, width 200, height 100 and y = 1000 - 40 - 100 = 860.
        const float scaleX = static_cast<float>(m_pixelWidth) / static_cast<float>(metrics->fullLogicalWidth);
        const float scaleY = static_cast<float>(m_pixelHeight) / static_cast<float>(metrics->fullLogicalHeight);
        const float fullX = x + static_cast<float>(metrics->fullLogicalWidth - metrics->logicalWidth) / 2.0f;
        const float fullY = y + static_cast<float>(metrics->fullLogicalHeight - metrics->logicalHeight) / 2.0f;
        x = fullX * scaleX;
        width *= scaleX;
        height *= scaleY;
        // Uses the height already scaled to pixels, so it must follow the line above.
        y = static_cast<float>(m_pixelHeight) - fullY * scaleY - height;
    }
    // The edges are rounded and not the size, so that neighbours meet without a gap: x = 10.4 with
    // width 10.2 gives the pixels 10 to 21, and a rectangle starting at 20.6 begins at 21.
    const GLint left = static_cast<GLint>(std::lround(x));
    const GLint bottom = static_cast<GLint>(std::lround(y));
    const GLint right = static_cast<GLint>(std::lround(x + width));
    const GLint topEdge = static_cast<GLint>(std::lround(y + height));
    // glScissor rejects negative sizes, so an inverted rectangle becomes an empty box.
    glScissor(left, bottom, right > left ? right - left : 0, topEdge > bottom ? topEdge - bottom : 0);
}

// Copies the drawable into rgba, replacing its contents. On false the output arguments are left
// untouched.
bool CDesktopRenderLayer::ReadFramePixels(std::vector<uint8_t> &rgba, int &width, int &height)
{
    if (!m_hasDrawable)
        return false;
    width = m_pixelWidth;
    height = m_pixelHeight;
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    // Rows are packed without padding, to match rowBytes. The setting stays in force after the
    // call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    rgba.resize(bottomUp.size());
    // GL delivers the bottom row first, so the rows are copied in reverse: with a height of 3, row
    // 0 comes from row 2 and row 1 stays in place.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * rowBytes,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * rowBytes, rowBytes);
    return true;
}

// False means that there was no drawable or that the writer reported failure.
bool CDesktopRenderLayer::SaveFrameAsPNG(const std::string &path)
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadFramePixels(rgba, width, height))
        return false;
    return WritePNGFile(path, rgba, width, height);
}
