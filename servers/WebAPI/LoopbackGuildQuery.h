#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

// The clan search's query syntax as the loopback answers it: terms joined by AND, OR and NOT with parentheses,
// "field:term" and "field:(...)" (the field applies to every term inside), "*" and "?" wildcards, a backslash
// making the next character literal (operator words too). Matching ignores case; a name term matches the
// whole name or any of its words; a bare term without wildcards matches any part of the name.
class CLoopbackGuildQuery
{
public:
    // The value of a field of one clan ("name", "status", "full", "guildID", "owner"); "" for an unknown one.
    using tFieldValue = std::function<std::string(const std::string &field)>;

    static constexpr std::size_t kMaxQueryBytes = 2048;

    // False when the text does not parse or is longer than kMaxQueryBytes (nothing is matched then).
    bool Parse(const std::string &text);
    bool Matches(const tFieldValue &value) const;

    struct SNode;

private:
    std::shared_ptr<SNode> m_root;
};
