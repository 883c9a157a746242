#pragma once

#include "Utilities/Config/ConfigReader.h"

#include <memory>
#include <vector>

// Asks its readers in the order they were added; the first that finds a key answers.
class CConfigRegistry
{
public:
    // Null is ignored; the registry owns what it adds.
    void AddReader(std::unique_ptr<IConfigReader> reader);

    bool GetFloat(float &out, const std::string &key) const;
    bool GetInt(int32_t &out, const std::string &key) const;
    bool GetString(std::string &out, const std::string &key) const;

private:
    std::vector<std::unique_ptr<IConfigReader>> m_readers;
};
