#include "Networking/QXAPI/QXAttribution.h"
#include "Networking/QXAPI/QXUniqueDeviceId.h"

#include "Analytics/AnalyticsEventBuilder.h"
#include "Analytics/QFAnalytics.h"
#include "Events/EventManager.h"
#include "Events/Observer.h"
#include "Platform/Shared/Core.h"
#include "Support/TempFolderFileIO.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace QXUniqueDeviceIdTestDetail
{
std::string ReadDeviceIdFile(const CTempFolderFileIO &files, const std::string &name)
{
    std::ifstream in(files.PathOf(Document, name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteDeviceIdFile(const CTempFolderFileIO &files, const std::string &name, const std::string &bytes)
{
    const std::filesystem::path path = files.PathOf(Document, name);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(QXUniqueDeviceId, MakesOneIdentifierAndKeepsIt)
{
    CTempFolderFileIO files;
    std::string first;
    ASSERT_TRUE(QXUniqueDeviceId::ReadOrCreate(files, first));
    EXPECT_TRUE(QXUniqueDeviceId::IsWellFormed(first)) << first;
    EXPECT_EQ(first[14], '4');
    EXPECT_EQ(ReadDeviceIdFile(files, QXUniqueDeviceId::kFileName), first);
    EXPECT_FALSE(files.FileExists(QXUniqueDeviceId::kTemporaryName, files.m_documentPolicy));
    std::string second;
    ASSERT_TRUE(QXUniqueDeviceId::ReadOrCreate(files, second));
    EXPECT_EQ(second, first);
    EXPECT_NE(QXUniqueDeviceId::MakeIdentifier(), QXUniqueDeviceId::MakeIdentifier());
}

TEST(QXUniqueDeviceId, ADamagedFileIsKeptAsideAndReplaced)
{
    struct Case
    {
        const char *label;
        std::string stored;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a stored id with a line end", "0f8fad5b-d9cb-469f-a165-70867728950e\n", false},
        {"too short", "0f8fad5b-d9cb", true},
        {"a dash out of place", "0f8fad5bd-9cb-469f-a165-70867728950e", true},
        {"not hexadecimal", "0f8fad5b-d9cb-469f-a165-70867728950z", true},
        {"empty", "", true},
    };
    for (const Case &entry : cases)
    {
        SCOPED_TRACE(entry.label);
        CTempFolderFileIO files;
        WriteDeviceIdFile(files, QXUniqueDeviceId::kFileName, entry.stored);
        std::string id;
        ASSERT_TRUE(QXUniqueDeviceId::ReadOrCreate(files, id));
        EXPECT_TRUE(QXUniqueDeviceId::IsWellFormed(id));
        if (entry.kept)
        {
            EXPECT_EQ(ReadDeviceIdFile(files, QXUniqueDeviceId::kDamagedName), entry.stored);
            EXPECT_EQ(ReadDeviceIdFile(files, QXUniqueDeviceId::kFileName), id);
        }
        else
        {
            EXPECT_EQ(id, "0f8fad5b-d9cb-469f-a165-70867728950e");
        }
    }
}

class CDeviceIdResults : public CObserver<QXUniqueDeviceId::CQXUniqueDeviceIdEvent>
{
public:
    void HandleEvent(QXUniqueDeviceId::CQXUniqueDeviceIdEvent *event, bool &) override
    {
        identifiers.push_back(event->m_identifier);
        successes.push_back(event->m_success);
    }
    std::vector<std::string> identifiers;
    std::vector<bool> successes;
};

TEST(QXUniqueDeviceId, RetrieveQueuesTheResultFromItsWorker)
{
    CTempFolderFileIO files;
    CEventManager events;
    CDeviceIdResults results;
    results.Subscribe(&events);
    QXUniqueDeviceId::Retrieve(&events, &files);
    QXUniqueDeviceId::Wait();
    // Queued, not sent: nothing arrives before the event pass.
    EXPECT_TRUE(results.identifiers.empty());
    events.ProcessQueuedEvents();
    ASSERT_EQ(results.identifiers.size(), 1u);
    EXPECT_TRUE(results.successes[0]);
    EXPECT_EQ(results.identifiers[0], ReadDeviceIdFile(files, QXUniqueDeviceId::kFileName));

    // Without file access the event still comes, unsuccessful.
    QXUniqueDeviceId::Retrieve(&events, nullptr);
    QXUniqueDeviceId::Wait();
    events.ProcessQueuedEvents();
    ASSERT_EQ(results.identifiers.size(), 2u);
    EXPECT_FALSE(results.successes[1]);
    EXPECT_EQ(results.identifiers[1], "");
    results.Subscribe(nullptr);
}

TEST(QXAttribution, SendsTheAttributionEventOnlyWithADeviceId)
{
    std::vector<AnalyticsEventBuilder> seen;
    QFAnalytics::Instance()->SetEventSink(
        [&seen](const AnalyticsEventBuilder &event, bool, int, unsigned) {
            // The assertion reports itself too; only attribution events count here.
            if (event.GetName() == QXAttribution::kEventName)
                seen.push_back(event);
        });
    EXPECT_FALSE(QXAttribution::send_velo_attribution_event("", 2, 5, "NO_VELO"));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(QXAttribution::send_velo_attribution_event("dev-1", 2, 5, "NO_VELOdev-1"));
    QFAnalytics::Instance()->SetEventSink(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].GetName(), QXAttribution::kEventName);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"attribution_id", "dev-1"}, {"provider_id", "NO_VELOdev-1"}, {"appid", "2"}, {"skuid", "5"}, {"ad_id", CCore::GetAdvertisingIdentifier()}};
    EXPECT_EQ(seen[0].GetValues(), expected);
}
}
