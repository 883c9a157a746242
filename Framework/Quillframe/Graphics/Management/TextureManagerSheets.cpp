// Sprite-sheet XML files: the part of CTextureManager that reads them.

#include "Graphics/Management/Texture.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Graphics/Management/SpriteInfoBuilders.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/XML/Document.h"
#include "Utilities/XML/Element.h"
#include "Utilities/XML/Exception.h"
#include "Utilities/XML/Iterator.h"

#include <algorithm>
#include <memory>

namespace
{
// Starting folder for a sheet loaded from outside. It ends with "/" because FindXmlSizeClass
// appends the size-class name straight after it, and a "location" attribute replaces it for the
// rest of the walk.
const char *const kSheetFolder = "Assets/Textures/";
// Sheets nest through "SpriteInfoXml" and "SubXMLFile"; real ones go two or
// three deep. Spelling one file differently must not get around the cycle check.
constexpr size_t kMaxSheetDepth = 16;
// One animation holds at most this many frames, whatever a "CellBlock" asks for.
constexpr int32_t kMaxAnimationFrames = 4096;
// Quarter turns repeat after four.
constexpr int32_t kQuarterTurns = 4;

// The whole text of a file, empty when it cannot be opened or read.
std::string ReadText(CBaseFileIO *fileIO, const std::string &path, const CFilePolicy &policy, bool *opened)
{
    // A missing file access and a failed open both end as a null pointer here. *opened reports
    // that apart from the text, so callers can tell a file that did not open from one that opened
    // but gave nothing.
    std::unique_ptr<IFile, SFileCloser> file(fileIO ? fileIO->OpenFile(path, policy, Read) : nullptr);
    *opened = file != nullptr;
    std::string text;
    // A failed read drops whatever part had arrived, so a truncated document is never parsed.
    // Callers see the same empty text as for a file of zero length and report both as unreadable.
    if (file && !file->ReadString(text))
        text.clear();
    return text;
}

// Why the sheet could not be opened, naming the file.
std::string OpenFailure(CBaseFileIO *fileIO, const std::string &path, const CFilePolicy &policy)
{
    return fileIO ? fileIO->DescribeReadFailure(path, policy) : std::string("there is no file access");
}

std::string OptionalText(const ticpp::Element *element, const std::string &name)
{
    return element->GetAttribute(name);
}

// Zero and negative values mean "off" for all three arguments. The mirrors come before the
// rotation, and that order matters: mirroring and then turning by a quarter gives a different
// picture from turning first. Rotation counts quarter turns, so 5 acts as 1.
void ApplyMirrorsAndRotation(SSpriteInfo &info, int32_t flipX, int32_t flipY, int32_t rotate)
{
    if (flipX > 0)
        FlipSpriteInfoVertical(info);
    if (flipY > 0)
        FlipSpriteInfoHorizontal(info);
    if (rotate > 0)
        RotateSpriteInfoUVs(info, rotate % kQuarterTurns);
}

// Keeps the list of open sheets in step with the recursion.
class COpenSheet
{
public:
    // The destructor removes the last entry, which is this object's own because nested sheets
    // close in reverse order of opening. It also runs when an exception leaves the walk, so a
    // broken sheet does not stay marked as open.
    COpenSheet(std::vector<std::string> &open, const std::string &path) : m_open(open) { m_open.push_back(path); }
    ~COpenSheet() { m_open.pop_back(); }

private:
    std::vector<std::string> &m_open;
};
}

bool CTextureManager::LoadTextureXMLFile(const std::string &path, bool reduce)
{
    // The policy passed on below is a member of the file access, so a null one has to be refused
    // before it is dereferenced.
    if (!m_fileIO)
    {
        QX_PRINT("TextureManager: Couldn't load texture XML file (%s)", path.c_str());
        return false;
    }
    return LoadTextureXMLFile(path, m_fileIO->m_assetPolicy, reduce);
}

