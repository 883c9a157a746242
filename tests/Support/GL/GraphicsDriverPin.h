#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <fstream>
#include <string>

// Mesa keeps a few small allocations in the driver's own globals. When the last
// display is terminated the driver is unloaded and the leak checker, no longer
// able to see those globals, reports them as leaks of an unknown module. Loading
// the driver once before any drawing and marking it never-unload keeps it mapped,
// so those blocks stay reachable and real leaks still show.
inline void PinGraphicsDriver()
{
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        const std::size_t pathStart = line.find('/');
        if (pathStart == std::string::npos)
            continue;
        const std::string path = line.substr(pathStart);
        if (path.find("/dri/") != std::string::npos)
            dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    eglTerminate(display);
}
