/*
 * Drives LoginHelper through an event manager alone, with no network or real profile. Actions are
 * queued by event, the upload, conflict, choice and sign-in events shape the record they will
 * receive, and Update() is the step that runs them. The order therefore matters: queue, send the
 * profile events, then call Update() and look at what SRuns collected.
 */
#include "Game/Profile/LoginHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LoginHelperTests
{
// The records each action was called with, tagged by the action's name.
struct SRuns
{
    std::vector<std::pair<std::string, SPostLoginData>> runs;
    void Queue(CEventManager &events, const std::string &name)
    {
        // The action holds a pointer to this SRuns, so the object must still exist at any Update()
        // that may run it; the name is copied into the action.
        events.SendEvent(new QueuePostLoginActionEvent([this, name](SPostLoginData data) { runs.push_back({name, data}); }));
    }
};

// Code 0 makes a successful upload; another code makes a failed one that carries it in the error.
void UploadEnded(CEventManager &events, int code)
{
    QXError error;
    error.code = code;
    events.SendEvent(new ProfileUploadCompleted("Profile.save", code == 0, error));
}
} // namespace LoginHelperTests

using namespace LoginHelperTests;

TEST(LoginHelper, ActionsRunOnceInOrderAfterASuccessfulUpload)
{
    CEventManager events;
    LoginHelper helper(&events);
    SRuns runs;
    runs.Queue(events, "first");
    runs.Queue(events, "second");
    helper.Update();
    EXPECT_TRUE(runs.runs.empty());

    UploadEnded(events, 0);
    EXPECT_TRUE(runs.runs.empty()) << "actions run from the frame, not inside the event";
    helper.Update();
    ASSERT_EQ(runs.runs.size(), 2u);
    EXPECT_EQ(runs.runs[0].first, "first");
    EXPECT_EQ(runs.runs[1].first, "second");
    EXPECT_TRUE(runs.runs[0].second.m_Uploaded);
    EXPECT_FALSE(runs.runs[0].second.m_Conflicted);

    // A third action waits for the next successful upload.
    runs.Queue(events, "third");
    helper.Update();
    EXPECT_EQ(runs.runs.size(), 2u);
    UploadEnded(events, 0);
    helper.Update();
    ASSERT_EQ(runs.runs.size(), 3u);
    EXPECT_EQ(helper.GetActionCount(), 0u);
}

TEST(LoginHelper, TheRecordFollowsTheEventsSinceTheLastSignIn)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> events; // "conflict", "chose", "login", "fail", "upload"
        bool ran;
        SPostLoginData record;
    };
    // In the second row the sign-in drops the conflict noted before it, so the action runs with
    // the upload alone on record. In the last row the sign-in cancels an upload that already
    // succeeded, so the action stays queued.
    const Case cases[] = {
        {"conflict, server save, upload", {"conflict", "chose", "upload"}, true, {true, true, true}},
        {"a sign-in between conflict and upload", {"conflict", "login", "upload"}, true, {false, false, true}},
        {"a failed upload", {"conflict", "fail"}, false, {}},
        {"a sign-in after the upload", {"upload", "login"}, false, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        CEventManager events;
        LoginHelper helper(&events);
        SRuns runs;
        runs.Queue(events, "action");
        for (const std::string &event : c.events)
        {
            if (event == "conflict")
                events.SendEvent(new ProfileUploadConflicted("files/u1", "Profile.save.theirs", {}));
            else if (event == "chose")
                events.SendEvent(new ChoseServerSave());
            else if (event == "login")
                events.SendEvent(new LoginCompleted(1));
            else
                UploadEnded(events, event == "fail" ? 2 : 0);
        }
        helper.Update();
        ASSERT_EQ(runs.runs.size(), c.ran ? 1u : 0u);
        // An action that did not run must still be waiting, not lost.
        EXPECT_EQ(helper.GetActionCount(), c.ran ? 0u : 1u);
        if (c.ran)
        {
            EXPECT_EQ(runs.runs[0].second.m_Conflicted, c.record.m_Conflicted);
            EXPECT_EQ(runs.runs[0].second.m_ChoseServerSave, c.record.m_ChoseServerSave);
            EXPECT_EQ(runs.runs[0].second.m_Uploaded, c.record.m_Uploaded);
        }
    }
}
