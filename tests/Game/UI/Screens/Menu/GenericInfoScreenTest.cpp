#include "Game/UI/Screens/Menu/GenericInfoScreen.h"

#include "Game/UI/Screens/ZorbsBaseScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GenericInfoScreenTestDetail
{
// A tab that counts its own destruction.
class CCountedTab : public CZorbsBaseScreen, public CGenericInfoSubScreen
{
public:
    explicit CCountedTab(int &destroyed) : CZorbsBaseScreen("CountedTab", nullptr), m_destroyed(destroyed) {}
    ~CCountedTab() override { ++m_destroyed; }

private:
    int &m_destroyed;
};

// A page whose tabs are counted tabs; a name other than "Tab" makes none.
class CCountedInfoScreen : public CGenericInfoScreen
{
public:
    explicit CCountedInfoScreen(int &destroyed) : CGenericInfoScreen("CountedInfoScreen", nullptr), m_destroyed(destroyed)
    {
    }

protected:
    CBaseScreen *CreateTabScreen(const std::string &tabScreen) override
    {
        return tabScreen == "Tab" ? new CCountedTab(m_destroyed) : nullptr;
    }

private:
    int &m_destroyed;
};
} // namespace GenericInfoScreenTestDetail

using namespace GenericInfoScreenTestDetail;

// A tab is made when asked for but joins the screen tree only once the page's groups have settled: a page that
// goes before then takes the waiting tab with it, once.
TEST(GenericInfoScreen, ATabStillWaitingToOpenGoesWithThePage)
{
    int destroyed = 0;
    auto page = std::make_unique<CCountedInfoScreen>(destroyed);
    page->OpenTab("Tab");
    ASSERT_NE(page->GetPendingTab(), nullptr);
    // A second request while one waits is ignored and makes nothing.
    page->OpenTab("Tab");
    EXPECT_EQ(destroyed, 0);
    page.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(GenericInfoScreen, AnUnknownTabNameLeavesNothingWaiting)
{
    int destroyed = 0;
    CCountedInfoScreen page(destroyed);
    page.OpenTab("Nobody");
    EXPECT_EQ(page.GetPendingTab(), nullptr);
    page.OpenTab("Tab");
    EXPECT_NE(page.GetPendingTab(), nullptr);
}
