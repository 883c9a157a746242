/*
 * Reads the hint and tip records of a JSON document into memory and answers lookups by number.
 * Load takes the file access from the system pointers and passes it to LoadFrom, which fills a map
 * for the hints and three parallel vectors for the tips; the getters only read those. Load has to
 * run before the getters return any text.
 */
#include "Game/App/HintsAndTips.h"

#include "Game/App/GameSystemPointers.h"
#include "IO/File/BaseFileIO.h"
#include "Utilities/JSON/JSONWrapper.h"
#include "Utilities/JSON/JSON_PropertyReader/JSON_Read.h"

CHintsAndTips *CHintsAndTips::Instance()
{
    static CHintsAndTips *instance = new CHintsAndTips();
    return instance;
}

void CHintsAndTips::Load()
{
    LoadFrom(m_pSystemPointers != nullptr ? m_pSystemPointers->m_pFileIO : nullptr);
}

void CHintsAndTips::LoadFrom(CBaseFileIO *fileIO)
{
    if (m_bLoaded)
        return;
    // Set before the reading, so a read that throws is not tried again, and neither is a call
    // without file access.
    m_bLoaded = true;
    json_spirit::mObject document;
    if (fileIO != nullptr)
        document = CJSONWrapper(fileIO).ReadObject(kFileName, fileIO->m_assetPolicy);

    JSON_PropertyReader reader;
    reader.properties = &document;
    json_spirit::mArray hints;
    reader.Read("Hints", hints);
    JSON_PropertyReader hintElements;
    hintElements.propertyArray = &hints;
    for (int i = 0; i < static_cast<int>(hints.size()); ++i)
    {
        json_spirit::mArray record;
        hintElements.Read(i, record);
        JSON_PropertyReader fields;
        fields.propertyArray = &record;
        std::uint32_t number = 0;
        std::string text;
        fields.Read(0, number);
        fields.Read(1, text);
        // A number that occurs twice keeps the later text.
        m_Hints[number] = text;
    }

    json_spirit::mArray tips;
    reader.Read("Tips", tips);
    JSON_PropertyReader tipElements;
    tipElements.propertyArray = &tips;
    for (int i = 0; i < static_cast<int>(tips.size()); ++i)
    {
        json_spirit::mArray record;
        tipElements.Read(i, record);
        JSON_PropertyReader fields;
        fields.propertyArray = &record;
        std::string name;
        std::string text;
        std::string title;
        fields.Read(0, name);
        fields.Read(1, text);
        fields.Read(2, title);
        // Pushed together after the record's three reads: a read that throws leaves the vectors
        // equally long, so one index fits all three.
        m_TipTexts.push_back(text);
        m_TipNames.push_back(name);
        m_TipTitles.push_back(title);
    }
}

std::string CHintsAndTips::GetTipText(int n) const
{
    // -1 becomes 4294967295, which fails the bound check.
    const auto index = static_cast<std::uint32_t>(n);
    return index < m_TipTexts.size() ? m_TipTexts[index] : std::string();
}

std::string CHintsAndTips::GetTipTitle(int n) const
{
    const auto index = static_cast<std::uint32_t>(n);
    return index < m_TipTitles.size() ? m_TipTitles[index] : std::string();
}

std::string CHintsAndTips::GetHint(std::uint32_t number) const
{
    const auto found = m_Hints.find(number);
    return found != m_Hints.end() ? found->second : std::string();
}
