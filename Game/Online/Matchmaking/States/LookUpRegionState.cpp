/*
 * Settles the region for a quick match and chooses between searching for a match and creating one.
 * Attempt uses a remembered region at once or asks the matchmaker, and both paths meet in Decide,
 * which generates the schedule from the settings and the blueprint and draws one number for
 * ShouldCreate. The chosen successor shares the same settings and schedule objects and gets the
 * other choice as its fallback. ApplyConfiguration must run before Attempt, since Decide reads the
 * chance and the settings it loads.
 */
#include "Game/Online/Matchmaking/States/LookUpRegionState.h"

#include "Game/Online/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Online/Matchmaking/States/CreateMatchState.h"
#include "Game/Online/Matchmaking/States/FindMatchState.h"
#include "Networking/QXAPI/Modules/QXModuleMatchMaker.h"
#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <cmath>
#include <limits>
#include <memory>

CLookUpRegionState::CLookUpRegionState(QXModuleMatchMaker *module, CEventManager *eventManager,
                                       const CMatchmakingBlueprint *blueprint, CDisconnectHelper *disconnectHelper)
    : CMatchmakingState(kName, module, eventManager, blueprint, disconnectHelper),
      m_settings(std::make_shared<MatchmakingBuckets::CExpansionSettings>()),
      m_schedule(std::make_shared<MatchmakingBuckets::CExpansionSchedule>())
{
    SetAttempts(kAttempts);
    // A fixed seed: the manager hands every look-up it builds a source seeded from the system's entropy.
    auto generator = std::make_shared<std::mt19937>();
    // Held through a shared pointer so that copies of m_coin advance one generator; a generator
    // captured by value would be copied along and repeat its numbers.
    m_coin = [generator] { return static_cast<std::uint32_t>((*generator)()); };
}

void CLookUpRegionState::ApplyConfiguration(const json_spirit::mObject &settings)
{
    CMatchmakingState::ApplyConfiguration(settings);
    const auto expansion = settings.find("bucket_expansion");
    if (expansion != settings.end() && expansion->second.type() == json_spirit::obj_type)
    {
        const json_spirit::mObject &object = expansion->second.get_obj();
        const auto chance = object.find("early_create_chance");
        if (chance != object.end())
        {
            // get_real also accepts an integer value, so a chance written as 1 works like 1.0;
            // other types would make it throw and are sorted out first.
            const bool number =
                chance->second.type() == json_spirit::real_type || chance->second.type() == json_spirit::int_type;
            if (number)
                m_earlyCreateChance = static_cast<float>(chance->second.get_real());
            else
                QX_PRINT("bucket_expansion: \"early_create_chance\" is not a number; the chance stays");
        }
    }
    if (!m_settings || !m_schedule)
    {
        QXAssert(false, "Expansion settings/schedule should be non-NULL");
        return;
    }
    m_settings->ApplyConfiguration(settings);
}

void CLookUpRegionState::Debug_SetRegionOverrideIndex(std::uint32_t value)
{
    if (!m_schedule)
    {
        QXAssert(false, "Expansion schedule should be non-NULL");
        return;
    }
    m_schedule->SetRegionOverride(value);
}

bool CLookUpRegionState::ShouldCreate(float chance, std::uint32_t draw)
{
    // NaN and chances up to 0 never create; 1 / chance would be infinite, and above 1 it would truncate to 0.
    if (!(chance > 0.0f))
        return false;
    if (chance >= 1.0f)
        return true;
    // A draw creates when it is a multiple of k, the truncated inverse: 0.25 gives k = 4, so 8
    // creates and 9 does not. A chance of 1e-10 has an inverse of about 1e10, too large for the
    // cast, and k is held at 2147483647.
    const float inverse = 1.0f / chance;
    const auto k = inverse >= static_cast<float>(std::numeric_limits<std::int32_t>::max())
                       ? static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())
                       : static_cast<std::uint32_t>(static_cast<std::int32_t>(inverse));
    return draw % k == 0;
}

void CLookUpRegionState::Attempt()
{
    if (!m_region.empty())
    {
        Decide(m_region);
        return;
    }
    Module().Region([this](const QXError *error, QXResponseMatchmakingRegion answer) { RequestCallback(error, answer); });
}

void CLookUpRegionState::RequestCallback(const QXError *error, const QXResponseMatchmakingRegion &answer)
{
    switch (ProcessQXError(error, false))
    {
    case eNoError:
        // No region yet: returning without a next state leaves the question open for a remaining
        // attempt.
        if (answer.region == kNoRegion)
            return;
        Decide(answer.region);
        return;
    case eNoConnection:
        SetNextState(CMatchmakingManager::eTestInternetAccess, nullptr);
        return;
    default:
        return;
    }
}

void CLookUpRegionState::Decide(const std::string &region)
{
    if (!m_settings || !m_schedule)
        return;
    const int index = m_settings->GetRegionIndex(region);
    // Only a configured name is remembered and passed on: the answer is the server's text.
    if (index < 0)
    {
        // Logged before the clear because region refers to m_region itself when Attempt passed the
        // remembered name. The output is cut to 64 characters.
        QX_PRINT("Matchmaking: region \"%.64s\" is not among the configured regions", region.c_str());
        m_region.clear();
    }
    else
    {
        m_region = region;
    }
    const CMatchmakingBlueprint &blueprint = *GetBlueprint();
    // An unknown region does not end the quick match: the schedule is generated with the negative
    // index, and the successor gets an empty region name.
    m_schedule->Generate(*m_settings, blueprint.battleScore, blueprint.winLossRatio, index);
    m_schedule->SetRegionKeyPrefix(blueprint.roomCRC);

    if (ShouldCreate(m_earlyCreateChance, m_coin()))
    {
        SetNextState(CMatchmakingManager::eCreateMatch,
                     new CCreateMatchState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(),
                                           m_region, m_settings, m_schedule, CMatchmakingManager::eFindMatch));
    }
    else
    {
        SetNextState(CMatchmakingManager::eFindMatch,
                     new CFindMatchState(&Module(), GetEventManager(), GetBlueprint(), GetDisconnectHelper(), m_region,
                                         m_settings, m_schedule, CMatchmakingManager::eCreateMatch));
    }
}
