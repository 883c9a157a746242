/*
 * Builds small object trees that picture decals. Both CreateDisplay versions take the same path:
 * drop unknown names, load each decal's texture and mark it as in use, look up its frame, and only
 * then create the root and its sprites. With that order a missing frame returns null before there
 * are objects to free. The finished root goes to the caller, and nothing here keeps a pointer to
 * it.
 */
#include "Game/UI/Widgets/Decals/Decals.h"

#include "Game/Store/ProductCatalogue.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Management/TextureTypes.h"
#include "Graphics/Sprites/Sprite.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Platform/Shared/MathHelper.h"
#include "Utilities/Misc/AssetBag.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kSetSpacing = 35.0f;
constexpr float kRowSpacing = 30.0f;
constexpr float kSetScale = 0.55f;
constexpr float kSingleScale = 0.75f;
const CRGBA kPlainDecalColour(0, 0, 0, 255);

// The picture of a decal, looked up before its sprite exists, and whether its sheet has a colour
// layer, which decides the tint.
struct SDecalFrame
{
    SSpriteInfo *frame = nullptr;
    bool coloured = false;
};

bool IsKnownDecal(const std::string &decal)
{
    const auto &rows = ProductCatalogue::Decals();
    return std::any_of(rows.begin(), rows.end(),
                       [&decal](const ProductCatalogue::SDecalRow &row) { return decal == row.decal; });
}

std::string TextureOf(const std::string &decal) { return "Decals/" + decal; }

// Loads the decal's sheet when the texture manager does not know it yet, then keeps it in use. The sheet
// comes first: a texture the manager does not know cannot be used.
void UseDecalTexture(const std::string &decal, CAssetBag *assets, CTextureManager &textures)
{
    const std::string texture = TextureOf(decal);
    // A decal "skull" with the size folder "big" gives "Assets/Textures/big/Decals/skull.xml". The
    // bag may be null: the sheet is then loaded but not marked as in use.
    if (textures.GetTexture(texture) == nullptr)
        textures.LoadTextureXMLFile("Assets/Textures/" +
                                        GetTextureSizeName(CTextureManager::GetTextureSizeForDevice()) + "/" +
                                        texture + ".xml",
                                    false);
    if (assets != nullptr)
        assets->StartUsing(CAssetBag::eAssetType_Texture, texture);
}

// Null frame when it is missing (reported).
SDecalFrame FindDecalFrame(const std::string &decal, CTextureManager &textures)
{
    SDecalFrame found;
    const std::string texture = TextureOf(decal);
    const CTextureManager::tMapStringSpriteInfo sprites = textures.GetSpritesInTexture(texture);
    // The sheet holds one frame per decal; any frame named "colour" marks the colour layer.
    found.coloured = std::any_of(sprites.begin(), sprites.end(), [](const auto &entry) {
        return entry.first.find("colour") != std::string::npos;
    });
    // "skull" gives "skull_varo", or "skull_varo_colour" when the sheet has a colour layer.
    // HasSprite is asked first, so a missing name ends as a null frame and the report below.
    const std::string name = decal + "_varo" + (found.coloured ? "_colour" : "");
    found.frame = textures.HasSprite(texture, name) ? textures.GetSpriteInfoPtr(texture, name) : nullptr;
    if (found.frame == nullptr)
        QXAssert(false, "Missing decal sprite info");
    return found;
}

CSprite *DecalSprite(const SDecalFrame &decal, float x, float y, float scale)
{
    auto *sprite = new CSprite(decal.frame, false, x, y);
    sprite->SetScale(scale, scale);
    // A decal with its own colours must keep them, so only a plain one is tinted.
    if (!decal.coloured)
        sprite->SetColour(kPlainDecalColour, CSprite::kAllCorners);
    return sprite;
}

