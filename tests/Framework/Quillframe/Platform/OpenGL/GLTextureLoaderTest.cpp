/*
 * Uploads decoded images to OpenGL ES and reads single texels back to check what the driver holds.
 * CTextureLoader decodes, on another thread for queued textures, and GLTextureLoader makes the GL
 * texture out of the result when Process runs on the thread that owns the context; until then the
 * texture's id is 0. A surfaceless EGL context lets this work without a window, and the tests are
 * skipped where none can be made. A global switch for sizes that are not powers of two decides
 * whether images are padded.
 */
#include "Platform/OpenGL/GLTextureLoader.h"

#include "../../Graphics/Management/TextureTestSupport.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Management/SpriteInfoBuilders.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace texture_test;

namespace
{
using namespace std::chrono_literals;

// An OpenGL ES 2 context without a surface, current on this thread while it lives.
class CSurfacelessContext
{
public:
    // Each failing step returns early and leaves m_valid false. The members set up to then tell
    // the destructor what has to be undone.
    CSurfacelessContext()
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return;
        m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr))
        {
            // A display that was not initialised is forgotten here, so that the destructor does
            // not terminate it.
            m_display = EGL_NO_DISPLAY;
            return;
        }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when no configuration matches, so the count is checked as
        // well.
        if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(m_display, configAttributes, &config, 1, &count) ||
            count == 0)
            return;
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
        // Made current with no surface at all, so there is no default framebuffer to read from;
        // ReadTexel has to attach the texture to a framebuffer of its own.
        m_valid = m_context != EGL_NO_CONTEXT && eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    }
    ~CSurfacelessContext()
    {
        if (m_display == EGL_NO_DISPLAY)
            return;
        // EGL puts off destroying a context that is still current, so it is released first.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        eglTerminate(m_display);
    }
    bool IsValid() const { return m_valid; }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    bool m_valid = false;
};

// The RGBA value of one texel, read through a framebuffer.
std::vector<uint8_t> ReadTexel(GLuint texture, int x, int y)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Stays at four zeros if the driver cannot render to the texture's format. For a format
    // without alpha a caller can tell, as a texel that was read has alpha 255.
    std::vector<uint8_t> texel(4, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texel;
}

class GLTextureLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!context.IsValid())
            GTEST_SKIP() << "No EGL display for a surfaceless GL context";
        fileIO = MakeFileIO();
        loader = std::make_unique<CTextureLoader>(fileIO.get());
        loader->SetPlatformLoader(std::make_unique<GLTextureLoader>());
        SetNonPowerOfTwoTexturesAllowed(true);
    }
    void TearDown() override { SetNonPowerOfTwoTexturesAllowed(false); }

    // Decodes on the calling thread and hands over as the render pass would.
    void LoadNow(CTexture *texture)
    {
        loader->AddToQueue(texture);
        loader->LoadTextureNow(texture);
        loader->Process();
    }

    // The order matters: members are destroyed last to first, so the loader goes while its file
    // access and the GL context still exist.
    CSurfacelessContext context;
    std::unique_ptr<CDesktopFileIO> fileIO;
    std::unique_ptr<CTextureLoader> loader;
};

std::unique_ptr<CTexture> Image(const std::string &name, const std::string &file, eTextureType type = eTextureType_PNG)
{
    return std::make_unique<CTexture>(name, file, type, eTextureSize_None, false, nullptr);
}
}

TEST_F(GLTextureLoaderTest, ThreePNGsDecodeOnePerPassAndUpload)
{
    auto red = Image("red", "Assets/Images/three_0.png");
    auto green = Image("green", "Assets/Images/three_1.png");
    auto blue = Image("blue", "Assets/Images/three_2.png");
    CTexture *order[] = {red.get(), green.get(), blue.get()};
    for (CTexture *texture : order)
        loader->QueueTexture(texture);
    const std::vector<std::vector<uint8_t>> colours = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Decoding happens on another thread, so the state is polled. If the ten seconds run out,
        // the checks below fail instead of the test hanging.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (loader->GetTextureState(order[i]) != eTextureState_Decoded && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        loader->Process();
        ASSERT_NE(order[i]->GetTextureID(), 0u);
        EXPECT_TRUE(glIsTexture(order[i]->GetTextureID()));
        EXPECT_EQ(order[i]->GetPixelData(), nullptr); // freed after upload
        // Four bytes per texel and no padding: 64, 80 and 96 bytes.
        EXPECT_EQ(order[i]->m_memorySize, static_cast<uint32_t>((4 + i) * 4 * 4));
        EXPECT_EQ(ReadTexel(order[i]->GetTextureID(), 3, 3), colours[static_cast<size_t>(i)]);
    }

    loader->SetTextureState(red.get(), eTextureState_Unloaded);
    // Kept aside because RemoveTexture sets the texture's id to 0.
    const GLuint name = red->GetTextureID();
    loader->RemoveTexture(red.get());
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(red->GetTextureID(), 0u);

    // A texture that never got a GL name is unloaded quietly.
    CLogCapture log;
    auto never = Image("never", "Assets/Images/three_0.png");
    loader->RemoveTexture(never.get());
    EXPECT_FALSE(log.Contains("BAD TIMES"));
}

