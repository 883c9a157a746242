/*
 * Turns a JSON stage file into a filled SCompoundSprite. Load opens and parses the file and picks
 * one of two versions; both run the same LoadStage, which differs only in whether colours are read
 * and list sizes compared. LoadStage creates the animation, then reads actors, timelines, events,
 * custom variables and the figure's alignment; actors come before timelines because a timeline
 * finds its target by place in the actor list. The definition owns what is read, while the
 * animation gets raw pointers to it. Bad content is signalled by throwing, and Load catches that
 * and empties the definition.
 */
#include "Graphics/Animation/StageLoader.h"

#include "Graphics/Animation/CompoundObject.h"
#include "Graphics/Animation/CompoundSpriteDefinition.h"
#include "Graphics/Animation/SpriteObject.h"
#include "Graphics/Management/SpriteInfo.h"
#include "Graphics/Management/TextureManager.h"
#include "IO/File/BaseFileIO.h"
#include "IO/File/FileCloser.h"
#include "Platform/Shared/DebugStream.h"

#include <json/json.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace
{
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr float kDefaultStageLength = 20.0f;

// Throws when the key is absent or holds null, which abandons the whole stage through the catch in
// Load. The result refers into object and lives no longer than it.
const Json::Value &Required(const Json::Value &object, const char *key)
{
    const Json::Value &value = object[key];
    if (value.isNull())
        throw std::runtime_error(std::string("missing \"") + key + "\"");
    return value;
}

// Missing elements read as 0, because jsoncpp returns null for them and null converts to 0: [5]
// gives (5, 0).
CVec2 ReadVec2(const Json::Value &array)
{
    return {array[0].asFloat(), array[1].asFloat()};
}

SPRITE_ALIGNMENT ReadAlignment(const Json::Value &value)
{
    return static_cast<SPRITE_ALIGNMENT>(value.asInt());
}

bool IsCustom(SPRITE_ALIGNMENT horizontal, SPRITE_ALIGNMENT vertical)
{
    return horizontal == SPRITE_ALIGNMENT_CUSTOM || vertical == SPRITE_ALIGNMENT_CUSTOM;
}

// Truncates instead of rounding: 0.5 gives 127.5 and so 127, and 1.0 gives 255.
uint8_t AlphaByte(float alpha)
{
    return static_cast<uint8_t>(static_cast<int>(alpha * 255.0f));
}

// Bit 0 mirrors x, bit 1 mirrors y.
void ApplyFlip(int32_t flip, float &scaleX, float &scaleY)
{
    // Negates whatever scale is already there, so callers must read the scale first. A flip of 3
    // mirrors both axes, and a scale stored as negative turns positive.
    if (flip & 1)
        scaleX = -scaleX;
    if (flip & 2)
        scaleY = -scaleY;
}

std::string AfterLastSlash(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Sorted by time (file order among equals), one keyframe per time, renumbered
// and flagged with what changes anywhere in the timeline.
void NormaliseTimeline(tKeyframeVector &timeline)
{
    // The sort must be stable, so that of several keyframes with one time the first in the file
    // survives: times 5, 0, 5 become 0 and the first 5, with indices 0 and 1.
    std::stable_sort(timeline.begin(), timeline.end(),
                     [](const SAnimationKeyframe *a, const SAnimationKeyframe *b) { return a->time < b->time; });
    timeline.erase(std::unique(timeline.begin(), timeline.end(),
                               [](const SAnimationKeyframe *a, const SAnimationKeyframe *b) { return a->time == b->time; }),
                   timeline.end());
    // Comparing neighbours is enough: a value that never differs between neighbours is constant.
    // Timelines with fewer than two keyframes get no flags.
    uint8_t flags = 0;
    for (size_t i = 0; i < timeline.size(); ++i)
    {
        timeline[i]->index = static_cast<uint32_t>(i);
        if (i == 0)
            continue;
        const SKeyframeValues &a = timeline[i - 1]->values;
        const SKeyframeValues &b = timeline[i]->values;
        if (a.x != b.x || a.y != b.y)
            flags |= eKeyframeChange_Position;
        if (a.scaleX != b.scaleX || a.scaleY != b.scaleY)
            flags |= eKeyframeChange_Scale;
        if (a.angle != b.angle)
            flags |= eKeyframeChange_Angle;
        if (a.horizontalAlignment != b.horizontalAlignment || a.verticalAlignment != b.verticalAlignment)
            flags |= eKeyframeChange_Alignment;
        if (a.colour != b.colour)
            flags |= eKeyframeChange_Colour;
        if (a.visible != b.visible)
            flags |= eKeyframeChange_Shown;
    }
    for (SAnimationKeyframe *keyframe : timeline)
        keyframe->changeFlags = flags;
}

// Position, Scale and Alignment must be present, and Point too when either axis has custom
// alignment; the other keys have defaults.
void ReadActor(const Json::Value &actor, bool readColour, CStageObject &object)
{
    object.m_position = ReadVec2(Required(actor, "Position"));
    object.m_scale = ReadVec2(Required(actor, "Scale"));
    const Json::Value &alignment = Required(actor, "Alignment");
    object.m_horizontalAlignment = ReadAlignment(alignment[0]);
    object.m_verticalAlignment = ReadAlignment(alignment[1]);
    object.m_angle = actor.get("Angle", 0.0f).asFloat();
    // Sets all four channels, so the alpha must be written afterwards; an alpha inside Colour is
    // lost.
    object.m_colour = CRGBA(readColour ? actor.get("Colour", kOpaqueWhite).asUInt() : kOpaqueWhite);
    // Actors without "Alpha" are transparent: stored files rely on it.
    object.m_colour.a = AlphaByte(actor.get("Alpha", 0.0f).asFloat());
    ApplyFlip(actor.get("Flip", 0).asInt(), object.m_scale.x, object.m_scale.y);
    object.m_shown = actor.get("Shown", true).asBool();
    if (IsCustom(object.m_horizontalAlignment, object.m_verticalAlignment))
        object.m_pivot = ReadVec2(Required(actor, "Point"));
}

// No key is required. Position, Scale and Alignment keep the values SKeyframeValues starts with
// when absent, and a missing Alpha means opaque, unlike in ReadActor.
std::unique_ptr<SAnimationKeyframe> ReadKeyframe(const Json::Value &key, bool readColour)
{
    auto keyframe = std::make_unique<SAnimationKeyframe>();
    SKeyframeValues &v = keyframe->values;
    keyframe->time = key.get("Time", 0.0f).asFloat();
    const Json::Value &position = key["Position"];
    if (!position.isNull())
    {
        v.x = position[0].asFloat();
        v.y = position[1].asFloat();
    }
    const Json::Value &scale = key["Scale"];
    if (!scale.isNull())
    {
        v.scaleX = scale[0].asFloat();
        v.scaleY = scale[1].asFloat();
    }
    const Json::Value &alignment = key["Alignment"];
    if (!alignment.isNull())
    {
        v.horizontalAlignment = ReadAlignment(alignment[0]);
        v.verticalAlignment = ReadAlignment(alignment[1]);
    }
    v.angle = key.get("Angle", 0.0f).asFloat();
    v.colour = CRGBA(readColour ? key.get("Colour", kOpaqueWhite).asUInt() : kOpaqueWhite);
    v.colour.a = AlphaByte(key.get("Alpha", 1.0f).asFloat());
    ApplyFlip(key.get("Flip", 0).asInt(), v.scaleX, v.scaleY);
    v.visible = key.get("Shown", true).asBool();
    return keyframe;
}

// Name and type each have a second key, tried when the first is missing, empty or 0. An unknown
// type keeps its name and type number but gets no value, and is still added.
std::unique_ptr<SAnimationVariable> ReadVariable(const Json::Value &entry)
{
    auto variable = std::make_unique<SAnimationVariable>();
    variable->name = entry.get("VariableName", "").asString();
    if (variable->name.empty())
        variable->name = entry.get("Name", "").asString();
    variable->type = entry.get("ValueType", 0).asInt();
    if (variable->type == 0)
        variable->type = entry.get("Type", 0).asInt();
    const Json::Value &value = entry["Value"];
    switch (variable->type)
    {
    case eAnimationVariableType_Float:
        variable->floatValue = entry.get("Value", 0.0f).asFloat();
        break;
    case eAnimationVariableType_UInt:
        variable->uintValue = entry.get("Value", 0u).asUInt();
        break;
    case eAnimationVariableType_Int:
        variable->intValue = entry.get("Value", 0).asInt();
        break;
    case eAnimationVariableType_Vec2:
        variable->vec2Value = ReadVec2(value);
        break;
    case eAnimationVariableType_UIntArray:
        for (const Json::Value &element : value)
            variable->uintArray.push_back(element.asUInt());
        break;
    case eAnimationVariableType_FloatArray:
        for (const Json::Value &element : value)
            variable->floatArray.push_back(element.asFloat());
        break;
    default:
        break;
    }
    return variable;
}

// Appends to definition, so it has to arrive empty, and with its name set for the messages. It may
// throw halfway, leaving a partly filled definition for the caller to clear.
void LoadStage(CTextureManager *textures, const Json::Value &document, const std::string &folder,
               SCompoundSprite &definition, bool version1)
{
    const Json::Value &options = document["stageOptions"];
    definition.animation = std::make_unique<CAnimationSystem>(nullptr);
    CAnimationSystem &animation = *definition.animation;
    animation.SetLength(options.get("StageLength", kDefaultStageLength).asFloat());

    std::map<std::string, std::string> textureOfSprite;
    for (const Json::Value &entry : options["SpriteInfo"])
        textureOfSprite.emplace(entry.get("SpriteInfo", "").asString(), entry.get("Texture", "").asString());

    for (const Json::Value &actor : document["actors"])
    {
        const int32_t type = actor.get("type", CStageObject::eType_Sprite).asInt();
        const std::string sprite = actor.get("sprite", "").asString();
        std::unique_ptr<CStageObject> object;
        if (type == CStageObject::eType_Sprite)
        {
            const std::string spriteName = AfterLastSlash(sprite);
            auto found = textureOfSprite.find(spriteName);
            const std::string textureName = found != textureOfSprite.end() ? found->second : std::string();
            auto spriteObject = std::make_unique<CSpriteObject>();
            spriteObject->m_definition = textures ? textures->GetSpriteInfoPtr(textureName, spriteName) : nullptr;
            // Overwritten by each actor that has a texture, nested figures included, so the last
            // one in the file decides.
            if (spriteObject->m_definition != nullptr && spriteObject->m_definition->texture != nullptr)
                definition.texture = spriteObject->m_definition->texture;
            object = std::move(spriteObject);
        }
        else if (type == CStageObject::eType_Compound)
        {
            // Splits "menu/box" into folder "menu/" and file "box"; a bare "box" is sought in this
            // stage's own folder.
            const size_t slash = sprite.rfind('/');
            const std::string nestedFolder = slash == std::string::npos ? folder : sprite.substr(0, slash + 1);
            const std::string nestedFile = slash == std::string::npos ? sprite : sprite.substr(slash + 1);
            auto compoundObject = std::make_unique<CCompoundObject>();
            compoundObject->m_definition = textures ? textures->LoadCompound(nestedFolder, nestedFile, true) : nullptr;
            if (compoundObject->m_definition != nullptr && compoundObject->m_definition->texture != nullptr)
                definition.texture = compoundObject->m_definition->texture;
            object = std::move(compoundObject);
        }
        else
        {
            // Unknown actors get no part, so they must not take an index either.
            QX_PRINT("CStageLoader: skipped actor of unknown type %d in '%s'", type, definition.name.c_str());
            continue;
        }
        object->m_uid = actor.get("uid", 0).asInt();
        ReadActor(actor, version1, *object);
        // Added even when m_definition is null, so that later actors keep the places that
        // timelines refer to.
        definition.actors.push_back(std::move(object));
    }

    const Json::Value &timelines = document["timelines"];
    for (const Json::Value &entry : timelines)
    {
        const uint32_t uid = entry.get("spriteuid", 0u).asUInt();
        // Maps the uid to a place in the list, the first match winning: with actor uids 7 and 9,
        // spriteuid 9 gives index 1. Without uids every actor has 0, so spriteuid 0 finds the
        // first actor and spriteuid 2 falls through to index 2.
        auto actor = std::find_if(definition.actors.begin(), definition.actors.end(),
                                  [uid](const std::unique_ptr<CStageObject> &a) {
                                      return static_cast<uint32_t>(a->m_uid) == uid;
                                  });
        // A file whose actors carry no uids names them by their place in the list.
        const uint32_t index =
            actor != definition.actors.end() ? static_cast<uint32_t>(actor - definition.actors.begin()) : uid;
        auto timeline = std::make_unique<tKeyframeVector>();
        std::vector<std::unique_ptr<SAnimationKeyframe>> read;
        for (const Json::Value &key : entry["stage"])
        {
            read.push_back(ReadKeyframe(key, version1));
            read.back()->index = static_cast<uint32_t>(read.size() - 1);
            timeline->push_back(read.back().get());
        }
        NormaliseTimeline(*timeline);
        // Only survivors move to the definition; a keyframe dropped for its duplicate time is
        // destroyed with read at the end of this pass. Moving the owner leaves the timeline's
        // pointers valid.
        for (std::unique_ptr<SAnimationKeyframe> &keyframe : read)
            if (std::find(timeline->begin(), timeline->end(), keyframe.get()) != timeline->end())
                definition.keyframes.push_back(std::move(keyframe));
        animation.Add(index, timeline.get());
        definition.timelines.push_back(std::move(timeline));
    }
    if (version1 && definition.actors.size() != timelines.size())
        QX_PRINT("Actor/timeline list size mismatch: %d vs %d in JSON: '%s'.", static_cast<int>(definition.actors.size()),
                 static_cast<int>(timelines.size()), definition.name.c_str());

    for (const Json::Value &entry : document["events"])
    {
        auto event = std::make_unique<SAnimationEvent>();
        event->type = entry.get("Key", "").asString();
        event->name = entry.get("String", "").asString();
        // The event is handed over by raw pointer, so the definition has to own it for as long as
        // the animation lives.
        animation.AddEvent(entry.get("Time", 0.0f).asFloat(), event.get());
        definition.events.push_back(std::move(event));
    }

    for (const Json::Value &entry : document["customvariables"])
    {
        definition.variables.push_back(ReadVariable(entry));
        animation.AddCustomVariable(definition.variables.back().get());
    }

    // Optional for the figure as a whole, unlike for an actor: without it the definition's own
    // alignment stays, and a Point that is not a pair is ignored instead of rejecting the file.
    const Json::Value &alignment = document["Alignment"];
    if (alignment.isArray() && !alignment.empty())
    {
        definition.horizontalAlignment = ReadAlignment(alignment[0]);
        definition.verticalAlignment = ReadAlignment(alignment[1]);
        const Json::Value &point = document["Point"];
        if (IsCustom(definition.horizontalAlignment, definition.verticalAlignment) && point.isArray() &&
            point.size() == 2)
            definition.pivot = ReadVec2(point);
    }
}
}

// False when the file cannot be opened, read or parsed, with definition untouched, or when its
// content is rejected, with definition cleared. Null textures still load, but every actor then
// lacks its frame or nested figure.
bool CStageLoader::Load(CTextureManager *textures, CBaseFileIO *fileIO, const std::string &folder,
                        const std::string &file, SCompoundSprite &definition, const bool keepOnFailure)
{
    (void)keepOnFailure;
    const std::string path = folder + file;
    std::unique_ptr<IFile, SFileCloser> opened(fileIO ? fileIO->OpenFile(path, fileIO->m_assetPolicy, Read) : nullptr);
    if (!opened)
    {
        QX_PRINT("CStageLoader: Couldn't load file (%s)", path.c_str());
        return false;
    }
    std::string text;
    if (!opened->ReadString(text))
    {
        QX_PRINT("CStageLoader:: Couldn't read string from file (%s)", path.c_str());
        return false;
    }
    // Closed before the stage is built, since nested compounds load through the texture manager
    // while this call is still running.
    opened.reset();

    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors))
        return false;

    try
    {
        // A document of just null would pass without this check, as jsoncpp lets null be indexed
        // like an empty object.
        if (!document.isObject())
            throw std::runtime_error("the document is not an object");
        // A missing Version reads as 0, and any number other than 1 takes the version 0 path.
        if (document["stageOptions"].get("Version", 0u).asUInt() == 1)
            LoadVersion1(textures, document, folder, definition);
        else
            LoadVersion0(textures, document, folder, definition);
    }
    catch (const std::exception &error)
    {
        // Covers both the errors thrown here and jsoncpp's own, such as text where a number is
        // expected. Clearing frees the actors and timelines read before the throw.
        QX_PRINT("CStageLoader: Rejected stage file (%s): %s", path.c_str(), error.what());
        definition.Clear();
        return false;
    }
    return true;
}

void CStageLoader::LoadVersion1(CTextureManager *textures, const Json::Value &document, const std::string &folder,
                                SCompoundSprite &definition)
{
    LoadStage(textures, document, folder, definition, true);
}

// Colour keys are ignored and the tint is white; Alpha is still read.
void CStageLoader::LoadVersion0(CTextureManager *textures, const Json::Value &document, const std::string &folder,
                                SCompoundSprite &definition)
{
    LoadStage(textures, document, folder, definition, false);
}
