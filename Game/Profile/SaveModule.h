#pragma once

#include "Utilities/JSON/json_spirit/json_spirit_value.h"

#include <array>
#include <optional>
#include <cstdint>
#include <string>

// A part of the player profile that travels enciphered inside the profile document: a record
// {"version": 1, "data": [data version, 16 counter bytes], "internal": base64 of the AES-128-CTR ciphertext}
// under the module's name. The key only obfuscates: the program carries it, so anyone holding the program can
// read the record. Modules live as members of the profile; main thread only.
class CSaveModule
{
public:
    using tDataKey = std::array<std::uint8_t, 16>;
    using tCounterBlock = std::array<std::uint8_t, 16>;

    static constexpr std::int32_t kRecordVersion = 1;

    explicit CSaveModule(std::string name);
    virtual ~CSaveModule() = default;

    const std::string &GetName() const { return m_name; }

    // Appends {name: record} to the document; with encipher false the record holds the plain text and no
    // "data". False, with nothing appended, when the record cannot be made.
    bool Save(json_spirit::Object &parent, bool encipher);
    // Reads the module's record from the document and hands its text to InternalLoad. False, with the module
    // unchanged, for a missing or unreadable record.
    bool Load(json_spirit::mObject &parent);

    virtual std::string Serialize();
    // Takes the deciphered text of a record written under the data version.
    virtual bool InternalLoad(const std::string &text, std::int32_t dataVersion);
    virtual tDataKey GetDataKey(std::int32_t dataVersion);
    // The data version of what Serialize writes.
    virtual std::int32_t GetVersion();

    // A fresh initial counter block; false when the system's random source fails.
    static bool MakeRandomCounterBlock(tCounterBlock &block);

protected:
    // The key of one data-version range of a module. Every key derives from one fixed value in the source:
    // changing it would make every stored record unreadable.
    static tDataKey MakeDataKey(std::uint32_t range);

private:
    // Tests fix the counter block so that written records are fixed; nothing else sets it.
    friend class CSaveModuleTestAccess;
    std::optional<tCounterBlock> m_fixedCounterBlock;

    std::string m_name;
    std::int32_t m_recordVersion = kRecordVersion;
};