bool CTextureManager::LoadTextureXMLFile(const std::string &path, const CFilePolicy &policy, bool reduce)
{
    bool opened = false;
    const std::string text = ReadText(m_fileIO, path, policy, &opened);
    if (!opened)
    {
        QX_PRINT("TextureManager: Couldn't load texture XML file (%s): %s", path.c_str(),
                 OpenFailure(m_fileIO, path, policy).c_str());
        return false;
    }
    if (text.empty())
    {
        QX_PRINT("TextureManager: Texture XML exists, but is unreadable (%s)", path.c_str());
        return false;
    }
    try
    {
        ticpp::Document document;
        document.Parse(text);
        std::string folder = kSheetFolder;
        // The path is entered before the walk starts, so that a nested sheet naming this one is
        // recognised in ParseNestedXmlFile.
        COpenSheet sheet(m_openSheets, path);
        // ParseSpriteXmlDoc catches XML errors itself. The handler below therefore deals with text
        // that does not parse, while an error in the content of a parsed sheet is logged there and
        // this method still returns true.
        ParseSpriteXmlDoc(folder, document, reduce);
    }
    catch (const ticpp::Exception &error)
    {
        QX_PRINT("Sprite sheet '%s': %s", path.c_str(), error.what());
        return false;
    }
    return true;
}

bool CTextureManager::ParseNestedXmlFile(std::string &folder, const std::string &path)
{
    // The list holds sheets still being walked, not all those ever read, so including one file
    // twice in succession is allowed. With 16 sheets open, a seventeenth is refused even if its
    // path is new.
    if (std::find(m_openSheets.begin(), m_openSheets.end(), path) != m_openSheets.end() ||
        m_openSheets.size() >= kMaxSheetDepth)
    {
        QX_PRINT("Sprite sheet '%s' includes itself; skipped", path.c_str());
        return false;
    }
    bool opened = false;
    // Without a file access opened stays false, so this case takes the same failure branch as a
    // file that cannot be opened.
    const std::string text = m_fileIO ? ReadText(m_fileIO, path, m_fileIO->m_assetPolicy, &opened) : std::string();
    if (!opened)
    {
        // The default policy merely gives the expression a value when there is no file access;
        // OpenFailure does not look at it then.
        QX_PRINT("TextureManager: Couldn't load texture XML file (%s): %s", path.c_str(),
                 OpenFailure(m_fileIO, path, m_fileIO ? m_fileIO->m_assetPolicy : CFilePolicy()).c_str());
        return false;
    }
    if (text.empty())
    {
        QX_PRINT("XML exists, but is unreadable (%s)", path.c_str());
        return false;
    }
    ticpp::Document document;
    try
    {
        document.Parse(text);
    }
    catch (const ticpp::Exception &error)
    {
        QX_PRINT("Sprite sheet '%s': %s", path.c_str(), error.what());
        return false;
    }
    COpenSheet sheet(m_openSheets, path);
    // The reduce request is not handed down: the caller applies it to the texture that carries the
    // nested sheet's name. folder goes by reference, so a "location" met in the nested sheet still
    // holds for the caller's remaining entries.
    ParseSpriteXmlDoc(folder, document, false);
    return true;
}

eTextureSize CTextureManager::FindXmlSizeClass(const std::string &folder, const std::string &name)
{
    if (!m_fileIO)
        return eTextureSize_None;
    // Searches from the device's class down to Low and stops at the first hit, so a device gets
    // the largest sheet that does not exceed its own class. The counter is an int because an enum
    // value cannot be decremented.
    for (int size = GetTextureSizeForDevice(); size >= eTextureSize_Low; --size)
    {
        if (m_fileIO->FileExists(folder + GetTextureSizeName(size) + "/" + name + ".xml", m_fileIO->m_assetPolicy))
            return static_cast<eTextureSize>(size);
    }
    return eTextureSize_None;
}

