/*
 * Carries a texture from decoded pixels to a GL texture and finally to its deletion. TextureEvent
 * is the entry: for a whole image it binds a new texture, then a loader picked by file type
 * converts where needed, chooses the GL format and padding, and uploads. An image decoded in bands
 * gathers in a partial texture over several events, and that name becomes the texture's id only
 * with the last band. Progress between events is kept in the CTexture itself. The whole-image
 * loaders write to whatever is bound to GL_TEXTURE_2D, so binding has to come first.
 */
#include "Platform/OpenGL/GLTextureLoader.h"

#include "Graphics/Management/PVR/PVRTextures.h"
#include "Graphics/Management/Texture.h"
#include "Platform/Shared/MathHelper.h"
#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/ScreenMetrics.h"
#include "Utilities/Images/PixelConversion.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace
{
struct SGLFormat
{
    // Also passed as the internal format, because OpenGL ES 2.0 requires the two to be equal.
    GLenum format;
    GLenum type;
    uint32_t bytesPerPixel;
};

// Target pixel format to GL format and type. Grey-alpha applies to PNG uploads only.
SGLFormat FormatFor(ePixelFormat target, bool png)
{
    switch (target)
    {
    case ePixelFormat_RGBA_4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
    case ePixelFormat_RGB_888:
        return {GL_RGB, GL_UNSIGNED_BYTE, 3};
    case ePixelFormat_RGB_565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    // With png false, grey-alpha is described as 4-byte RGBA, so the same target format takes 2 or
    // 4 bytes per pixel depending on the caller.
    case ePixelFormat_GA_88:
    case ePixelFormat_GA_88_PreMult:
        if (png)
            return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2};
        return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
    default:
        return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
    }
}

// Converts from the texture's source to its target format when they differ;
// null means "upload the texture's own pixels". The source pixels are freed at
// once unless the texture keeps them: the upload needs only the converted copy.
PIXEL_CONVERSION::tPixelBuffer Convert(CTexture *texture)
{
    if (texture->GetSourceFormat() == texture->GetTargetFormat() || !texture->GetPixelData())
        return nullptr;
    // Width and height go in as pixels, not bytes; the result is a separate buffer, which is why
    // the source can be released before the upload.
    PIXEL_CONVERSION::tPixelBuffer converted = PIXEL_CONVERSION::ConvertPixels(
        texture->GetPixelData(), texture->GetSourceFormat(), texture->GetTargetFormat(),
        static_cast<uint32_t>(texture->m_width), static_cast<uint32_t>(texture->m_height));
    if (converted)
        texture->FreePixelData();
    return converted;
}

void WarnIfTooLarge(const CTexture *texture, uint32_t width, uint32_t height)
{
    const int maximum = GetScreenMetrics()->maxTextureSize;
    // Only logs; the upload still goes ahead. A maximum of 0 or less switches the check off, and
    // testing that first keeps a negative value from turning into a huge unsigned one.
    if (maximum > 0 && (width > static_cast<uint32_t>(maximum) || height > static_cast<uint32_t>(maximum)))
        QX_PRINT("texture \"%s\" has too large dimensions of (%d, %d), max is (%d, %d)", texture->m_name.c_str(),
                 static_cast<int>(width), static_cast<int>(height), maximum, maximum);
}

bool IsPowerOfTwo(uint32_t value)
{
    // A power of two has a single bit set, so subtracting 1 clears it: 64 & 63 is 0, while 96 & 95
    // is 64. Zero would pass the bit test and is excluded separately.
    return value != 0 && (value & (value - 1)) == 0;
}

// Defines the bound texture from pixels, or, when it must be padded to powers
// of two, an empty padded texture with the image in its top-left corner.
void Define(const CTexture *texture, const SGLFormat &format, const void *pixels, bool pad)
{
    // These are the image's own dimensions; padding changes the storage, never m_width or
    // m_height. A 100 by 60 image padded to 128 by 64 therefore fills only part of its texture.
    const uint32_t width = static_cast<uint32_t>(texture->m_width);
    const uint32_t height = static_cast<uint32_t>(texture->m_height);
    // 3-byte rows need not be 4-byte aligned; 16-bit conversions pad odd rows to 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, format.bytesPerPixel == 3 ? 1 : 4);
    if (pad)
    {
        const uint32_t paddedWidth = MathHelper::NextPowerOfTwo(width);
        const uint32_t paddedHeight = MathHelper::NextPowerOfTwo(height);
        // Null pixels reserve storage without defining its contents, so the texels outside the
        // image stay undefined.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.format), static_cast<GLsizei>(paddedWidth),
                     static_cast<GLsizei>(paddedHeight), 0, format.format, format.type, nullptr);
        if (pixels)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                            format.format, format.type, pixels);
    }
    else
    {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.format), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, format.format, format.type, pixels);
    }
    // Puts back GL's default alignment, so the 1 used for 3-byte pixels does not carry over into
    // later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

