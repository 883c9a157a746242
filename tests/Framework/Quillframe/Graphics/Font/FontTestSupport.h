/*
 * Gives the font tests a ready set of file access, texture manager and font manager over the
 * fixture folder, with helpers to describe a font and load it by name. The render state is reset
 * at both ends, so one test's commands do not leak into the next.
 */
#pragma once

#include "Graphics/Font/Font.h"
#include "Graphics/Font/FontManager.h"
#include "Graphics/Management/TextureManager.h"
#include "Loc/Loc.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Platform/Shared/ScreenMetrics.h"

#include "../Render/RenderTestHelpers.h"

#include <memory>
#include <string>

namespace font_test
{
// File access over tests/fixtures/fonts, a texture manager and a font manager
// on them, with a clean render queue.
struct SFontFixture
{
    SFontFixture()
        : fileIO(std::make_unique<CDesktopFileIO>("qf_fonts_tests", std::string(QF_TEST_FIXTURES) + "/fonts")),
          textures(std::make_unique<CTextureManager>(nullptr, fileIO.get())),
          fonts(std::make_unique<CFontManager>(textures.get(), fileIO.get()))
    {
        // This runs after the font manager has been built, so the shader commands queued by its
        // constructor are dropped and tests see only their own.
        render_test::ResetRenderState();
    }
    ~SFontFixture()
    {
        GetScreenMetrics()->textureQuality = SScreenMetrics::kTextureQualityLow;
        render_test::ResetRenderState();
    }

    static SLanguageFont Info(const std::string &name, const std::string &file, bool gray = false)
    {
        SLanguageFont info;
        info.id = name;
        info.fontName = file;
        info.gray = gray;
        return info;
    }

    boost::shared_ptr<CFont> Load(const std::string &name, const std::string &file)
    {
        fonts->LoadFonts({Info(name, file)});
        return fonts->GetFont(name);
    }

    // The managers keep no ownership of what they are given, so the order matters: file access is
    // built first and destroyed last.
    std::unique_ptr<CDesktopFileIO> fileIO;
    std::unique_ptr<CTextureManager> textures;
    std::unique_ptr<CFontManager> fonts;
};
}