// An empty name leaves the texture's format as it is. An unknown name is logged and also changes
// nothing.
void CTextureManager::ApplyTargetFormat(CTexture *texture, const std::string &format)
{
    if (format == "RGB_565")
        texture->SetTargetFormat(ePixelFormat_RGB_565);
    else if (!format.empty())
        QX_PRINT("Unhandled target format: '%s'.", format.c_str());
}

// Walks the root twice. All "SpriteInfoXml" entries are handled first, wherever they stand, then
// the other children in document order, so nested sheets are registered before this document's own
// textures and frames. An XML error ends the walk of this document, but what was registered up to
// then stays.
void CTextureManager::ParseSpriteXmlDoc(std::string &folder, ticpp::Document &document, bool reduce)
{
    try
    {
        ticpp::Element *root = document.FirstChildElement("SpriteInformation");

        ticpp::Iterator<ticpp::Element> sheet("SpriteInfoXml");
        for (sheet = sheet.begin(root); sheet != sheet.end(); sheet++)
        {
            std::string name;
            sheet->GetAttribute("name", &name);
            const std::string wrap = OptionalText(sheet.Get(), "wrap");
            if (sheet->HasAttribute("location"))
                folder = sheet->GetAttribute("location");
            // A sheet counts as required unless the attribute says otherwise. When it is present,
            // exactly "yes" or "true" keep it required; any other text, such as "1", makes the
            // sheet optional.
            bool required = true;
            if (sheet->HasAttribute("required"))
            {
                const std::string text = sheet->GetAttribute("required");
                required = text == "yes" || text == "true";
            }

            const eTextureSize size = FindXmlSizeClass(folder, name);
            if (size == eTextureSize_None)
            {
                if (required)
                {
                    QX_PRINT("No XML file exists for texture '%s'.", name.c_str());
                    // A missing required sheet ends this whole document, including the second pass
                    // below, whereas a missing optional one skips just its entry. A sheet that
                    // exists but cannot be read or parsed is also merely skipped.
                    return;
                }
                continue;
            }
            if (!ParseNestedXmlFile(folder, folder + GetTextureSizeName(size) + "/" + name + ".xml"))
                continue;

            // The settings below reach a texture registered under the sheet's own name. If the
            // nested sheet registered its textures under other names, they keep what that sheet
            // gave them.
            CTexture *texture = GetTexture(name);
            if (!texture)
                continue;
            // Set in either case, so this entry's value replaces the one the nested sheet chose;
            // an absent attribute means no wrapping.
            texture->SetWrap(wrap == "true" ? 1 : 0);
            const std::string format = OptionalText(sheet.Get(), "target_format");
            // A format named in the entry takes precedence over reduce. That holds for an unknown
            // name too: it is logged and the texture is not reduced.
            if (!format.empty())
            {
                ApplyTargetFormat(texture, format);
            }
            else if (reduce)
            {
                // Types that can carry transparency go to 4444, which keeps an alpha channel. JPEG
                // has none, so it can spend all 16 bits on colour. Other types keep their format.
                if (texture->GetType() == eTextureType_PNG || texture->GetType() == eTextureType_JPNG)
                    texture->SetTargetFormat(ePixelFormat_RGBA_4444);
                else if (texture->GetType() == eTextureType_JPEG)
                    texture->SetTargetFormat(ePixelFormat_RGB_565);
            }
        }

        ticpp::Iterator<ticpp::Element> child;
        for (child = child.begin(root); child != child.end(); child++)
        {
            const std::string tag = child->Value();
            if (tag == "Textures")
            {
                PrepareTextures(folder, child.Get());
            }
            else if (tag == "FrameInformation")
            {
                // The name serves as texture key, file name and sprite map key, so a block without
                // one is passed over.
                if (!OptionalText(child.Get(), "name").empty())
                    PrepareSpriteInfo(folder, child.Get());
            }
            else if (tag == "SubXMLFile")
            {
                // The name is used as the complete path: neither folder nor a size class is put in
                // front of it. The result is ignored, so a failure is logged and the walk goes on.
                ParseNestedXmlFile(folder, OptionalText(child.Get(), "name"));
            }
        }
    }
    catch (const ticpp::Exception &error)
    {
        // Nested sheets have already left the list at this point, so its last entry is the
        // document being walked. The list can be empty because this method is public and can be
        // called without an open sheet.
        QX_PRINT("Sprite sheet '%s': %s", m_openSheets.empty() ? "" : m_openSheets.back().c_str(), error.what());
    }
}

