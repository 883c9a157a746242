/*
 * Fills one flat record from a Zorb set definition, turning two names into bits on the way: the
 * set's own type through the tables registered in the constructor, the Zorb type through
 * TypeNames. The keys are read in sequence inside one try block, so their order decides which
 * fields are filled when one fails.
 */
#include "Game/Definitions/Factories/ZorbSetFactory.h"

#include "Game/Definitions/Factories/FlagTables.h"
#include "Game/Definitions/Factories/TypeNames.h"

CZorbSetFactory::CZorbSetFactory() : CBaseFactory(nullptr, kZorbSetFolder)
{
    FlagNames::RegisterZorbSetTables(*this);
}

CZorbSetFactory::~CZorbSetFactory() = default;

SZorbSetInfo *CZorbSetFactory::Create(const json_spirit::mObject &definition)
{
    auto *info = new SZorbSetInfo;
    m_propertyReader.Reset();
    m_propertyReader.properties = &definition;
    try
    {
        std::uint64_t type = 0;
        m_propertyReader.ReadFlags("Type", type, this, FlagNames::kZorbSetTable_ZorbSetType);
        info->type = static_cast<std::uint32_t>(type);
        std::string zorbType;
        m_propertyReader.Read("ZorbType", zorbType);
        info->zorbType =
            static_cast<std::uint32_t>(TypeNames::Bit(TypeNames::Zorbs(), zorbType, "ZorbType"));
        m_propertyReader.Read("Quantity", info->quantity);
        m_propertyReader.Read("Interval", info->interval);
        m_propertyReader.Read("Cost", info->cost);
        m_propertyReader.Read("IncomeChange", info->incomeChange);
        m_propertyReader.Read("UnlockRound", info->unlockRound);
    }
    catch (const JSON_PropertyException &error)
    {
        // The record is still returned: a mistyped Cost leaves type, Zorb type, quantity and
        // interval filled.
        QX_PRINT("%s", error.what());
    }
    m_propertyReader.Reset();
    return info;
}

SZorbSetInfo *CZorbSetFactory::Instantiate(SZorbSetInfo *)
{
    return nullptr;
}
