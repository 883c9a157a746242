/*
 * Checks the screenshot option twice: as parsed from the command line, and by a short run without
 * a window whose PNG is read back with libpng.
 */
#include "Game/App/ZorbsXR9Game.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/ShellOptions.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST(ShellScreenshot, OptionTakesAFileName)
{
    SShellOptions options;
    std::string error;
    const char *withFile[] = {"zorbstdvorn", "--frames", "4", "--screenshot", "frame.png"};
    ASSERT_TRUE(ParseShellOptions(5, withFile, false, options, error)) << error;
    EXPECT_EQ(options.screenshotPath, "frame.png");
    EXPECT_EQ(options.frames, 4);
    // The option comes last with no value after it, so parsing has to fail.
    const char *withoutFile[] = {"zorbstdvorn", "--screenshot"};
    EXPECT_FALSE(ParseShellOptions(2, withoutFile, false, options, error));
}

TEST(ShellScreenshot, HeadlessRunWritesThePictureOfItsLastFrame)
{
    // Mesa's software rasteriser threads are not instrumented for ThreadSanitizer: rasterise on the render thread.
    setenv("LP_NUM_THREADS", "0", 1);
    const fs::path path = fs::temp_directory_path() / "qf_shell_screenshot.png";
    // A picture from an earlier run must not pass for this one's.
    fs::remove(path);
    SShellOptions options;
    options.graphics = eGraphicsMode_Surfaceless;
    options.frames = 3;
    options.maxFrameRate = 0.0;
    options.screenshotPath = path.string();
    options.assetFolder = QF_SOURCE_DIR;
    // Copied out inside the block, because the shell is gone when the test decides whether to
    // skip.
    bool hadContext = false;
    {
        CDesktopShell shell(options);
        CZorbsXR9Game game;
        EXPECT_EQ(shell.Run(game), 0);
        hadContext = shell.HasGraphicsContext();
    }
    if (!hadContext)
        GTEST_SKIP() << "no EGL surfaceless context on this machine";

    // libpng's simplified reader wants the struct zeroed and its version set before the first
    // call.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(CDesktopShell::kDefaultWidth));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(CDesktopShell::kDefaultHeight));
    // Set after the header is read and before the size is computed: RGBA makes it width x height x
    // 4 bytes, with the first pixel's alpha at index 3.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    // Every frame starts from opaque black.
    EXPECT_EQ(pixels[3], 255);
    fs::remove(path);
}
}
