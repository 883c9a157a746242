/*
 * Runs the render thread from context set-up to teardown. RenderThreadEntry sets up a window or
 * surfaceless context, builds a render layer and a texture resource handler on it, then announces
 * through the frame hand-over that set-up is done. The loop then draws one frame per hand-over
 * until BeginDrawing returns false, and teardown runs on this same thread. If the context or layer
 * fails, or the mode draws nothing, the loop still runs and DrawFrame only frees the queued
 * commands. Other threads reach it through atomics and a mutex-guarded screenshot request.
 */
#include "platform/desktop/DesktopView.h"

#include "BaseApplication/AppClass.h"
#include "BaseApplication/FrameHandOver.h"
#include "Graphics/Render/RenderQueue.h"
#include "Platform/OpenGL/DesktopRenderLayer.h"
#include "Platform/OpenGL/GLResourceHandler.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/RecordingInterface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <memory>

namespace
{
// Without a drawing context nothing is uploaded, but a decoded texture is still marked loaded, so screens that
// wait for their pictures go on running.
class CDesktopViewNoGLResources final : public CTextureResourceHandler
{
public:
    using CTextureResourceHandler::CTextureResourceHandler;
    // With no context there is no texture to write to, so the update is dropped.
    void UpdateTextureRegion(const STextureRegionUpdate &) override {}
    // The handler owns the set-up record it is passed, so it must be deleted here although no
    // frame buffer is made.
    void CreateFrameBuffer(SFrameBufferSetup *setup) override { delete setup; }
    void DeleteFrameBuffer(const std::string &) override {}
};
} // namespace

// Handles of the drawing context; which ones are set depends on the mode.
struct CDesktopView::SContext
{
    // The initial values double as "not made" marks: TearDownContext tests them and puts them
    // back, so calling it twice, or after a partial set-up, is harmless.
    SDL_GLContext sdlContext = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
};

// Only stores the parameters. The context is made later in RenderThreadEntry, because a GL context
// is current per thread and must be made current on the thread that draws.
CDesktopView::CDesktopView(eGraphicsMode mode, SDL_Window *window, int width, int height)
    : m_mode(mode), m_window(window), m_width(width), m_height(height), m_context(std::make_unique<SContext>())
{
}

// Defined here rather than in the header because the unique_ptr members need the complete types of
// SContext, the layer and the resource handler to delete them.
CDesktopView::~CDesktopView() = default;

void CDesktopView::RenderThreadEntry(CApp &app)
{
    CCore::SetThreadName("Render Thread");
    CCore::SetThreadID(THREAD_ID_RENDER);

    m_hasContext = SetUpContext();
    if (m_hasContext)
    {
        // The layer draws into the window, or headless into a framebuffer of its own.
        m_layer = std::make_unique<CDesktopRenderLayer>(app, m_mode == eGraphicsMode_Window ? m_window : nullptr,
                                                        m_width, m_height);
        // A context without a working layer is of no use, so both are undone and the thread
        // carries on exactly as if no context had been made.
        if (!m_layer->Initialise())
        {
            m_layer.reset();
            TearDownContext();
            m_hasContext = false;
        }
        else if (app.m_pTextureManager != nullptr && app.m_pTextureLoader != nullptr)
        {
            m_resources = std::make_unique<CGLResourceHandler>(*app.m_pTextureManager, *app.m_pTextureLoader, *m_layer);
        }
    }
    // Reached in the mode that draws nothing and after either failure above, so textures still get
    // a handler.
    if (!m_hasContext && app.m_pTextureManager != nullptr && app.m_pTextureLoader != nullptr)
        m_resources = std::make_unique<CDesktopViewNoGLResources>(*app.m_pTextureManager, *app.m_pTextureLoader);
    m_recorder = app.m_pScreenRecorder;
    CFrameHandOver &handOver = app.GetFrameHandOver();
    // The handler is in place before set-up is reported done. After the loop it is withdrawn
    // before TearDownContext destroys it, so the hand-over never keeps a dangling pointer.
    handOver.SetResourceHandler(m_resources.get());
    handOver.SetUpDone();
    RenderThreadLoop(handOver);
    handOver.SetResourceHandler(nullptr);
    TearDownContext();
    // SDL's per-thread data (the current GL context, the error text) is freed on exit only for threads SDL
    // started itself.
    SDL_TLSCleanup();

    CCore::ClearThreadID();
}

void CDesktopView::RenderThreadLoop(CFrameHandOver &handOver)
{
    while (handOver.BeginDrawing())
    {
        DrawFrame();
        handOver.FinishDrawing();
        // Counted after the frame is handed back, so during DrawFrame the counter still holds the
        // number of earlier frames. Frames whose commands were only freed count too.
        ++m_framesDrawn;
    }
}