void CTextureManager::PrepareTextures(const std::string &folder, ticpp::Element *textures)
{
    const bool premultiply = OptionalText(textures, "premultiply_alpha") == "y";
    ticpp::Iterator<ticpp::Element> entry("Texture");
    for (entry = entry.begin(textures); entry != entry.end(); entry++)
    {
        std::string name;
        std::string type;
        entry->GetAttribute("name", &name);
        entry->GetAttribute("type", &type);
        const std::string format = OptionalText(entry.Get(), "target_format");
        const std::string wrap = OptionalText(entry.Get(), "wrap");
        if (!m_fileIO)
            continue;
        // A null result means the image was not found in any size class; the entry is then skipped
        // and the rest of the list still runs.
        CTexture *texture =
            AddTexture(folder, name, name, GetTextureTypeFromExtension(type), premultiply, m_fileIO->m_assetPolicy);
        if (!texture)
            continue;
        texture->SetWrap(wrap == "true" ? 1 : 0);
        ApplyTargetFormat(texture, format);
    }
}

void CTextureManager::PrepareSpriteInfo(const std::string &folder, ticpp::Element *frames)
{
    std::string name;
    std::string type;
    frames->GetAttribute("name", &name);
    frames->GetAttribute("type", &type);
    const std::string format = OptionalText(frames, "target_format");
    const bool premultiply = OptionalText(frames, "premultiply_alpha") == "y";
    CTexture *texture =
        m_fileIO ? AddTexture(folder, name, name, GetTextureTypeFromExtension(type), premultiply,
                              m_fileIO->m_assetPolicy)
                 : nullptr;
    if (texture)
        ApplyTargetFormat(texture, format);

    // ParseCell and ParseAnimation read these members as defaults for "tw" and "th", so they must
    // be set before the children are visited. With texw 1024, a cell without "tw" is measured
    // against a width of 1024.
    frames->GetAttribute("texw", &m_defaultCellWidth);
    frames->GetAttribute("texh", &m_defaultCellHeight);
    if (!texture)
        return;

    ticpp::Iterator<ticpp::Element> child;
    for (child = child.begin(frames); child != child.end(); child++)
    {
        const std::string tag = child->Value();
        if (tag == "Cell")
        {
            std::unique_ptr<SSpriteInfo> sprite = ParseCell(child.Get(), texture->GetSizeClass());
            std::string cellName;
            child->GetAttribute("name", &cellName);
            // ParseCell knows the size class but not the texture, so the link is made here, before
            // ownership passes to the manager with the move.
            sprite->texture = texture;
            AddSpriteInfoStruct(name, cellName, std::move(sprite));
        }
        else if (tag == "Animation")
        {
            std::unique_ptr<SAnimationInfo> animation = ParseAnimation(child.Get(), texture);
            // The name is copied first because the animation is moved away in the same call.
            // Reading animation->name as an argument there could happen after the move, through a
            // null pointer.
            const std::string animationName = animation->name;
            AddAnimationStruct(name, animationName, std::move(animation));
        }
    }
}

