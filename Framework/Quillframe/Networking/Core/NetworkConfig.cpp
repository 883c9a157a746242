#include "Networking/Core/NetworkConfig.h"

#include "Platform/Shared/Assert.h"
#include "Platform/Shared/DebugStream.h"

#include <string>

namespace
{
// Reads the members of "network_config" one by one; the first failure leaves its text in error.
class CConfigReader
{
public:
    explicit CConfigReader(const json_spirit::mObject &object) : m_object(object) {}

    void Real(const char *key, double &out)
    {
        const json_spirit::mValue *value = Find(key);
        if (value == nullptr)
            return;
        if (value->type() == json_spirit::real_type)
            out = value->get_real();
        else if (value->type() == json_spirit::int_type)
            out = value->is_uint64() ? static_cast<double>(value->get_uint64()) : static_cast<double>(value->get_int64());
        else
            Fail(key, "a number");
    }

    // Stored in 32 bits.
    void Integer(const char *key, uint32_t &out)
    {
        const json_spirit::mValue *value = Find(key);
        if (value == nullptr)
            return;
        if (value->type() == json_spirit::int_type)
            out = static_cast<uint32_t>(value->is_uint64() ? value->get_uint64()
                                                           : static_cast<uint64_t>(value->get_int64()));
        else
            Fail(key, "an integer");
    }

    void Boolean(const char *key, bool &out)
    {
        const json_spirit::mValue *value = Find(key);
        if (value == nullptr)
            return;
        if (value->type() == json_spirit::bool_type)
            out = value->get_bool();
        else
            Fail(key, "true or false");
    }

    bool Failed() const { return !m_error.empty(); }
    const std::string &Error() const { return m_error; }

private:
    const json_spirit::mValue *Find(const char *key)
    {
        if (Failed())
            return nullptr;
        const auto found = m_object.find(key);
        if (found == m_object.end())
        {
            m_error = std::string("missing \"") + key + "\"";
            return nullptr;
        }
        return &found->second;
    }

    void Fail(const char *key, const char *wanted) { m_error = std::string("\"") + key + "\" is not " + wanted; }

    const json_spirit::mObject &m_object;
    std::string m_error;
};
}

CNetworkConfig::CNetworkConfig(CEventManager *eventManager)
{
    if (_QXAssert(eventManager != nullptr, "No EventManager set", __FILE__, __PRETTY_FUNCTION__, __LINE__))
        Subscribe(eventManager);
    LoadFromSKUSettings();
}

void CNetworkConfig::HandleEvent(QXSKUSettingsUpdatedEvent *event, bool &stop)
{
    (void)event;
    (void)stop;
    LoadFromSKUSettings();
}

void CNetworkConfig::LoadFromSKUSettings()
{
    m_loaded = false;
    const QXSKUSettings &settings = QXSKUSettings::Instance();
    if (settings.IsDownloadComplete())
    {
        const json_spirit::mValue config = settings.GetSetting("network_config", false);
        if (!config.is_null())
        {
            if (config.type() != json_spirit::obj_type)
            {
                QX_PRINT("Error loading network config: %s", "\"network_config\" is not an object");
            }
            else
            {
                CConfigReader reader(config.get_obj());
                uint32_t maxFailedSendAttempts = m_maxFailedSendAttempts.load();
                reader.Real("minimum_slowdown_time_scale", m_minimumSlowdownTimeScale);
                reader.Real("inactive_connection_timeout", m_inactiveConnectionTimeout);
                reader.Integer("max_failed_send_attempts", maxFailedSendAttempts);
                reader.Integer("max_flush_attempts_before_shutdown", m_maxFlushAttemptsBeforeShutdown);
                reader.Boolean("assert_on_authority_timeout", m_assertOnAuthorityTimeout);
                reader.Boolean("assert_on_operations_timeout", m_assertOnOperationsTimeout);
                reader.Boolean("drop_timed_out_queued_operations", m_dropTimedOutQueuedOperations);
                reader.Real("authority_request_timeout", m_authorityRequestTimeout);
                reader.Real("queued_operations_timeout", m_queuedOperationsTimeout);
                reader.Integer("green_connection_max_latency", m_greenConnectionMaxLatency);
                reader.Integer("yellow_connection_max_latency", m_yellowConnectionMaxLatency);
                reader.Integer("orange_connection_max_latency", m_orangeConnectionMaxLatency);
                m_maxFailedSendAttempts.store(maxFailedSendAttempts);
                if (!reader.Failed())
                {
                    m_loaded = true;
                    return;
                }
                QX_PRINT("Error loading network config: %s", reader.Error().c_str());
            }
        }
    }
    SetDefaults();
    m_loaded = true;
}

void CNetworkConfig::SetDefaults()
{
    m_minimumSlowdownTimeScale = 0.75;
    m_inactiveConnectionTimeout = 15.0;
    m_maxFailedSendAttempts.store(30);
    m_maxFlushAttemptsBeforeShutdown = 10;
    m_assertOnAuthorityTimeout = true;
    m_assertOnOperationsTimeout = true;
    m_dropTimedOutQueuedOperations = true;
    m_authorityRequestTimeout = 24.0;
    m_queuedOperationsTimeout = 20.0;
    m_greenConnectionMaxLatency = 200;
    m_yellowConnectionMaxLatency = 500;
    m_orangeConnectionMaxLatency = 1000;
}
