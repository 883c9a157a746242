/*
 * Checks the fixed names and id prefixes of the login services, the salted confirmation text, and
 * how a service tells its observers about a result. The name functions are free functions and are
 * tested with tables of plain ints, which also allows values outside the enums. The rest needs an
 * object, so CBareLoginService fills in the interface with constants and passes a result on
 * through Tell.
 */
#include "Networking/QXAPI/QXLoginService.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// The least service: only the confirmation and the observers are under test here.
class CBareLoginService : public I_QXLoginService
{
public:
    CBareLoginService() : I_QXLoginService(nullptr) {}
    bool IsAuthenticated() const override { return false; }
    void Authenticate(const int &) override {}
    eQXLoginService GetServiceType() const override { return eQXLoginService_Desktop; }
    std::string GetRequestBody(const eQXServiceActionType &) const override { return ""; }
    std::string GetEndpointPath(const eQXServiceActionType &) const override { return ""; }
    std::string GetServiceUserID() const override { return ""; }
    std::string GetDisplayName() const override { return ""; }
    std::string GetIDPrefix() const override { return "desk"; }
    // Lets a test start a notification from outside the class.
    void Tell(int result) { NotifyObservers(result); }
};

// Keeps each result in order, so a test can compare how often the observer was told as well as
// what it was told.
class CCountingObserver : public I_QXLoginServiceObserver
{
public:
    void OnLoginServiceResult(const int &result) override { results.push_back(result); }
    std::vector<int> results;
};

// The digests expected below belong to this exact text; changing one character invalidates them.
constexpr const char *kSalt = "Qz7RkP2mW9xL4vN8sT3bYc";
}

TEST(QXLoginService, ServiceNamesBothWays)
{
    struct Case
    {
        int value;
        const char *name;
    };
    // Covers every value from -3 to 7, so both ends of the range are crossed: 7 and -3 must give
    // "INVALID" and not read past a table of names.
    const Case cases[] = {{-2, "In Blackboard"}, {-1, "INVALID"},  {0, "cache"},     {1, "email"},
                          {2, "gamecenter"},     {3, "socialnet"}, {4, "altmobile"}, {5, "desktop"},
                          {6, "apple"},          {7, "INVALID"},   {-3, "INVALID"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(LoginServiceToString(static_cast<eQXLoginService>(c.value)), c.name);
        // Only 0 to 6 translate back. The names of the negative values are for display; read as
        // input they give eQXLoginService_None, as the list below shows.
        if (c.value >= 0 && c.value <= 6)
        {
            EXPECT_EQ(LoginServiceFromString(c.name), c.value);
        }
    }
    // The match is exact: case counts and surrounding spaces are not trimmed. The id prefix "gc"
    // is not a service name either.
    for (const char *unknown : {"GameCenter", "Apple", " apple", "apple ", "", "In Blackboard", "INVALID", "gc"})
    {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(LoginServiceFromString(unknown), eQXLoginService_None);
    }
}

TEST(QXLoginService, ActionNames)
{
    struct Case
    {
        int value;
        const char *name;
    };
    // Covers one value beyond each named end, as with the services above: 3 has no action and
    // gives "INVALID".
    const Case cases[] = {{-2, "In Blackboard"}, {-1, "INVALID"}, {0, "login"},
                          {1, "create"},         {2, "link"},     {3, "INVALID"}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ServiceActionToString(static_cast<eQXServiceActionType>(c.value)), c.name);
    }
}

TEST(QXLoginService, ServiceFromStoredIDMatchesTheStartOnly)
{
    struct Case
    {
        const char *id;
        int service;
    };
    // Both the short prefix and the full service name are recognised, but only at the start and in
    // lower case. "gc_cache77" is therefore 2 and not 0, although it contains "cache", and
    // "G:gc_1" is no service at all.
    const Case cases[] = {
        {"gc_G:1234", 2},
        {"apl_001122.abc", 6},
        {"", -1},
        {"cache_x", 0},
        {"tarsa_5", 1},
        {"sn_5", 3},
        {"am_5", 4},
        {"desk_5", 5},
        {"gamecenter", 2},
        {"apple", 6},
        // A provider's own id may contain another provider's name or prefix anywhere after its start.
        {"gc_cache77", 2},
        {"apl_mycache", 6},
        {"xcachex", -1},
        {"G:gc_1", -1},
        {"GC_1", -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoginServiceFromID(c.id), c.service);
    }
}

TEST(QXLoginService, ConfirmationMatchesAVectorComputedApart)
{
    const CBareLoginService service;
    // md5 computed with another tool: "v2-" + md5(identifier + md5(salt)).
    EXPECT_EQ(service.GetConfirmation("abc", kSalt), "v2-506966ceb19a5d115ee29efb13e42fb9");
    EXPECT_EQ(service.GetConfirmation("G:1234", kSalt), "v2-0210b34e504065934b5786f7f964c975");
    // An empty identifier is still confirmed; unlike an empty salt it is not treated as an error.
    EXPECT_EQ(service.GetConfirmation("", kSalt), "v2-dd869fce1f4664bab44364718d23f709");
    // One character of the salt changes the whole digest.
    EXPECT_EQ(service.GetConfirmation("abc", "Qz7RkP2mW9xL4vN8sT3bYd"), "v2-6fb0874da2faff0ebaacc1a6eb36d102");
    // 35 is the three characters of "v2-" plus the 32 hex digits of an md5.
    EXPECT_EQ(service.GetConfirmation("abc", kSalt).size(), 35u);
}

TEST(QXLoginService, ConfirmationWithoutSaltIsEmptyAndAsserted)
{
    CLogCapture log;
    const CBareLoginService service;
    // Without a salt the result is empty, with no "v2-" in front, so a caller can tell it from a
    // confirmation. The assertion is logged and the call still returns.
    EXPECT_EQ(service.GetConfirmation("abc", ""), "");
    EXPECT_TRUE(log.Contains("No salt for provider confirmation."));
}

TEST(QXLoginService, ObserversAreToldOnceEachInOrderAndMayLeaveWhileTold)
{
    CBareLoginService service;
    CCountingObserver first;
    CCountingObserver second;
    service.AddObserver(&first);
    // Added a second time on purpose; the single result expected below shows that the entry is
    // kept once.
    service.AddObserver(&first);
    service.AddObserver(&second);
    service.Tell(0);
    EXPECT_EQ(first.results, std::vector<int>({0}));
    EXPECT_EQ(second.results, std::vector<int>({0}));

    // The first observer stops waiting, and takes the second with it, while it is told.
    class CLeaving : public I_QXLoginServiceObserver
    {
    public:
        CLeaving(CBareLoginService &owner, I_QXLoginServiceObserver *other) : m_owner(owner), m_other(other) {}
        void OnLoginServiceResult(const int &) override
        {
            // Changes the list of observers while the service is walking through it. The second
            // observer is removed before its turn and must then not be told in this same round.
            m_owner.RemoveObserver(this);
            m_owner.RemoveObserver(m_other);
        }

    private:
        CBareLoginService &m_owner;
        I_QXLoginServiceObserver *m_other;
    };
    CBareLoginService other;
    CLeaving leaving(other, &second);
    other.AddObserver(&leaving);
    other.AddObserver(&second);
    other.Tell(1);
    other.Tell(1);
    // The 0 comes from the first service above. Neither Tell(1) may add to it: the first call
    // loses this observer midway, and the second finds nobody left.
    EXPECT_EQ(second.results, std::vector<int>({0}));
}
