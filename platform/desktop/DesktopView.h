#pragma once

#include "BaseApplication/RenderView.h"
#include "platform/desktop/ShellOptions.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CDesktopRenderLayer;
class CFrameHandOver;
class CRecordingInterface;
class CTextureResourceHandler;
struct SDL_Window;

// The desktop's view: owns the drawing context of the render thread and runs that thread's body.
// Window mode makes an OpenGL ES 2.0 context current on the shell's SDL window; surfaceless mode uses an
// EGL context without a surface and draws into an offscreen buffer; mode None draws nothing. A context that
// cannot be made is logged and the thread goes on without graphics, so the frame barrier is always met.
class CDesktopView : public IRenderView
{
public:
    // window: the shell's window in window mode, otherwise null. Width and height in pixels.
    CDesktopView(eGraphicsMode mode, SDL_Window *window, int width, int height);
    ~CDesktopView() override;
    CDesktopView(const CDesktopView &) = delete;
    CDesktopView &operator=(const CDesktopView &) = delete;

    // Render thread ("Render Thread").
    void RenderThreadEntry(CApp &app) override;

    // Before the render thread starts: the picture of the given frame (counted
    // from 1) is saved as a PNG file at path.
    void SetScreenshot(const std::string &path, uint64_t frame)
    {
        std::lock_guard<std::mutex> lock(m_screenshotMutex);
        m_screenshotPath = path;
        m_screenshotFrame = frame;
        m_screenshotSaved = false;
    }
    // Any thread: the picture of the given frame (counted from 1, as GetFramesDrawn counts) replaces any
    // earlier request.
    void RequestScreenshot(const std::string &path, uint64_t frame) { SetScreenshot(path, frame); }
    // Any thread: whether the last requested picture was written.
    bool HasSavedScreenshot() const { return m_screenshotSaved.load(); }

    // Any thread: with true only the frames saved as pictures reach the screen buffer; the others run their
    // commands but rasterise nothing (headless runs, where no one sees the other frames).
    void SetPicturesOnly(bool picturesOnly) { m_picturesOnly = picturesOnly; }

    // Any thread.
    uint64_t GetFramesDrawn() const { return m_framesDrawn.load(); }
    // True once the render thread has set up its context (false for mode None or after a failed set-up).
    bool HasContext() const { return m_hasContext.load(); }

private:
    struct SContext;

    // Render thread.
    void RenderThreadLoop(CFrameHandOver &handOver);
    bool SetUpContext();
    void TearDownContext();
    // Draws the frame's commands while the context is set up; frees them unexecuted otherwise.
    void DrawFrame();

    eGraphicsMode m_mode;
    SDL_Window *m_window;
    int m_width;
    int m_height;
    std::unique_ptr<SContext> m_context;
    std::unique_ptr<CDesktopRenderLayer> m_layer;
    // The GL pass with a context; without one a pass that only marks decoded textures loaded.
    std::unique_ptr<CTextureResourceHandler> m_resources;
    std::mutex m_screenshotMutex;
    std::string m_screenshotPath;
    uint64_t m_screenshotFrame = 0;
    std::atomic<bool> m_screenshotSaved {false};
    std::atomic<uint64_t> m_framesDrawn {0};
    std::atomic<bool> m_hasContext {false};
    std::atomic<bool> m_picturesOnly {false};
    // Render thread: the screen recorder that asks for frames (the application's; it outlives the thread), and
    // the buffer its frames are read into, kept across frames.
    CRecordingInterface *m_recorder = nullptr;
    std::vector<uint8_t> m_recordedPixels;
    int m_recordedWidth = 0;
    int m_recordedHeight = 0;
};
