/*
 * Keeps a table of named off-screen frame buffers and redirects drawing into them.
 * CreateFrameBuffer wraps an existing texture, and SetActiveFrameBuffer then binds the result,
 * sets the viewport and pushes a matching projection. The screen's binding and viewport are saved
 * when the first target is activated and restored when an empty name is given, however many
 * targets were used in between. Each switch away from a target pops the projection it pushed, so
 * the stack stays balanced.
 */
#include "Platform/OpenGL/RenderToTexture.h"

#include "Graphics/Management/Texture.h"
#include "Graphics/Render/MatrixStack.h"
#include "Math/MathematicTypes/Matrix44.h"
#include "Platform/Shared/Core.h"
#include "Platform/Shared/DebugStream.h"

#include <GLES2/gl2.h>

CRenderToTexture &CRenderToTexture::Get()
{
    // Never destroyed: the render thread may still use it while the process exits.
    static CRenderToTexture *instance = new CRenderToTexture();
    return *instance;
}

// The pointer stays valid until the frame buffer of that name is deleted.
const SFrameBuffer *CRenderToTexture::Find(const std::string &name) const
{
    auto it = m_frameBuffers.find(name);
    return it == m_frameBuffers.end() ? nullptr : &it->second;
}

uint32_t CRenderToTexture::CreateFrameBuffer(const SFrameBufferSetup *setup)
{
    const double start = CCore::GetCurrentMediaTime();
    if (setup == nullptr || setup->texture == nullptr)
    {
        QX_PRINT("Framebuffer setup without a texture.");
        return 0;
    }
    // An existing entry is kept and the new request refused. Both checks come before any GL object
    // is made, so returning early leaves nothing to release.
    if (m_frameBuffers.count(setup->name) != 0)
    {
        QX_PRINT("Framebuffer with key '%s' already exists.", setup->name.c_str());
        return 0;
    }

    const GLuint texture = setup->texture->GetTextureID();
    const GLsizei width = setup->texture->GetWidth();
    const GLsizei height = setup->texture->GetHeight();
    // Creation has to bind the new frame buffer, so the current binding is remembered and restored
    // before the status is acted on. Drawing continues to the same place on success and failure.
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    GLuint depthStencil = 0;
    if (setup->withDepthAndStencil)
    {
        // The storage takes the size the texture reports, since ES 2.0 treats attachments of
        // different sizes as incomplete.
        glGenRenderbuffers(1, &depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
        // GL_DEPTH24_STENCIL8_OES: 24-bit depth with 8-bit stencil.
        glRenderbufferStorage(GL_RENDERBUFFER, 0x88F0, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (setup->withDepthAndStencil)
    {
        // One packed buffer serves both attachment points, as ES 2.0 has no combined one.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    }
    // Checks whichever frame buffer is bound, so it must come before the restore.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));

    if (status == GL_FRAMEBUFFER_COMPLETE)
    {
        SFrameBuffer &entry = m_frameBuffers[setup->name];
        entry.frameBuffer = frameBuffer;
        entry.texture = texture;
        entry.width = static_cast<uint32_t>(width);
        entry.height = static_cast<uint32_t>(height);
        entry.hasDepthStencil = setup->withDepthAndStencil;
        entry.depthStencilBuffer = depthStencil;
        return frameBuffer;
    }

    QX_PRINT("Failed to create framebuffer with '%s' (%d) with texture ID (%d) in %fs. Error status: 0x%X.",
             setup->name.c_str(), static_cast<int>(frameBuffer), static_cast<int>(texture),
             CCore::GetCurrentMediaTime() - start, static_cast<unsigned>(status));
    glDeleteFramebuffers(1, &frameBuffer);
    if (depthStencil != 0)
        glDeleteRenderbuffers(1, &depthStencil);
    return 0;
}

void CRenderToTexture::DeleteFrameBuffer(const std::string &name)
{
    auto it = m_frameBuffers.find(name);
    if (it == m_frameBuffers.end())
    {
        QX_PRINT("Could not find a frame buffer with name '%s'.", name.c_str());
        return;
    }
    // Deleting the active target returns drawing to the screen first, so the
    // active entry never dangles.
    if (m_active == &it->second)
        SetActiveFrameBuffer("", CVec2(), 1.0f, *m_activeProjection);
    // Deactivating leaves the map untouched, so the iterator still holds. The colour texture is
    // not deleted: it came from the setup and was only attached.
    glDeleteFramebuffers(1, &it->second.frameBuffer);
    if (it->second.hasDepthStencil && it->second.depthStencilBuffer != 0)
        glDeleteRenderbuffers(1, &it->second.depthStencilBuffer);
    m_frameBuffers.erase(it);
}

void CRenderToTexture::SetActiveFrameBuffer(const std::string &name, const CVec2 &offset, float scale,
                                            CMatrixStack &projection)
{
    if (name.empty())
    {
        if (m_active == nullptr)
        {
            QX_PRINT("Deactivating RTT failed, no RTT currently active.");
            return;
        }
        // Acts on the stack passed in, which therefore has to be the one the active target pushed
        // onto.
        projection.Pop();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_savedFrameBuffer));
        glViewport(static_cast<GLint>(m_savedViewport[0]), static_cast<GLint>(m_savedViewport[1]),
                   static_cast<GLsizei>(m_savedViewport[2]), static_cast<GLsizei>(m_savedViewport[3]));
        m_active = nullptr;
        m_activeProjection = nullptr;
        return;
    }

    auto it = m_frameBuffers.find(name);
    if (it == m_frameBuffers.end())
    {
        QX_PRINT("Could not find a framebuffer with name '%s'.", name.c_str());
        return;
    }
    if (m_active != nullptr)
    {
        // Only the old target's projection is removed. The saved screen state is left alone,
        // because reading it now would record the old target instead of the screen.
        projection.Pop();
    }
    else
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 4; ++i)
            m_savedViewport[i] = static_cast<float>(viewport[i]);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        m_savedFrameBuffer = bound;
    }

    SFrameBuffer &target = it->second;
    glBindFramebuffer(GL_FRAMEBUFFER, target.frameBuffer);
    glViewport(0, 0, static_cast<GLsizei>(target.width), static_cast<GLsizei>(target.height));

    CMatrix44 ortho;
    // Scale sets how many units span the target: 512 by 256 pixels at scale 2 covers 1024 by 512
    // units, so drawings come out at half size.
    ortho.MakeOrtho(0.0f, static_cast<float>(target.width) * scale, 0.0f, static_cast<float>(target.height) * scale,
                    100.0f, -100.0f);
    CMatrix44 translation;
    translation.TranslateXY(offset);
    projection.Push();
    projection.GetCurrent() = CMatrix44::Multiply(translation, ortho);
    // Adding or erasing other map entries does not move this one, so the pointer holds until its
    // own entry is erased.
    m_active = &target;
    m_activeProjection = &projection;
}
