#include "Networking/QXAPI/Modules/QXModuleUser.h"

#include "Networking/QXAPI/QXMassUserLookup.h"

#include "Framework/Quillframe/Networking/QXAPI/Modules/ModuleLoopback.h"
#include "servers/WebAPI/LoopbackLogin.h"

namespace user_module_loopback_test
{
// Made-up salt of the right form, for tests only.
const std::string kUserLookupSalt = "m0dul3SaltForTestsOnly";

class QXModuleUserLoopbackTest : public CModuleLoopbackTest
{
};

// The mass user lookup over the real module: two identifiers of one account are one entry.
TEST_F(QXModuleUserLoopbackTest, TheMassLookupSearchesThroughTheModule)
{
    CLoopbackLogin accounts(Api(), kUserLookupSalt);
    accounts.AddAccount("gc", "G:3", "user-3");
    accounts.AddAccount("apl", "A:3", "user-3");
    QXModuleUser module(&scheduler);
    QXMassUserLookup lookup(&module);
    lookup.Lookup({"gc_G:3", "apl_A:3", "gc_G:404"});
    ASSERT_TRUE(RunModulesUntil([&] { return lookup.m_InFlight == 0 && lookup.m_Pending.empty(); }));

    const std::vector<SWebAPICall> calls = Api().GetCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, "/user/search");
    EXPECT_TRUE(Api().GetRejections().empty());
    ASSERT_EQ(lookup.m_Found.size(), 1u);
    EXPECT_EQ(lookup.m_Found.at("user-3").identifiers.size(), 2u);
}
}
