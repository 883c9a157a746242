#pragma once

#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"

#include <initializer_list>
#include <memory>
#include <string>

// Registers the sheet and, in it, a 10 x 10 frame centred on its origin under each name.
inline void AddTestFrames(CTextureManager &textures, const std::string &sheet,
                          std::initializer_list<const char *> names)
{
    textures.CreateTexture(sheet, sheet + ".png", eTextureType_None, eTextureSize_Low, false);
    for (const char *name : names)
    {
        auto frame = std::make_unique<SSpriteInfo>();
        frame->name = name;
        frame->width = 10.0f;
        frame->height = 10.0f;
        frame->vertices = {{-5, -5}, {5, -5}, {5, 5}, {5, 5}, {-5, 5}, {-5, -5}};
        textures.AddSpriteInfoStruct(sheet, name, std::move(frame));
    }
}