uint32_t MemorySize(uint32_t width, uint32_t height, bool pad, uint32_t bytesPerPixel)
{
    // Counts the storage and not the image: 100 by 60 at 4 bytes is 24000 bytes unpadded, but 128
    // * 64 * 4 = 32768 when padded.
    if (pad)
    {
        width = MathHelper::NextPowerOfTwo(width);
        height = MathHelper::NextPowerOfTwo(height);
    }
    return width * height * bytesPerPixel;
}

// A new GL texture, bound, with the texture's filtering and wrapping.
GLuint CreateBoundTexture(const CTexture *texture)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter reads mipmaps. Only level 0 is ever uploaded here, so without
    // this setting the texture would be incomplete and would not sample its image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = texture->GetWrap() == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return name;
}

// Drops the GL texture a band decode was filling, when there is one.
void DropPartialTexture(CTexture *texture)
{
    // Works as a plain reset when there is no partial texture. Clearing the band as well matters,
    // since a non-zero row count makes the next "loaded" event take the band path.
    const GLuint partial = texture->GetPartialTextureID();
    if (partial != 0)
        glDeleteTextures(1, &partial);
    texture->SetPartialTextureID(0);
    texture->SetBand(0, 0);
}
}

void GLTextureLoader::TextureEvent(eTextureLoaderEvent event, CTexture *texture)
{
    if (!texture)
        return;
    switch (event)
    {
    // The texture's id is not set here, so the unfinished image stays reachable only through its
    // partial id. Freeing each band after its upload keeps the decoded image from piling up in
    // memory.
    case eTextureLoaderEvent_BandDecoded:
        UploadBand(texture);
        texture->FreePixelData();
        break;
    case eTextureLoaderEvent_Loaded:
    {
        // A non-zero row count means the pixels hold one band and not the whole image.
        if (texture->GetBandRows() != 0)
        {
            // The last band completes the texture.
            UploadBand(texture);
            texture->FreePixelData();
            // Hands the GL name over from partial id to texture id. The partial id is cleared
            // without deleting anything, so a later DropPartialTexture cannot destroy the finished
            // texture.
            const GLuint name = texture->GetPartialTextureID();
            texture->SetPartialTextureID(0);
            texture->SetBand(0, 0);
            texture->SetTextureID(name);
            break;
        }
        // Bands uploaded before an immediate load decoded the texture whole.
        DropPartialTexture(texture);
        // Stays bound through the switch below; the loaders take no GL name and upload into this
        // binding.
        const GLuint name = CreateBoundTexture(texture);
        switch (texture->GetType())
        {
        case eTextureType_PNG:
            Load_PNG(texture);
            break;
        case eTextureType_PVR:
            Load_PVR(texture);
            break;
        case eTextureType_JPEG:
        case eTextureType_JPNG:
            UploadRawPixels(texture);
            break;
        case eTextureType_None:
            CreateEmptyTexture(texture);
            break;
        default:
            break;
        }
        // GL has copied the data by the time the upload call returns, so the client pixels can go.
        if (!texture->GetKeepPixels())
            texture->FreePixelData();
        // Must follow the switch: until now the id field may carry the PVR format that Load_PVR
        // reads.
        texture->SetTextureID(name);
        break;
    }
    case eTextureLoaderEvent_Failed:
        DropPartialTexture(texture);
        break;
    case eTextureLoaderEvent_Unloaded:
    {
        const GLuint name = texture->GetTextureID();
        if (name != 0)
        {
            // glIsTexture is false for a name that was already deleted or never bound, which is
            // logged instead of deleted.
            if (glIsTexture(name))
                glDeleteTextures(1, &name);
            else
                QX_PRINT("Invalid Texture ID - BAD TIMES! %s", texture->m_name.c_str());
        }
        // With the id at 0, a repeated unload finds nothing to delete.
        texture->SetTextureID(0);
        if (!texture->GetKeepPixels())
            texture->FreePixelData();
        break;
    }
    case eTextureLoaderEvent_PixelsChanged:
    {
        // There must be existing storage to write into, because glTexSubImage2D replaces texels
        // but never allocates.
        if (!texture->GetPixelData() || texture->GetTextureID() == 0)
        {
            QX_PRINT("Texture '%s' has no pixels or no GL texture to update", texture->m_name.c_str());
            break;
        }
        glBindTexture(GL_TEXTURE_2D, texture->GetTextureID());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Replaces the whole image area from the top-left corner, reading 4 bytes per pixel; in a
        // padded texture the margin is left alone.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->m_width, texture->m_height, GL_RGBA, GL_UNSIGNED_BYTE,
                        texture->GetPixelData());
        break;
    }
    default:
        break;
    }
}

