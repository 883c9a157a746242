/*
 * Gathers an event's name and values as text, numbers going through std::to_string, to be read
 * back through the getters. The Add calls return the builder itself, so they can be chained.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// An analytics event under construction: a name and key/value texts in the order added.
class AnalyticsEventBuilder
{
public:
    explicit AnalyticsEventBuilder(std::string name) : m_name(std::move(name)) {}

    AnalyticsEventBuilder &AddAnalyticsString(const std::string &key, const std::string &value)
    {
        // Appended without a look-up: adding the key "level" twice keeps both pairs, in call
        // order.
        m_values.emplace_back(key, value);
        return *this;
    }
    AnalyticsEventBuilder &AddAnalyticsInt(const std::string &key, int value)
    {
        m_values.emplace_back(key, std::to_string(value));
        return *this;
    }
    AnalyticsEventBuilder &AddAnalyticsUInt64(const std::string &key, std::uint64_t value)
    {
        m_values.emplace_back(key, std::to_string(value));
        return *this;
    }

    const std::string &GetName() const { return m_name; }
    const std::vector<std::pair<std::string, std::string>> &GetValues() const { return m_values; }

private:
    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_values;
};
