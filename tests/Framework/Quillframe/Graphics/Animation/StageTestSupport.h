/*
 * Sets up a file reader, a texture loader and a texture manager, then registers three frames whose
 * fields are filled in by hand, so that a test can look them up by sheet and frame name.
 */
#pragma once

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureLoader.h"
#include "Graphics/Management/TextureManager.h"
#include "Platform/Desktop/DesktopFileIO.h"
#include "Support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

namespace stage_test
{
// A texture manager over the stage fixtures with the sheet "figures": frames
// "body", "arm" and "wheel", each 20 x 10 logical units.
struct SStageEnvironment
{
    SStageEnvironment()
        : fileIO(std::make_unique<CDesktopFileIO>("qf_animation_tests", std::string(QF_TEST_FIXTURES) + "/stage")),
          loader(fileIO.get()), textures(&loader, fileIO.get())
    {
        textures.CreateTexture("figures", "figures.png", eTextureType_None, eTextureSize_Low, false);
        for (const char *name : {"body", "arm", "wheel"})
            AddFrame(name, 20.0f, 10.0f);
    }

    SSpriteInfo *AddFrame(const std::string &name, float width, float height)
    {
        auto frame = std::make_unique<SSpriteInfo>();
        frame->name = name;
        frame->texture = textures.GetTexture("figures");
        frame->width = width;
        frame->height = height;
        frame->trimmedWidth = width;
        frame->trimmedHeight = height;
        const float hw = width / 2.0f, hh = height / 2.0f;
        // Two triangles around the frame's centre, with two corners repeated. A 20 x 10 frame
        // spans -10..10 by -5..5.
        frame->vertices = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
        // The frame is moved away here, so callers must use the returned pointer.
        return textures.AddSpriteInfoStruct("figures", name, std::move(frame));
    }

    // Declared before the loader and the manager because both receive its raw pointer. Members are
    // destroyed in reverse order, so it outlives them.
    std::unique_ptr<CDesktopFileIO> fileIO;
    CTextureLoader loader;
    CTextureManager textures;
};
}