TEST_F(GLTextureLoaderTest, NonPowerOfTwoImagesArePaddedWhenNotAllowed)
{
    SetNonPowerOfTwoTexturesAllowed(false);
    auto odd = Image("odd", "Assets/Images/odd.png");
    LoadNow(odd.get());
    ASSERT_NE(odd->GetTextureID(), 0u);
    // The 300 by 200 image grows to the next powers of two, 512 by 256, which is 524288 bytes
    // instead of 240000.
    EXPECT_EQ(odd->m_memorySize, 512u * 256u * 4u);
    EXPECT_EQ(ReadTexel(odd->GetTextureID(), 0, 0), (std::vector<uint8_t> {255, 0, 0, 255}));
    // The last texel of the image itself: it still lies at (299, 199), so the padding comes after
    // the image and does not shift or scale it.
    EXPECT_EQ(ReadTexel(odd->GetTextureID(), 299, 199), (std::vector<uint8_t> {0, 0, 255, 255}));
}

TEST_F(GLTextureLoaderTest, JPEGsUploadAsRGBAndConvertToRGB565)
{
    CTempFolder folder;
    folder.Write("Assets/photo.jpg", EncodeJPEG(30, 17, 3, [](int, int, int c) { return uint8_t(c == 0 ? 255 : 0); }));
    auto rootIO = MakeFileIO(folder.Path());
    CTextureLoader jpegLoader(rootIO.get());
    jpegLoader.SetPlatformLoader(std::make_unique<GLTextureLoader>());
    for (ePixelFormat target : {ePixelFormat_RGB_888, ePixelFormat_RGB_565})
    {
        SCOPED_TRACE(target);
        auto photo = Image("photo", "Assets/photo.jpg", eTextureType_JPEG);
        photo->SetTargetFormat(target);
        jpegLoader.AddToQueue(photo.get());
        ASSERT_TRUE(jpegLoader.LoadTextureNow(photo.get()));
        jpegLoader.Process();
        ASSERT_NE(photo->GetTextureID(), 0u);
        // The 30 by 17 photo is counted as 32 by 20, both sides rounded up to a multiple of 4:
        // 1920 bytes at 3 bytes a texel, 1280 at 2.
        EXPECT_EQ(photo->m_memorySize, 32u * 20u * (target == ePixelFormat_RGB_888 ? 3u : 2u));
        const std::vector<uint8_t> texel = ReadTexel(photo->GetTextureID(), 10, 10);
        // Zero alpha means that the texel could not be read, and the colour is then left
        // unchecked. The margin of 8 allows for JPEG loss and the coarser steps of RGB565.
        if (!texel.empty() && texel[3] != 0)
        {
            EXPECT_NEAR(texel[0], 255, 8);
            EXPECT_NEAR(texel[1], 0, 8);
        }
    }
}

TEST_F(GLTextureLoaderTest, PixelTexturesKeepTheirPixelsForUpdates)
{
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    CTexture canvas;
    canvas.m_name = "canvas";
    canvas.SetKeptPixels(pixels.data(), 4, 4);
    loader->CompleteTexture(&canvas);
    ASSERT_NE(canvas.GetTextureID(), 0u);
    // Unlike the pixels of an image file, these are not freed after the upload.
    EXPECT_EQ(canvas.GetPixelData(), pixels.data());
    EXPECT_EQ(ReadTexel(canvas.GetTextureID(), 1, 1), (std::vector<uint8_t> {0, 0, 0, 0}));

    const uint8_t white[4] = {255, 255, 255, 255};
    canvas.SetPixels(1, 1, 1, 1, white);
    loader->TexturePixelsChanged(&canvas);
    EXPECT_EQ(ReadTexel(canvas.GetTextureID(), 1, 1), (std::vector<uint8_t> {255, 255, 255, 255}));

    // A bare texture of type none keeps what its owner gave it, too.
    CTexture bare;
    bare.m_name = "bare";
    bare.m_width = 4;
    bare.m_height = 4;
    bare.m_pixelData = pixels.data();
    loader->CompleteTexture(&bare);
    EXPECT_EQ(bare.m_pixelData, pixels.data());
    // White without any further change, since this texture shares the buffer that SetPixels wrote
    // to.
    EXPECT_EQ(ReadTexel(bare.GetTextureID(), 1, 1), (std::vector<uint8_t> {255, 255, 255, 255}));
}

