/*
 * Makes an OpenGL ES 2 context current with no draw or read surface bound to it. The constructor
 * goes through display, config, context and make-current in that order, and a failing step leaves
 * its text in m_error while m_valid stays false. The destructor judges by the handles how far that
 * got and undoes the matching part.
 */
#include "Support/GL/HeadlessGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

struct CHeadlessGL::SHandles
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace
{
std::string EGLFailure(const char *step)
{
    char text[96];
    // eglGetError reports on the thread's latest EGL call and resets it, so this has to run before
    // another EGL call is made.
    std::snprintf(text, sizeof(text), "%s failed (EGL error 0x%x)", step, static_cast<unsigned>(eglGetError()));
    return text;
}
}

CHeadlessGL::CHeadlessGL() : m_handles(std::make_unique<SHandles>())
{
    SHandles &h = *m_handles;
    h.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (h.display == EGL_NO_DISPLAY || !eglInitialize(h.display, &major, &minor))
    {
        m_error = EGLFailure("Opening the surfaceless display");
        // Reset so that the destructor returns early instead of using a display that was not
        // initialised.
        h.display = EGL_NO_DISPLAY;
        return;
    }
    // Surfaceless configs carry no window bit, which eglChooseConfig asks for by default.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // A search that matches nothing still succeeds, with a count of 0, so the count is tested too.
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(h.display, configAttributes, &config, 1, &configCount) ||
        configCount < 1)
    {
        m_error = EGLFailure("Choosing an ES 2 config");
        return;
    }
    h.context = eglCreateContext(h.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (h.context == EGL_NO_CONTEXT)
    {
        m_error = EGLFailure("Creating the context");
        return;
    }
    if (!eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, h.context))
    {
        m_error = EGLFailure("Making the context current");
        return;
    }
    m_valid = true;
}

CHeadlessGL::~CHeadlessGL()
{
    SHandles &h = *m_handles;
    if (h.display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (h.context != EGL_NO_CONTEXT)
        eglDestroyContext(h.display, h.context);
    // The display stays initialised for the process: terminating it unloads the
    // driver, whose remaining allocations the leak checker then cannot place.
    eglReleaseThread();
}
