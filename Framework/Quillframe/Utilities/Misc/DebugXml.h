#pragma once

#include <map>
#include <string>

class CBaseFileIO;

// Named boolean developer switches. Nothing loads them in a normal build, so
// every switch reads false and the game follows its usual rules.
class CDebugXml
{
public:
    explicit CDebugXml(CBaseFileIO *fileIO);

    // Replaces the switches and marks them loaded.
    void SetValues(const std::map<std::string, bool> &values);

    // False before anything is loaded (silently) and for an unknown key (logged).
    bool GetValue(const std::string &key);

private:
    std::map<std::string, bool> m_values;
    bool m_enabled = false;
};