TEST_F(GLTextureLoaderTest, PVRUploadReportsTheDriversAnswer)
{
    CLogCapture log;
    auto pvr = Image("pvr", "Assets/Images/pvrtc4_16x16.pvr", eTextureType_PVR);
    LoadNow(pvr.get());
    EXPECT_NE(pvr->GetTextureID(), 0u);
    // 16 by 16 texels at 4 bits each.
    EXPECT_EQ(pvr->m_memorySize, 128u);
    // Mesa has no PVRTC: the upload is tried and its error reported.
    const bool supported = std::string(reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS)))
                               .find("GL_IMG_texture_compression_pvrtc") != std::string::npos;
    if (!supported)
    {
        // 0x0500 is GL_INVALID_ENUM, the answer to a format the driver does not know. The id and
        // the size checked above are set even so.
        EXPECT_TRUE(log.Contains("! Error uploading compressed texture: glError: 0x0500"));
    }
}

namespace
{
// Told after the uploader (listeners go in order): counts the bands it saw and those still holding pixels.
class CUploadedBands : public ITextureLoaderListener
{
public:
    void TextureEvent(eTextureLoaderEvent event, CTexture *texture) override
    {
        // The last band is announced as loaded and not as a decoded band, so both events count.
        if (event != eTextureLoaderEvent_BandDecoded && event != eTextureLoaderEvent_Loaded)
            return;
        ++bands;
        if (texture->GetPixelData() != nullptr)
            ++withPixels;
    }
    // Written under the loader's listener lock, read once the texture is loaded.
    int bands = 0;
    int withPixels = 0;
};
}

// A texture decoded in bands is drawn from only once its last band is up, and then shows the whole image, padded
// or not.
TEST_F(GLTextureLoaderTest, BandsUploadIntoOneTextureThatGetsItsIdWithTheLast)
{
    struct SCase
    {
        const char *name;
        bool padded;
        uint32_t memory;
    };
    const SCase cases[] = {{"not padded", false, 300u * 200u * 4u}, {"padded", true, 512u * 256u * 4u}};
    for (const SCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SetNonPowerOfTwoTexturesAllowed(!c.padded);
        // Bands of 64 rows.
        loader->SetBandedDecoding(1, 300u * 4u * 64u);
        CUploadedBands uploaded;
        loader->AddListener(&uploaded);
        auto odd = Image("odd", "Assets/Images/odd.png");
        loader->QueueTexture(odd.get());
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The id stays 0 until the last band is up, so the loop waits for each decoded band and
        // hands it to Process before it looks for the next.
        while (odd->GetTextureID() == 0 && std::chrono::steady_clock::now() < deadline)
        {
            if (loader->GetTextureState(odd.get()) == eTextureState_Decoded)
                loader->Process();
            else
                std::this_thread::sleep_for(1ms);
        }
        // The listener is a local of this round, so it is taken off before it goes out of scope.
        loader->RemoveListener(&uploaded);
        // 200 rows in bands of 64: three full ones and a last one of 8.
        EXPECT_EQ(uploaded.bands, 4);
        EXPECT_EQ(uploaded.withPixels, 0); // each band freed once up
        ASSERT_NE(odd->GetTextureID(), 0u);
        // The partial id must be cleared once the texture has its final one.
        EXPECT_EQ(odd->GetPartialTextureID(), 0u);
        EXPECT_EQ(odd->m_memorySize, c.memory);
        EXPECT_EQ(ReadTexel(odd->GetTextureID(), 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
        // Row 199 belongs to the short last band (rows 192 to 199), so this shows that it landed
        // in the right place.
        EXPECT_EQ(ReadTexel(odd->GetTextureID(), 299, 199), (std::vector<uint8_t>{0, 0, 255, 255}));
        loader->SetTextureState(odd.get(), eTextureState_Unloaded);
        loader->RemoveTexture(odd.get());
        loader->Process();
    }
}