std::unique_ptr<SSpriteInfo> CTextureManager::ParseCell(ticpp::Element *cell, eTextureSize sizeClass)
{
    if (cell->Value() != "Cell")
        return nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    cell->GetAttribute("x", &x);
    cell->GetAttribute("y", &y);
    cell->GetAttribute("w", &w);
    cell->GetAttribute("h", &h);
    int32_t tw = 0;
    int32_t th = 0;
    int32_t flipX = 0;
    int32_t flipY = 0;
    int32_t rotate = 0;
    int32_t ax = 0;
    int32_t ay = 0;
    int32_t aw = 0;
    int32_t ah = 0;
    cell->GetAttributeOrDefault("tw", &tw, m_defaultCellWidth);
    cell->GetAttributeOrDefault("th", &th, m_defaultCellHeight);
    cell->GetAttributeOrDefault("flipx", &flipX, m_defaultFlipX);
    cell->GetAttributeOrDefault("flipy", &flipY, m_defaultFlipY);
    cell->GetAttributeOrDefault("rotate", &rotate, 0);
    cell->GetAttributeOrDefault("ax", &ax, 0);
    cell->GetAttributeOrDefault("ay", &ay, 0);
    // The "aw" and "ah" defaults are the cell's own size with any fraction cut off, so a width of
    // 32.5 gives 32.
    cell->GetAttributeOrDefault("aw", &aw, static_cast<int32_t>(w));
    cell->GetAttributeOrDefault("ah", &ah, static_cast<int32_t>(h));

    // Converts texture pixels of this size class to logical units, so sheets of different
    // resolution describe sprites of equal size: 64 pixels at scale 0.5 stand for 32 units.
    const float scale = GetSpriteScale(sizeClass);
    auto info = std::make_unique<SSpriteInfo>(MakeSpriteInfo(
        tw, th, x, y, w, h, scale, scale, static_cast<float>(ax), static_cast<float>(ay),
        CVec2(static_cast<float>(aw), static_cast<float>(ah))));
    ApplyMirrorsAndRotation(*info, flipX, flipY, rotate);
    return info;
}

// For any other element it returns false and leaves both outputs untouched.
bool CTextureManager::ParseAnimationCell(ticpp::Element *cell, eTextureSize sizeClass, float *length,
                                         std::unique_ptr<SSpriteInfo> *sprite)
{
    if (cell->Value() != "Cell")
        return false;
    *sprite = ParseCell(cell, sizeClass);
    // A single cell without a length gets 1.0, while frames of a "CellBlock" default to 0.0.
    cell->GetAttributeOrDefault("length", length, 1.0f);
    return true;
}

