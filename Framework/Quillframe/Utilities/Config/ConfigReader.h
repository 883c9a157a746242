#pragma once

#include <cstdint>
#include <string>

// A source of settings looked up by a dotted key, "section.name". Each lookup
// answers whether it found a value of the requested type; out is written only then.
class IConfigReader
{
public:
    virtual ~IConfigReader() = default;

    virtual bool GetFloat(float &out, const std::string &key) const = 0;
    virtual bool GetInt(int32_t &out, const std::string &key) const = 0;
    virtual bool GetString(std::string &out, const std::string &key) const = 0;
};