// The known decals of the list, the others logged.
std::vector<std::string> KnownDecals(const std::vector<std::string> &decals)
{
    std::vector<std::string> known;
    for (const std::string &decal : decals)
    {
        // Order and duplicates are kept, so a name given twice is drawn twice.
        if (IsKnownDecal(decal))
            known.push_back(decal);
        else
            QX_PRINT("Skipping unknown decal '%s'", decal.c_str());
    }
    return known;
}
} // namespace

namespace Decal
{
CBasePositionableObject *CreateDisplay(const std::vector<std::string> &decals, boost::shared_ptr<CAssetBag> assets,
                                       CTextureManager *textures)
{
    if (textures == nullptr)
        return nullptr;
    const std::vector<std::string> known = KnownDecals(decals);
    for (const std::string &decal : known)
        UseDecalTexture(decal, assets.get(), *textures);
    std::vector<SDecalFrame> frames;
    for (const std::string &decal : known)
    {
        frames.push_back(FindDecalFrame(decal, *textures));
        if (frames.back().frame == nullptr)
            return nullptr;
    }
    auto *root = new CBasePositionableObject();
    const int count = static_cast<int>(frames.size());
    // Rounded up so that the first row takes the odd decal: 5 gives rows of 3 and 2.
    const int firstRow = (count + 1) / 2;
    // Half the count in float, so that a single decal does not divide by zero.
    const float half = static_cast<float>(count) / 2.0f;
    for (int i = 0; i < count; ++i)
    {
        // With 5 decals half is 2.5, so i = 2 gives 0.8 and row 0, while i = 3 gives 1.2 and row
        // 1.
        const int row = std::min(1, static_cast<int>(static_cast<float>(i) / half));
        // For row 0 this is the full count, which the min with firstRow below cuts to the row's
        // size: 5 becomes 3. For row 1 it is 5 - 3 = 2.
        const int inRow = count - firstRow * row;
        const int column = i % firstRow;
        // Centres each row on x = 0: three decals land at -35, 0 and 35, two at -17.5 and 17.5.
        const float x = (static_cast<float>(column) - static_cast<float>(std::min(inRow, firstRow) - 1) / 2.0f) *
                        kSetSpacing;
        // Row 0 lies at y = 15, row 1 at y = -15.
        const float y = (0.5f - static_cast<float>(row)) * kRowSpacing;
        root->AddChild(DecalSprite(frames[static_cast<size_t>(i)], x, y, kSetScale));
    }
    return root;
}

CBasePositionableObject *CreateDisplay(const std::string &decal, boost::shared_ptr<CAssetBag> assets,
                                       CTextureManager *textures)
{
    if (textures == nullptr || KnownDecals({decal}).empty())
        return nullptr;
    UseDecalTexture(decal, assets.get(), *textures);
    const SDecalFrame frame = FindDecalFrame(decal, *textures);
    if (frame.frame == nullptr)
        return nullptr;
    // Unlike the decal's own sheet, this one is not loaded here; the texture manager is expected
    // to know it already.
    if (assets)
        assets->StartUsing(CAssetBag::eAssetType_Texture, "shop_decals");
    auto *root = new CBasePositionableObject();
    root->SetScale(kSingleScale, kSingleScale);
    struct SExample
    {
        const char *sprite;
        float x;
        float y;
        float scale;
    };
    const SExample examples[] = {{"decal_example_green", -40.0f, 0.0f, 0.8f},
                                 {"decal_example_yellow", 40.0f, 0.0f, 0.8f},
                                 {"decal_example_blue", 0.0f, -5.0f, 1.0f}};
    for (const SExample &example : examples)
    {
        auto *picture = new CSprite(textures->GetSpriteInfoPtr("shop_decals", example.sprite), false,
                                    MathHelper::Round(example.x), MathHelper::Round(example.y));
        // The decal hangs under its example picture rather than under the root, so its offset of
        // -2 counts from that picture.
        root->AddChild(picture);
        picture->AddChild(DecalSprite(frame, 0.0f, -2.0f, example.scale));
    }
    return root;
}
} // namespace Decal
