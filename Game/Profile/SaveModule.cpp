/*
 * Writes one part of the profile as a JSON record and reads it back. Save takes the text from
 * Serialize, enciphers it under the key for its data version and a counter block, encodes it as
 * base64 and stores version and counter beside it. Load has ReadRecord undo these steps and hands
 * the plain text to InternalLoad. Counter mode uses the same operation in both directions, so
 * reading works only with exactly the key and counter used for writing. ReadRecord reports
 * problems by throwing, which Load turns into a log line and false.
 */
#include "Game/Profile/SaveModule.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"
#include "Utilities/Encoding/Base64.h"
#include "Utilities/Encryption/AesCtr.h"
#include "Utilities/Strings/StringHelper.h"

#include <climits>
#include <limits>
#include <stdexcept>
#include <utility>

namespace
{
// The one value every module key derives from. Stored records can be read only with the keys it gives.
constexpr std::uint64_t kSaveModuleKeySeed = 0x5a6f72627354447bull;
// "data" holds the data version and then the counter block.
constexpr std::size_t kDataElementCount = 1 + 16;
// A text that does not decode is quoted in the log up to this many characters.
constexpr std::size_t kQuotedTextLimit = 256;

// Advances the caller's state, so successive calls give different words. Unsigned wraparound is
// part of the algorithm, and every constant and shift feeds the module keys: changing one makes
// stored records unreadable.
std::uint64_t SplitMix64(std::uint64_t &state)
{
    std::uint64_t value = (state += 0x9e3779b97f4a7c15ull);
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// Throws for a missing key as well as for a wrong type. The result refers into the record, which
// must outlive it.
const json_spirit::mValue &RecordMember(const json_spirit::mObject &record, const char *key,
                                        json_spirit::Value_type type)
{
    const auto found = record.find(key);
    if (found == record.end())
        throw std::runtime_error(StringHelper::Format("Save module record has no \"%s\"", key));
    if (found->second.type() != type)
        throw std::runtime_error(StringHelper::Format("Save module record's \"%s\" is %s, expected %s", key,
                                                      json_spirit::value_type_to_string(found->second.type()),
                                                      json_spirit::value_type_to_string(type)));
    return found->second;
}

// The deciphered text and data version of a record; throws with the reason it cannot be read.
std::pair<std::string, std::int32_t> ReadRecord(const json_spirit::mValue &value, CSaveModule &module)
{
    if (value.type() != json_spirit::obj_type)
        throw std::runtime_error(StringHelper::Format("Save module \"%s\" is not an object", module.GetName().c_str()));
    const json_spirit::mObject &record = value.get_obj();
    RecordMember(record, "version", json_spirit::int_type);

    const json_spirit::mArray &data = RecordMember(record, "data", json_spirit::array_type).get_array();
    // The program always writes every counter byte; a shorter array has no defined counter.
    if (data.size() < kDataElementCount)
        throw std::runtime_error(StringHelper::Format("Save module record's \"data\" holds %zu elements, expected %zu",
                                                      data.size(), kDataElementCount));
    for (std::size_t index = 0; index < kDataElementCount; ++index)
        if (data[index].type() != json_spirit::int_type)
            throw std::runtime_error(StringHelper::Format("Save module record's \"data\" element %zu is %s", index,
                                                          json_spirit::value_type_to_string(data[index].type())));
    // A number held as unsigned 64-bit is replaced by the signed maximum, so the range test below
    // rejects it instead of seeing a wrapped negative value.
    const std::int64_t version = data[0].is_uint64() ? std::numeric_limits<std::int64_t>::max() : data[0].get_int64();
    if (version < std::numeric_limits<std::int32_t>::min() || version > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("Save module record's data version is out of range");
    CSaveModule::tCounterBlock counter{};
    // Element 0 is the version, hence the offset of one. Only the low byte counts: 300 would give
    // 44.
    for (std::size_t index = 0; index < counter.size(); ++index)
        counter[index] = static_cast<std::uint8_t>(data[index + 1].get_uint64() & 0xffu);

    const std::string &internal = RecordMember(record, "internal", json_spirit::str_type).get_str();
    std::string text;
    if (!TryBase64Decode(internal, text))
        throw std::runtime_error("couldn't decode base64 string\n" + internal.substr(0, kQuotedTextLimit));
    // The cipher call takes its length as unsigned int; a longer text would have its length cut by
    // the cast.
    if (text.size() > UINT_MAX)
        throw std::runtime_error("Save module record's text is too long");

    const auto dataVersion = static_cast<std::int32_t>(version);
    // The key follows the version stored in the record, not the module's current one, so an
    // override of GetDataKey can keep older records readable.
    const CSaveModule::tDataKey key = module.GetDataKey(dataVersion);
    AesCtrContext context;
    AesCtrInit(context, key.data(), counter.data());
    AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(text.data()), static_cast<unsigned int>(text.size()));
    return {std::move(text), dataVersion};
}
} // namespace

CSaveModule::CSaveModule(std::string name) : m_name(std::move(name)) {}

// The document is touched only by the last step, so each earlier failure leaves it unchanged. A
// record written with encipher false lacks "data", which ReadRecord requires, so Load does not
// accept it.
bool CSaveModule::Save(json_spirit::Object &parent, bool encipher)
{
    json_spirit::Object record;
    record.emplace_back("version", m_recordVersion);
    std::string text = Serialize();
    if (encipher)
    {
        const std::int32_t dataVersion = GetVersion();
        tCounterBlock counter{};
        // Under one key, the same counter block gives the same key stream, so each save draws a
        // new block unless one was fixed.
        if (m_fixedCounterBlock.has_value())
            counter = *m_fixedCounterBlock;
        else if (!MakeRandomCounterBlock(counter))
        {
            QX_PRINT("Save module \"%s\" not written: no random counter block", m_name.c_str());
            return false;
        }
        if (text.size() > UINT_MAX)
        {
            QXAssert(false, "encode failed, bad");
            return false;
        }
        json_spirit::Array data;
        // The version goes first and the counter bytes after it, the order ReadRecord expects. The
        // bytes are widened to int because it accepts only integer elements.
        data.emplace_back(dataVersion);
        for (std::uint8_t byte : counter)
            data.emplace_back(static_cast<int>(byte));
        record.emplace_back("data", std::move(data));

        const tDataKey key = GetDataKey(dataVersion);
        AesCtrContext context;
        AesCtrInit(context, key.data(), counter.data());
        AesCtrXcrypt(context, reinterpret_cast<unsigned char *>(text.data()), static_cast<unsigned int>(text.size()));
        std::string encoded;
        // The ciphertext can hold any byte value, which a JSON string cannot carry directly.
        if (!TryBase64Encode(text, encoded))
        {
            QXAssert(false, "encode failed, bad");
            return false;
        }
        text = std::move(encoded);
    }
    record.emplace_back("internal", std::move(text));
    // The document is a plain sequence of pairs: saving twice into the same parent appends a
    // second entry of the same name and does not replace the first.
    parent.emplace_back(m_name, std::move(record));
    return true;
}

bool CSaveModule::Load(json_spirit::mObject &parent)
{
    const auto found = parent.find(m_name);
    if (found == parent.end())
        return false;
    std::pair<std::string, std::int32_t> read;
    try
    {
        read = ReadRecord(found->second, *this);
    }
    catch (const std::exception &error)
    {
        QX_PRINT("%s", error.what());
        return false;
    }
    // Reached only after the whole record was read, so a bad record never gets to the module. It
    // stands outside the try block: an exception from an override goes on to the caller.
    return InternalLoad(read.first, read.second);
}

std::string CSaveModule::Serialize() { return {}; }

// The base module has no content: it writes an empty text and accepts whatever it is given, so
// derived modules override this together with Serialize.
bool CSaveModule::InternalLoad(const std::string & /*text*/, std::int32_t /*dataVersion*/) { return true; }

// By default every data version shares the key of range 0; an override can map versions to other
// ranges.
CSaveModule::tDataKey CSaveModule::GetDataKey(std::int32_t /*dataVersion*/) { return MakeDataKey(0); }

std::int32_t CSaveModule::GetVersion() { return m_recordVersion; }

bool CSaveModule::MakeRandomCounterBlock(tCounterBlock &block) { return AesCtrRandomCounter(block.data()); }

CSaveModule::tDataKey CSaveModule::MakeDataKey(std::uint32_t range)
{
    // The range goes into the upper 32 bits, so each range starts from a different state; range 0
    // leaves the seed as it is.
    std::uint64_t state = kSaveModuleKeySeed ^ (static_cast<std::uint64_t>(range) << 32);
    tDataKey key{};
    for (std::size_t half = 0; half < 2; ++half)
    {
        const std::uint64_t bits = SplitMix64(state);
        // Bytes are taken lowest first by shifting, so the key does not depend on the machine's
        // byte order. A word 0x0102030405060708 gives 0x08 at index 0 and 0x01 at index 7; the
        // second word fills 8 to 15.
        for (std::size_t byte = 0; byte < 8; ++byte)
            key[half * 8 + byte] = static_cast<std::uint8_t>(bits >> (8 * byte));
    }
    return key;
}
