#pragma once

// Pixel layouts of textures and of pixel conversion. The numbers index the
// texture format names of the shared constants. 16-bit formats hold one word
// per pixel in the machine's byte order; the GA formats are grey then alpha.
enum ePixelFormat
{
    ePixelFormat_NULL = 0,
    ePixelFormat_RGBA_8888 = 1,
    ePixelFormat_RGBA_4444 = 2,
    ePixelFormat_RGBA_5551 = 3,
    ePixelFormat_RGB_888 = 4,
    ePixelFormat_RGB_565 = 5,
    ePixelFormat_GA_88 = 6,
    ePixelFormat_GA_88_PreMult = 7,
};
