#include "Utilities/Version/VersionNumber.h"

#include "Utilities/Strings/StringHelper.h"

#include <cstdlib>

namespace
{
constexpr int32_t kMajorFactor = 10000;
constexpr int32_t kMinorFactor = 100;
constexpr int kParts = 3;
constexpr int32_t kPartFactors[kParts] = {kMajorFactor, kMinorFactor, 1};

int32_t ReadPart(const std::string &part)
{
    // strtol rather than atoi: same result for numbers, no undefined behaviour on overflow.
    const long number = std::strtol(part.c_str(), nullptr, 10);
    return static_cast<int32_t>(number);
}
}

SVersionNumber::SVersionNumber(int32_t v)
{
    Set(v);
}

void SVersionNumber::Set(int32_t v)
{
    value = v;
    major = static_cast<uint8_t>(v / kMajorFactor);
    const int32_t rest = v - major * kMajorFactor;
    minor = static_cast<uint8_t>(rest / kMinorFactor);
    patch = static_cast<uint8_t>(rest - minor * kMinorFactor);
    text = ToString();
}

int32_t SVersionNumber::GetValue() const
{
    return major * kMajorFactor + minor * kMinorFactor + patch;
}

std::string SVersionNumber::ToString() const
{
    std::string result = GetMajorMinorString();
    if (patch != 0)
    {
        result += StringHelper::Format(".%d", patch);
    }
    return result;
}

std::string SVersionNumber::GetMajorMinorString() const
{
    return StringHelper::Format("%d.%d", major, minor);
}

int32_t SVersionNumber::ValueFromText(const std::string &text)
{
    int64_t total = 0;
    size_t start = 0;
    for (int part = 0; part < kParts && start <= text.size(); ++part)
    {
        const size_t dot = text.find('.', start);
        const size_t end = dot == std::string::npos ? text.size() : dot;
        total += static_cast<int64_t>(ReadPart(text.substr(start, end - start))) * kPartFactors[part];
        if (dot == std::string::npos)
        {
            break;
        }
        start = dot + 1;
    }
    return static_cast<int32_t>(total);
}
