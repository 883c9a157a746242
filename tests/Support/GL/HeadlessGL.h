#pragma once

#include <memory>
#include <string>

// An OpenGL ES 2 context without any surface (EGL on Mesa's surfaceless
// platform, llvmpipe where there is no GPU), current on the constructing
// thread for the object's life. Tests draw into framebuffer objects of their own
// or of the code under test.
class CHeadlessGL
{
public:
    CHeadlessGL();
    ~CHeadlessGL();
    CHeadlessGL(const CHeadlessGL &) = delete;
    CHeadlessGL &operator=(const CHeadlessGL &) = delete;

    // False when no context could be made; GetError says why.
    bool IsValid() const { return m_valid; }
    const std::string &GetError() const { return m_error; }

private:
    struct SHandles;

    std::unique_ptr<SHandles> m_handles;
    bool m_valid = false;
    std::string m_error;
};
