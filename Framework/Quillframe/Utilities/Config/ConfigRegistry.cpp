/*
 * Chains configuration sources: a lookup walks the readers in order and any_of stops at the first
 * that answers true, so a source added earlier overrides a later one. A reader that answers false,
 * for a missing key or another type, passes the search on; if none answers, the result is false.
 */
#include "Utilities/Config/ConfigRegistry.h"

#include <algorithm>

void CConfigRegistry::AddReader(std::unique_ptr<IConfigReader> reader)
{
    if (!reader)
        return;
    const bool present = std::any_of(m_readers.begin(), m_readers.end(),
                                     [&](const std::unique_ptr<IConfigReader> &held) { return held == reader; });
    if (present)
    {
        // Already owned here; a second owner would delete it twice.
        [[maybe_unused]] IConfigReader *same = reader.release();
        return;
    }
    // Null was turned away above, so the lookups can call each reader without a test.
    m_readers.push_back(std::move(reader));
}

bool CConfigRegistry::GetFloat(float &out, const std::string &key) const
{
    return std::any_of(m_readers.begin(), m_readers.end(),
                       [&](const std::unique_ptr<IConfigReader> &reader) { return reader->GetFloat(out, key); });
}

bool CConfigRegistry::GetInt(int32_t &out, const std::string &key) const
{
    return std::any_of(m_readers.begin(), m_readers.end(),
                       [&](const std::unique_ptr<IConfigReader> &reader) { return reader->GetInt(out, key); });
}

bool CConfigRegistry::GetString(std::string &out, const std::string &key) const
{
    return std::any_of(m_readers.begin(), m_readers.end(),
                       [&](const std::unique_ptr<IConfigReader> &reader) { return reader->GetString(out, key); });
}
