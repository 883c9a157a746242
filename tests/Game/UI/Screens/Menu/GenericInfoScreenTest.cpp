#include "Game/UI/Screens/Menu/GenericInfoScreen.h"

#include "Game/UI/Screens/ZorbsBaseScreen.h"
#include "Graphics/Font/TextObject.h"
#include "Platform/Shared/GameTime.h"
#include "Platform/Shared/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace GenericInfoScreenTestDetail
{
// Finishes at its given step; counts its steps and its destruction.
class CCountedTransient : public IGenericInfoTransient
{
public:
    CCountedTransient(int finishAt, int &steps, int &destroyed) : m_finishAt(finishAt), m_steps(steps), m_destroyed(destroyed) {}
    ~CCountedTransient() override { ++m_destroyed; }
    bool Process(float) override { return ++m_steps >= m_finishAt; }

private:
    int m_finishAt;
    int &m_steps;
    int &m_destroyed;
};
} // namespace GenericInfoScreenTestDetail

// The header line waits hidden at the page's centre, 25 below it, among the objects the page draws while no tab
// is open; a second header replaces the first.
TEST(GenericInfoScreen, TheHeaderIsMadeHiddenBelowThePagesCentreAndReplacedByANewOne)
{
    int destroyed = 0;
    CCountedInfoScreen page(destroyed);
    page.CreateHeader("Loading...", "lobby_screen", "loading_wheel", "", "");
    CTextObject *header = page.GetHeaderText();
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->IsShown());
    const SScreenMetrics *metrics = GetScreenMetrics();
    EXPECT_FLOAT_EQ(header->GetPosition().x, static_cast<float>(metrics->logicalWidth) * 0.5f);
    EXPECT_FLOAT_EQ(header->GetPosition().y, static_cast<float>(metrics->logicalHeight) * 0.5f + 25.0f);
    EXPECT_EQ(std::count(page.vDrawObjects.begin(), page.vDrawObjects.end(), header), 1);

    page.SetHeaderText(true, false, "Saving...");
    EXPECT_TRUE(header->IsShown());
    EXPECT_EQ(header->GetText(), "Saving...");

    page.CreateHeader("Again", "", "", "", "");
    CTextObject *again = page.GetHeaderText();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(page.vDrawObjects.size(), 1u);
    EXPECT_EQ(page.vDrawObjects.front(), again);
    EXPECT_EQ(again->GetText(), "Again");
}

// The transient object is stepped with the page until it says it has finished, then deleted once with its
// companion forgotten; one still running goes with the page.
TEST(GenericInfoScreen, TheTransientIsSteppedUntilItFinishesAndGoesWithThePage)
{
    int tabs = 0;
    int steps = 0;
    int destroyed = 0;
    CBasePositionableObject companion;
    {
        CCountedInfoScreen page(tabs);
        page.SetTransient(std::make_unique<CCountedTransient>(2, steps, destroyed), &companion);
        EXPECT_EQ(page.GetTransientCompanion(), &companion);
        GameTime time;
        time.elapsed = 1.0f / 60.0f;
        page.Process(time);
        EXPECT_EQ(steps, 1);
        EXPECT_NE(page.GetTransient(), nullptr);
        page.Process(time);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(page.GetTransient(), nullptr);
        EXPECT_EQ(page.GetTransientCompanion(), nullptr);
        EXPECT_EQ(destroyed, 1);
        page.Process(time);
        EXPECT_EQ(steps, 2);

        page.SetTransient(std::make_unique<CCountedTransient>(100, steps, destroyed), &companion);
    }
    EXPECT_EQ(destroyed, 2);
}