void GLTextureLoader::Load_PNG(CTexture *texture)
{
    // Has to outlive the call to Define, because pixels may point into this buffer.
    PIXEL_CONVERSION::tPixelBuffer converted = Convert(texture);
    const void *pixels = converted ? converted.get() : texture->GetPixelData();
    const SGLFormat format = FormatFor(texture->GetTargetFormat(), true);
    const uint32_t width = static_cast<uint32_t>(texture->m_width);
    const uint32_t height = static_cast<uint32_t>(texture->m_height);
    const bool powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
    // Padding applies only when a side is not a power of two and such sizes are not allowed. The
    // same answer must reach both Define and MemorySize, or the recorded size would not match the
    // storage.
    const bool pad = !powerOfTwo && !AreNonPowerOfTwoTexturesAllowed();
    if (pad)
        WarnIfTooLarge(texture, MathHelper::NextPowerOfTwo(width), MathHelper::NextPowerOfTwo(height));
    else
        WarnIfTooLarge(texture, width, height);
    Define(texture, format, pixels, pad);
    texture->m_memorySize = MemorySize(width, height, pad, format.bytesPerPixel);
}

void GLTextureLoader::UploadBand(CTexture *texture)
{
    // Bands are uploaded as 4-byte RGBA with no conversion step, whatever the target format. The
    // png flag makes no difference for this format.
    const SGLFormat format = FormatFor(ePixelFormat_RGBA_8888, true);
    const uint32_t width = static_cast<uint32_t>(texture->m_width);
    const uint32_t height = static_cast<uint32_t>(texture->m_height);
    const bool pad = !(IsPowerOfTwo(width) && IsPowerOfTwo(height)) && !AreNonPowerOfTwoTexturesAllowed();
    GLuint name = texture->GetPartialTextureID();
    if (name == 0)
    {
        // The first band defines the whole texture, empty.
        name = CreateBoundTexture(texture);
        if (pad)
            WarnIfTooLarge(texture, MathHelper::NextPowerOfTwo(width), MathHelper::NextPowerOfTwo(height));
        else
            WarnIfTooLarge(texture, width, height);
        Define(texture, format, nullptr, pad);
        texture->SetPartialTextureID(name);
        texture->m_memorySize = MemorySize(width, height, pad, format.bytesPerPixel);
    }
    else
    {
        glBindTexture(GL_TEXTURE_2D, name);
    }
    // Without pixels the band is skipped, but a first call has still defined the texture and
    // recorded its partial id.
    if (texture->GetPixelData() == nullptr)
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The band's first row is the vertical offset. With width 512, first row 128 and 64 rows, this
    // reads 512 * 64 * 4 = 131072 bytes and fills rows 128 to 191.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(texture->GetBandFirstRow()), static_cast<GLsizei>(width),
                    static_cast<GLsizei>(texture->GetBandRows()), format.format, format.type, texture->GetPixelData());
}

void GLTextureLoader::Load_PVR(CTexture *texture)
{
    GLenum format = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
    // Before the upload the id field holds the PVR format code, not a GL name; TextureEvent
    // overwrites it afterwards.
    if (texture->GetTextureID() == kPVRFormat_PVRTC2)
        format = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
    else if (texture->GetTextureID() != kPVRFormat_PVRTC4)
        QX_PRINT("! Unsupported Compression Format");
    // The byte count must fit the format and dimensions, or GL rejects the upload. At 4 bits per
    // pixel, 256 by 256 takes 32768 bytes; at 2 bits, 16384.
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, texture->m_width, texture->m_height, 0,
                           static_cast<GLsizei>(texture->GetDataSize()), texture->GetPixelData());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        QX_PRINT("! Error uploading compressed texture: glError: 0x%04X", error);
    texture->m_memorySize = texture->GetDataSize();
}

void GLTextureLoader::UploadRawPixels(CTexture *texture)
{
    PIXEL_CONVERSION::tPixelBuffer converted = Convert(texture);
    const void *pixels = converted ? converted.get() : texture->GetPixelData();
    // Passing false expands the grey-alpha targets to 4-byte RGBA, unlike in Load_PNG.
    const SGLFormat format = FormatFor(texture->GetTargetFormat(), false);
    const uint32_t width = static_cast<uint32_t>(texture->m_width);
    const uint32_t height = static_cast<uint32_t>(texture->m_height);
    const bool pad = !(IsPowerOfTwo(width) && IsPowerOfTwo(height)) && !AreNonPowerOfTwoTexturesAllowed();
    Define(texture, format, pixels, pad);
    texture->m_memorySize = MemorySize(width, height, pad, format.bytesPerPixel);
}

void GLTextureLoader::CreateEmptyTexture(CTexture *texture)
{
    // Pixels supplied in memory are the texture's content; without them it starts empty.
    const SGLFormat format = FormatFor(ePixelFormat_RGBA_8888, false);
    const uint32_t width = static_cast<uint32_t>(texture->m_width);
    const uint32_t height = static_cast<uint32_t>(texture->m_height);
    const bool pad = !(IsPowerOfTwo(width) && IsPowerOfTwo(height)) && !AreNonPowerOfTwoTexturesAllowed();
    // Supplied pixels are taken as 4-byte RGBA without conversion. A null pointer goes through
    // Define and only reserves storage.
    Define(texture, format, texture->GetPixelData(), pad);
    texture->m_memorySize = MemorySize(width, height, pad, format.bytesPerPixel);
}
