#include "BaseApplication/FrameHandOver.h"

#include "Graphics/Render/RenderQueue.h"
#include "Graphics/Render/TextureResourceHandler.h"

#include <utility>

namespace
{
// Takes the requests of a frame that nothing draws and does nothing with them.
class CDroppingResourceHandler : public IRenderResourceHandler
{
public:
    void LoadTexture(const std::string &) override {}
    bool UnloadTexture(const std::string &) override { return true; }
    void TextureFromPixels(CTexture *) override {}
    void TexturePixelsChanged(CTexture *) override {}
    void UpdateTextureRegion(const STextureRegionUpdate &) override {}
    void CreateFrameBuffer(SFrameBufferSetup *setup) override { delete setup; }
    void DeleteFrameBuffer(const std::string &) override {}
};
}

CFrameHandOver::CFrameHandOver() = default;

CFrameHandOver::~CFrameHandOver()
{
    Stop();
    // Destroyed in the background without a render thread: a mutex must not die locked.
    ResumeRendering();
}

void CFrameHandOver::Start(std::function<void()> body)
{
    if (m_thread.joinable())
        return;
    m_barrier = std::make_unique<std::barrier<>>(2);
    m_running = true;
    m_thread = std::thread(std::move(body));
    // The render thread comes here once its drawing is set up.
    m_barrier->arrive_and_wait();
}

void CFrameHandOver::Stop()
{
    if (!m_thread.joinable())
        return;
    m_running = false;
    // The render thread may be waiting for the pause lock (background) or at the frame's first meeting.
    ResumeRendering();
    // Meets the render thread once more and leaves the barrier, so its remaining waits do not block.
    m_barrier->arrive_and_drop();
    m_thread.join();
    m_barrier.reset();
}

void CFrameHandOver::MeetAtFrameStart()
{
    if (m_barrier)
        m_barrier->arrive_and_wait();
}

void CFrameHandOver::MeetAtFrameEnd()
{
    if (m_barrier)
        m_barrier->arrive_and_wait();
}

void CFrameHandOver::PauseRendering()
{
    if (m_pauseHeld)
        return;
    // The render thread finishes the frame it draws first.
    m_pauseLock.lock();
    m_pauseHeld = true;
}

void CFrameHandOver::ResumeRendering()
{
    if (!m_pauseHeld)
        return;
    m_pauseHeld = false;
    m_pauseLock.unlock();
}

void CFrameHandOver::SetUpDone()
{
    m_barrier->arrive_and_wait();
}

bool CFrameHandOver::BeginDrawing()
{
    // First meeting: the start of the main thread's BeginFrame.
    m_barrier->arrive_and_wait();
    if (!m_running)
        return false;
    m_drawing = std::unique_lock<std::mutex>(m_pauseLock);
    return true;
}

void CFrameHandOver::FinishDrawing()
{
    // Second meeting: the end of the main thread's EndFrame.
    m_barrier->arrive_and_wait();
    CRenderQueue::Get().Swap();
    RunTexturePass();
    m_drawing.unlock();
}

void CFrameHandOver::RunTexturePass()
{
    if (m_resourceHandler != nullptr)
    {
        m_resourceHandler->RunTexturePass(CRenderQueue::Get());
        return;
    }
    CDroppingResourceHandler dropping;
    CRenderQueue::Get().ExecuteResourceRequests(dropping);
}
