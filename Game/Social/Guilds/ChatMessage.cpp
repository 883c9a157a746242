/*
 * Builds clan chat messages and converts them to and from their JSON body. One table links type
 * values and texts in both directions, so a type added to the enum needs a row there to survive
 * the round trip. FromJSON gathers and checks the four members in locals before it touches the
 * object, and it leaves ids and times alone because the body does not carry them.
 */
#include "Game/Social/Guilds/ChatMessage.h"

#include <json/json.h>

#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace
{
constexpr std::int64_t kMillisecondsPerSecond = 1000;

// Value to text, filled the first time a message is built.
const std::map<std::int32_t, std::string> &TypeTexts()
{
    static const std::map<std::int32_t, std::string> texts = {
        {CChatMessage::eInvalid, "invalid"},
        {CChatMessage::eRegular, "regular"},
        {CChatMessage::ePositiveAnnounce, "positive_announce"},
        {CChatMessage::eNeutralAnnounce, "neutral_announce"},
        {CChatMessage::eNegativeAnnounce, "negative_announce"},
        {CChatMessage::eBasicUnlock, "basic_unlock"},
        {CChatMessage::eSpecialUnlock, "special_unlock"},
        {CChatMessage::eReplay, "vtv_replay"},
        {CChatMessage::eSystem, "system"},
    };
    return texts;
}

// A member read as a string the way jsoncpp converts: numbers and booleans give their text, a missing member
// an empty one; an array or object fails.
bool ReadString(const Json::Value &root, const char *key, std::string &out)
{
    // On a const object, a missing key gives a null value and adds nothing; asString then turns
    // null into an empty string.
    const Json::Value &value = root[key];
    if (value.isArray() || value.isObject())
        return false;
    out = value.asString();
    return true;
}

// A missing rank is -1; a number must fit 32 bits; a string, array or object fails.
bool ReadRank(const Json::Value &root, std::int32_t &out)
{
    const Json::Value &value = root["rank"];
    if (value.isNull())
    {
        out = -1;
        return true;
    }
    if (value.isBool())
    {
        out = value.asBool() ? 1 : 0;
        return true;
    }
    // The convertibility test keeps asInt from throwing on a number outside 32 bits: 3000000000
    // fails here, while 2.9 passes and becomes 2.
    if (!value.isNumeric() || !value.isConvertibleTo(Json::intValue))
        return false;
    out = value.asInt();
    return true;
}
}

CChatMessage::CChatMessage(eChatMessageType type, std::string name, std::string text, std::int32_t rank)
    : eType(type), sName(std::move(name)), iRank(rank), sText(std::move(text))
{
    TypeTexts();
}

// The division drops the remainder, so 1999 ms gives 1 s, while uTimeMS keeps the full time.
CChatMessage::CChatMessage(eChatMessageType type, std::string text, std::string messageID, std::string senderID,
                           std::uint64_t timeMS, bool alternate)
    : eType(type), sMessageID(std::move(messageID)), sSenderID(std::move(senderID)),
      iTimeSeconds(static_cast<std::int64_t>(timeMS / kMillisecondsPerSecond)), uTimeMS(timeMS),
      sText(std::move(text)), bAlternate(alternate)
{
    TypeTexts();
}

std::string CChatMessage::TypeToString(std::int32_t type)
{
    const auto found = TypeTexts().find(type);
    return found != TypeTexts().end() ? found->second : std::string();
}

CChatMessage::eChatMessageType CChatMessage::TypeFromString(const std::string &text)
{
    // The map is keyed by value, so a text has to be found by walking the rows.
    for (const auto &[value, name] : TypeTexts())
    {
        if (name == text)
            return static_cast<eChatMessageType>(value);
    }
    return eInvalid;
}

std::string CChatMessage::ToJSON() const
{
    // jsoncpp keeps members sorted by name: "name", "rank", "text", "type".
    Json::Value root(Json::objectValue);
    root["name"] = sName;
    root["rank"] = iRank;
    root["text"] = sText;
    root["type"] = TypeToString(eType);
    Json::StreamWriterBuilder writer;
    // Empty indentation puts the object on one line, and emitUTF8 writes non-ASCII characters as
    // they are instead of as escapes.
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, root) + "\n";
}

bool CChatMessage::FromJSON(const std::string &text)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // The parser also accepts arrays as the root, so the object test must come before the lookups
    // by key below.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
        return false;
    std::string type;
    std::string body;
    std::string name;
    std::int32_t rank = -1;
    if (!ReadString(root, "type", type) || !ReadString(root, "text", body) || !ReadString(root, "name", name) ||
        !ReadRank(root, rank))
        return false;
    // An absent or unknown type still succeeds and becomes eInvalid, so a true result does not
    // mean the type was recognised.
    eType = TypeFromString(type);
    sText = std::move(body);
    sName = std::move(name);
    iRank = rank;
    return true;
}
