/*
 * Keeps a copy of the switches last given to SetValues. The enabled flag separates "nothing set
 * yet" from "unknown key", so only the latter is logged; even an empty map sets it.
 */
#include "Utilities/Misc/DebugXml.h"

#include "Platform/Shared/DebugStream.h"

CDebugXml::CDebugXml(CBaseFileIO * /*fileIO*/)
{
}

void CDebugXml::SetValues(const std::map<std::string, bool> &values)
{
    m_values = values;
    m_enabled = true;
}

bool CDebugXml::GetValue(const std::string &key)
{
    if (!m_enabled)
        return false;
    const auto found = m_values.find(key);
    if (found != m_values.end())
        return found->second;
    QX_PRINT("Could not find debug value with key '%s'.", key.c_str());
    return false;
}
