#include "Networking/QXAPI/Impl/SessionActions/QXAction_SessionChecks.h"

#include "BehaviourTree/NotDecorator.h"
#include "Networking/QXAPI/Impl/QXSessionBlackboard.h"

#include <gtest/gtest.h>

namespace
{
std::string CheckLogLine(const QXSessionBlackboard &blackboard)
{
    return blackboard.m_Log.empty() ? std::string() : blackboard.m_Log.back();
}
}

TEST(QXSessionChecks, ServiceCheckComparesAndLogs)
{
    struct Case
    {
        int wanted;
        int held;
        BehaviourTree::eState state;
        const char *line;
    };
    const Case cases[] = {
        {-1, 2, BehaviourTree::Failure, "Checking service type == INVALID... False"},
        {-1, -1, BehaviourTree::Success, "Checking service type == INVALID... True"},
        {6, 6, BehaviourTree::Success, "Checking service type == apple... True"},
        {-2, 2, BehaviourTree::Failure, "Checking service type == In Blackboard... False"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.line);
        QXSessionBlackboard blackboard;
        blackboard.m_LoginService = static_cast<eQXLoginService>(c.held);
        BA_CheckLoginServiceType check(static_cast<eQXLoginService>(c.wanted));
        check.Start(&blackboard);
        EXPECT_EQ(check.GetState(), c.state);
        EXPECT_EQ(CheckLogLine(blackboard), c.line);
        EXPECT_EQ(check.Describe(), LoginServiceToString(static_cast<eQXLoginService>(c.wanted)));
    }
}

TEST(QXSessionChecks, ActionCheckComparesAndLogs)
{
    QXSessionBlackboard blackboard;
    blackboard.m_ActionType = eQXServiceActionType_Link;
    BA_CheckServiceActionType login(eQXServiceActionType_Login);
    login.Start(&blackboard);
    EXPECT_EQ(login.GetState(), BehaviourTree::Failure);
    EXPECT_EQ(CheckLogLine(blackboard), "Checking action type == login... False");
    BA_CheckServiceActionType link(eQXServiceActionType_Link);
    link.Start(&blackboard);
    EXPECT_EQ(link.GetState(), BehaviourTree::Success);
    EXPECT_EQ(CheckLogLine(blackboard), "Checking action type == link... True");
    EXPECT_EQ(link.Describe(), "link");
}

TEST(QXSessionChecks, ErrorTypeCheckIsExactAndCaseSensitive)
{
    struct Case
    {
        const char *held;
        BehaviourTree::eState state;
    };
    const Case cases[] = {{"ERR_NOT_LOGGED_IN", BehaviourTree::Success},
                          {"", BehaviourTree::Failure},
                          {"err_not_logged_in", BehaviourTree::Failure},
                          {"ERR_NOT_LOGGED_IN ", BehaviourTree::Failure},
                          {"ERR_NOT_LOGGED", BehaviourTree::Failure}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.held);
        QXSessionBlackboard blackboard;
        blackboard.error.type = c.held;
        BA_CheckErrorType check("ERR_NOT_LOGGED_IN");
        check.Start(&blackboard);
        EXPECT_EQ(check.GetState(), c.state);
        EXPECT_EQ(CheckLogLine(blackboard), std::string("Checking error type == ERR_NOT_LOGGED_IN.. ") +
                                                (c.state == BehaviourTree::Success ? "True" : "False"));
    }
}

TEST(QXSessionChecks, NotDecoratorTurnsAFailedServiceCheckIntoSuccess)
{
    QXSessionBlackboard blackboard;
    blackboard.m_LoginService = eQXLoginService_GameCenter;
    BehaviourTree::NotDecorator named(std::make_unique<BA_CheckLoginServiceType>(eQXLoginService_None));
    named.Start(&blackboard);
    EXPECT_EQ(named.GetState(), BehaviourTree::Success);
}

TEST(QXSessionChecks, SetErrorReplacesAllFiveFields)
{
    QXSessionBlackboard blackboard;
    blackboard.error = QXError(9, "closed", "WEBVIEW_CLOSED", "retry", 500);
    const QXError timeout(1, "Service Authentication Timeout", "AUTH_TIMEOUT", "", -1);
    BA_SetError set(timeout);
    set.Start(&blackboard);
    set.Start(&blackboard);
    EXPECT_EQ(set.GetState(), BehaviourTree::Success);
    EXPECT_EQ(blackboard.error.code, 1);
    EXPECT_EQ(blackboard.error.type, "AUTH_TIMEOUT");
    EXPECT_EQ(blackboard.error.reason, "Service Authentication Timeout");
    EXPECT_EQ(blackboard.error.fix, "");
    EXPECT_EQ(blackboard.error.httpStatus, -1);
    EXPECT_EQ(set.Describe(), "AUTH_TIMEOUT");
    EXPECT_TRUE(blackboard.m_Log.empty());
}

TEST(QXSessionChecks, CallbacksHandOverTheBlackboardAndItsErrorAndSucceedWhenEmpty)
{
    QXSessionBlackboard blackboard;
    blackboard.error.type = "ERR_X";
    const BehaviourTree::IBlackboard *stored = nullptr;
    std::string reported;
    BA_StoreStateCallback store([&stored](const BehaviourTree::IBlackboard *b) { stored = b; });
    BA_ReportErrorCallback report([&reported](const QXError &e) { reported = e.type; });
    store.Start(&blackboard);
    report.Start(&blackboard);
    EXPECT_EQ(stored, &blackboard);
    EXPECT_EQ(reported, "ERR_X");
    EXPECT_EQ(store.GetState(), BehaviourTree::Success);
    EXPECT_EQ(report.GetState(), BehaviourTree::Success);

    BA_StoreStateCallback emptyStore(nullptr);
    BA_ReportErrorCallback emptyReport(nullptr);
    emptyStore.Start(&blackboard);
    emptyReport.Start(&blackboard);
    EXPECT_EQ(emptyStore.GetState(), BehaviourTree::Success);
    EXPECT_EQ(emptyReport.GetState(), BehaviourTree::Success);
}

TEST(QXSessionChecks, ClonesKeepStatusAndMembers)
{
    QXSessionBlackboard blackboard;
    blackboard.m_LoginService = eQXLoginService_Apple;
    BA_CheckLoginServiceType check(eQXLoginService_Apple);
    check.Start(&blackboard);
    const std::unique_ptr<BehaviourTree::Action> copy = check.Clone();
    EXPECT_EQ(copy->GetState(), BehaviourTree::Success);
    EXPECT_EQ(copy->Describe(), "apple");
    copy->Abort(&blackboard);
    EXPECT_EQ(copy->GetState(), BehaviourTree::None);
    EXPECT_EQ(copy->GetLastState(), BehaviourTree::Success);
}