bool CDesktopView::SetUpContext()
{
    if (m_mode == eGraphicsMode_Window)
    {
        if (m_window == nullptr)
            return false;
        m_context->sdlContext = SDL_GL_CreateContext(m_window);
        if (m_context->sdlContext == nullptr)
        {
            QX_PRINT("Unable to create an OpenGL ES context: %s", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(m_window, m_context->sdlContext);
        // The shell's loop sets the pace; the swap must not wait for a refresh the loop already waited for.
        SDL_GL_SetSwapInterval(0);
        QX_PRINT("Rendering to the window: %s", reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    }
    else if (m_mode == eGraphicsMode_Surfaceless)
    {
        SContext &c = *m_context;
        c.eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (c.eglDisplay == EGL_NO_DISPLAY || !eglInitialize(c.eglDisplay, &major, &minor))
        {
            QX_PRINT("Unable to open the surfaceless EGL display (error 0x%x)", static_cast<unsigned>(eglGetError()));
            // Marks the display as not open, so a later TearDownContext does not terminate a
            // display that was never initialised.
            c.eglDisplay = EGL_NO_DISPLAY;
            return false;
        }
        // Surfaceless configs carry no window bit, which eglChooseConfig asks for by default.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configCount = 0;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        // The conditions run in order and stop at the first failure. The API is bound first
        // because eglCreateContext makes a context for the thread's current API, and configCount
        // is checked because eglChooseConfig can succeed with no match.
        if (!eglBindAPI(EGL_OPENGL_ES_API) ||
            !eglChooseConfig(c.eglDisplay, configAttributes, &config, 1, &configCount) || configCount < 1 ||
            (c.eglContext = eglCreateContext(c.eglDisplay, config, EGL_NO_CONTEXT, contextAttributes)) ==
                EGL_NO_CONTEXT ||
            !eglMakeCurrent(c.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, c.eglContext))
        {
            QX_PRINT("Unable to create a surfaceless OpenGL ES context (error 0x%x)",
                     static_cast<unsigned>(eglGetError()));
            // The display is initialised by now and the context may exist, so whatever was made
            // has to be released.
            TearDownContext();
            return false;
        }
        QX_PRINT("Headless rendering through EGL %d.%d: %s", major, minor,
                 reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    }
    else
    {
        return false;
    }
    return true;
}

void CDesktopView::TearDownContext()
{
    // GL objects go while their context is still current.
    m_resources.reset();
    // The GL resource handler was built on a reference to the layer, so the layer goes second.
    m_layer.reset();
    SContext &c = *m_context;
    if (c.sdlContext != nullptr)
    {
        // The context is released from this thread before it is deleted.
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(c.sdlContext);
        c.sdlContext = nullptr;
    }
    if (c.eglDisplay != EGL_NO_DISPLAY)
    {
        // A context that is still current would only be marked for destruction, so it is unbound
        // first.
        eglMakeCurrent(c.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (c.eglContext != EGL_NO_CONTEXT)
            eglDestroyContext(c.eglDisplay, c.eglContext);
        eglTerminate(c.eglDisplay);
        eglReleaseThread();
        c.eglContext = EGL_NO_CONTEXT;
        c.eglDisplay = EGL_NO_DISPLAY;
    }
}

void CDesktopView::DrawFrame()
{
    tRenderQueue &commands = CRenderQueue::Get().GetRenderCommands();
    // Nothing will execute these commands, so their payloads are freed here. Without this the
    // queue would grow with each frame.
    if (!m_layer)
    {
        for (const SRenderCommand &command : commands)
            DeleteRenderCommandPayload(command);
        commands.clear();
        return;
    }
    std::string screenshotPath;
    uint64_t screenshotFrame = 0;
    {
        // The lock covers only the copying of the request, so a thread asking for a picture does
        // not wait while the PNG is written.
        std::lock_guard<std::mutex> lock(m_screenshotMutex);
        // Frames count from 1: with 41 frames finished this is frame 42, and a request for 42
        // matches. The counter then moves on, so a request is served once, and one for a frame
        // already drawn never matches.
        if (!m_screenshotPath.empty() && m_framesDrawn + 1 == m_screenshotFrame)
        {
            screenshotPath = m_screenshotPath;
            screenshotFrame = m_screenshotFrame;
            m_screenshotSaved = false;
        }
    }
    // Asked once per frame and kept, so that the choice to rasterise and the later read-back
    // agree.
    const bool recordFrame = m_recorder != nullptr && m_recorder->WantsFrame();
    // In pictures-only mode a frame still has to be rasterised when its pixels are about to be
    // read, for a screenshot or for the recorder.
    m_layer->SetScreenDrawing(!m_picturesOnly.load() || !screenshotPath.empty() || recordFrame);
    m_layer->BeginFrame();
    m_layer->Draw(&commands);
    if (recordFrame && m_layer->ReadFramePixels(m_recordedPixels, m_recordedWidth, m_recordedHeight))
        m_recorder->AddFrame(m_recordedPixels.data(), m_recordedWidth, m_recordedHeight);
    if (!screenshotPath.empty())
    {
        // If saving fails, m_screenshotSaved stays false as set above, and the frame is not tried
        // again.
        if (m_layer->SaveFrameAsPNG(screenshotPath))
        {
            m_screenshotSaved = true;
            QX_PRINT("Saved frame %llu as '%s'", static_cast<unsigned long long>(screenshotFrame),
                     screenshotPath.c_str());
        }
    }
    m_layer->EndFrame();
}