// Builds the frame list from "Cell" and "CellBlock" children, registering each frame as a sprite
// of the texture on the way. The result can have no frames, and the caller still has to register
// the animation itself.
std::unique_ptr<SAnimationInfo> CTextureManager::ParseAnimation(ticpp::Element *element, CTexture *texture)
{
    auto animation = std::make_unique<SAnimationInfo>();
    std::string name;
    int32_t loop = 0;
    float length = 0.0f;
    element->GetAttribute("name", &name);
    element->GetAttributeOrDefault("loop", &loop, 0);
    element->GetAttributeOrDefault("length", &length, 0.0f);
    animation->name = name;
    animation->loop = loop != 0;

    const std::string &textureName = texture->m_name;
    ticpp::Iterator<ticpp::Element> child;
    for (child = child.begin(element); child != child.end(); child++)
    {
        std::string childName;
        child->GetAttribute("name", &childName);
        if (child->Value() == "CellBlock")
        {
            float x = 0.0f;
            float y = 0.0f;
            float w = 0.0f;
            float h = 0.0f;
            child->GetAttribute("x", &x);
            child->GetAttribute("y", &y);
            child->GetAttribute("w", &w);
            child->GetAttribute("h", &h);
            int32_t tw = 0;
            int32_t th = 0;
            int32_t flipX = 0;
            int32_t flipY = 0;
            int32_t rotate = 0;
            int32_t frameCount = 0;
            int32_t rows = 0;
            int32_t columns = 0;
            float frameLength = 0.0f;
            float padX = 0.0f;
            float padY = 0.0f;
            child->GetAttributeOrDefault("tw", &tw, m_defaultCellWidth);
            child->GetAttributeOrDefault("th", &th, m_defaultCellHeight);
            child->GetAttributeOrDefault("flipx", &flipX, m_defaultFlipX);
            child->GetAttributeOrDefault("flipy", &flipY, m_defaultFlipY);
            child->GetAttributeOrDefault("rotate", &rotate, 0);
            child->GetAttribute("nFrames", &frameCount);
            child->GetAttribute("nRows", &rows);
            child->GetAttributeOrDefault("nColumns", &columns, 0);
            child->GetAttributeOrDefault("length", &frameLength, 0.0f);
            child->GetAttributeOrDefault("padx", &padX, 0.0f);
            child->GetAttributeOrDefault("pady", &padY, 0.0f);

            if (frameCount > kMaxAnimationFrames)
            {
                QX_PRINT("CellBlock '%s' asks for %d frames; cut to %d", childName.c_str(), frameCount,
                         kMaxAnimationFrames);
                frameCount = kMaxAnimationFrames;
            }
            // Derives the columns by rounding up, so that all frames fit: 10 frames in 3 rows give
            // (10 + 2) / 3 = 4 columns. A frame count of zero or less gives 0 columns, and the
            // block then adds nothing.
            if (columns == 0 && rows > 0)
                columns = frameCount > 0 ? (frameCount + rows - 1) / rows : 0;
            if (rows > 0 && columns > 0)
            {
                // Padding lies between cells, not at the outer edges, hence one gap fewer than
                // there are columns. With w 100, padX 4 and 4 columns, a cell is (100 - 12) / 4 =
                // 22 wide; columns start 26 apart and the last ends exactly at 100.
                const float cellW = (w - padX * static_cast<float>(columns - 1)) / static_cast<float>(columns);
                const float cellH = (h - padY * static_cast<float>(rows - 1)) / static_cast<float>(rows);
                // Cells are taken row by row. The limit is compared with the frames of the whole
                // animation, including those from earlier children: with 4 frames present, a block
                // with nFrames 6 adds 2.
                for (int32_t i = 0; i < rows && static_cast<int32_t>(animation->frames.size()) < frameCount; ++i)
                {
                    for (int32_t j = 0; j < columns && static_cast<int32_t>(animation->frames.size()) < frameCount;
                         ++j)
                    {
                        // Numbering starts at 1 and follows the animation's frame count, so a
                        // block named "walk" that comes first yields "walk_frame_1",
                        // "walk_frame_2" and so on.
                        const std::string frameName =
                            childName + "_frame_" + std::to_string(animation->frames.size() + 1);
                        auto frame = std::make_unique<SSpriteInfo>(
                            MakeSpriteInfo(tw, th, x + static_cast<float>(j) * (cellW + padX),
                                           y + static_cast<float>(i) * (cellH + padY), cellW, cellH, 1.0f, 1.0f,
                                           0.0f, 0.0f, CVec2(cellW, cellH)));
                        ApplyMirrorsAndRotation(*frame, flipX, flipY, rotate);
                        // The animation refers to the registered record, which the manager owns,
                        // not to the frame built here. A dropped frame comes back null and is left
                        // out, so the list holds no null pointers.
                        if (SSpriteInfo *registered = AddSpriteInfoStruct(textureName, frameName, std::move(frame)))
                            animation->frames.push_back({frameLength, registered});
                    }
                }
            }
        }
        else
        {
            float frameLength = 0.0f;
            std::unique_ptr<SSpriteInfo> sprite;
            if (ParseAnimationCell(child.Get(), texture->GetSizeClass(), &frameLength, &sprite))
            {
                sprite->texture = texture;
                if (SSpriteInfo *registered = AddSpriteInfoStruct(textureName, childName, std::move(sprite)))
                    animation->frames.push_back({frameLength, registered});
            }
        }
        // A positive animation length overrides the frames' own lengths and is shared evenly: 2.0
        // over 8 frames gives 0.25 each. It is recomputed after each child, so the pass after the
        // last one uses the final frame count. The empty check avoids a division by zero.
        if (length > 0.0f && !animation->frames.empty())
        {
            for (SAnimationFrame &frame : animation->frames)
                frame.length = length / static_cast<float>(animation->frames.size());
        }
    }
    return animation;
}
