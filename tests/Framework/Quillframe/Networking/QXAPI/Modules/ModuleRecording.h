#pragma once

#include "Networking/QXAPI/Modules/QXModuleScheduler.h"
#include "Networking/QXAPI/QXEndpoints.h"
#include "Networking/QXAPI/QXError.h"
#include "Networking/QXAPI/QXManager.h"
#include "Networking/QXAPI/QXWebAPISettings.h"

#include "servers/WebAPI/LoopbackWebAPI.h"
#include "Support/WebAPI/RecordingHttpManager.h"
#include "Utilities/JSON/json_spirit/json_spirit_reader.h"
#include "Utilities/JSON/json_spirit/json_spirit_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The modules' requests kept by a recording HTTP manager, with canned answers handed back as the manager
// would: nothing goes on the network. Environment 3 has the base URL below.
class CModuleRecordingTest : public ::testing::Test
{
protected:
    static constexpr int kRecordingEnvironment = 3;
    // Made-up values of the right forms, for tests only.
    static constexpr const char *kRecordingSecret = "9A8B7C6D5E4F3021";
    static constexpr const char *kRecordingBaseURL = "https://api.modules.test";
    static constexpr const char *kRecordingTimeURL = "https://time.modules.test/now";

    void SetUp() override
    {
        SQXWebAPISettings settings;
        settings.baseURL[kRecordingEnvironment] = kRecordingBaseURL;
        settings.timeURL = kRecordingTimeURL;
        QXEndpoints::SetSettings(settings);
        QXEndpoints::SetHttpRequestManager(&http);
        QXManager::Instance()->Init(2, 5, kRecordingSecret, kRecordingEnvironment, nullptr, nullptr, nullptr,
                                    "iphoneos", {});
    }

    // Ends the transfers nobody answered, so their completions let go of themselves.
    void TearDown() override
    {
        for (size_t index = 0; index < http.sent.size(); ++index)
        {
            if (index >= m_answered.size() || !m_answered[index])
                http.callbacks[index]->HttpFailed(Finished(index, 0, std::string()));
        }
        QXEndpoints::SetHttpRequestManager(nullptr);
        QXEndpoints::SetSettings(SQXWebAPISettings());
    }

    // The "data" text of the envelope sent as request index.
    std::string SentData(size_t index) const
    {
        json_spirit::mValue envelope;
        if (!json_spirit::read(http.sent.at(index).postData, envelope) || envelope.type() != json_spirit::obj_type)
            return "(not an envelope)";
        return envelope.get_obj().at("data").get_str();
    }

    // Every request sent so far went to its path under the base URL with its data text, in this order.
    void ExpectSent(const std::vector<std::pair<std::string, std::string>> &pathAndData) const
    {
        ASSERT_EQ(http.sent.size(), pathAndData.size());
        for (size_t i = 0; i < http.sent.size(); ++i)
        {
            SCOPED_TRACE(pathAndData[i].first);
            EXPECT_EQ(http.sent[i].url, kRecordingBaseURL + pathAndData[i].first);
            EXPECT_EQ(SentData(i), pathAndData[i].second);
            EXPECT_EQ(http.sent[i].timeouts.timeout, 15);
        }
    }

    // Answers request index with status 200 and data signed as the web API signs it.
    void AnswerData(size_t index, const std::string &data)
    {
        json_spirit::mObject answer;
        answer["error"] = json_spirit::mValue();
        answer["data"] = data;
        answer["sig"] = CLoopbackWebAPI::MakeAnswerSignature(kRecordingSecret, data);
        MarkAnswered(index);
        http.callbacks[index]->HttpComplete(Finished(index, 200, json_spirit::write(json_spirit::mValue(answer))));
    }

    int64_t nowMS = 0;
    QXModuleScheduler scheduler {[this] { return nowMS; }, 11};
    CRecordingHttpManager http;

private:
    SHttpRequest Finished(size_t index, int64_t status, const std::string &body) const
    {
        SHttpRequest request = http.sent.at(index);
        request.id = static_cast<int32_t>(index + 1);
        request.responseCode = status;
        request.state = HTTP_STATE_COMPLETE;
        request.responseData.assign(body.begin(), body.end());
        return request;
    }

    void MarkAnswered(size_t index)
    {
        if (m_answered.size() <= index)
            m_answered.resize(index + 1, false);
        m_answered[index] = true;
    }

    std::vector<bool> m_answered;
};
