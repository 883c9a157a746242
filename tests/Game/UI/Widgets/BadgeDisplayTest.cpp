/*
 * Builds badge displays through NBadges::GetBadgeDisplayObj with the system pointers of a launched
 * game and inspects the resulting object tree. Each test first makes sure that the game has
 * loaded, then describes a badge, asks the fixture for its display and looks at the children: a
 * layout sprite in front and, for some badges, a value display as label. A refused badge gives
 * null, and the captured log then tells why. The display handle frees the tree when it goes out of
 * scope.
 */
#include "Game/UI/Widgets/BadgeDisplay.h"

#include "Game/App/GameSystemPointers.h"
#include "Game/UI/Widgets/UIGameRun.h"
#include "Game/UI/Widgets/ValueDisplay.h"
#include "Graphics/Animation/CompoundSprite.h"
#include "Graphics/Font/TextObject.h"
#include "Graphics/Management/TextureManager.h"
#include "Graphics/Objects/BasePositionableObject.h"

#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The defaults stand for a badge without country or rank: -1 lies below the first valid rank, 0.
SBadgeWinData Badge(const char *id, const char *type, const char *cc = "", long long rank = -1)
{
    SBadgeWinData badge;
    badge.id = id;
    badge.type = type;
    badge.cc = cc;
    badge.rank = rank;
    return badge;
}

// The display's first child that is a value display; null when none is.
const CValueDisplay *CountLabel(CBasePositionableObject &display)
{
    // Looks at direct children only; a value display nested deeper is not found.
    for (CBasePositionableObject &child : display.GetChildren())
        if (const auto *label = dynamic_cast<const CValueDisplay *>(&child))
            return label;
    return nullptr;
}

// The caller owns a display and everything under it.
struct SDisplayDeleter
{
    // The children go first, while the display can still reach them. There is no null check
    // because unique_ptr does not call its deleter for a null pointer, which is what a refused
    // badge yields.
    void operator()(CBasePositionableObject *display) const
    {
        display->DeleteChildren();
        delete display;
    }
};
using tDisplay = std::unique_ptr<CBasePositionableObject, SDisplayDeleter>;
} // namespace

// The badges drawn with the shipped sheets and layouts of the launched game.
class BadgeDisplayTest : public ::testing::Test
{
protected:
    tDisplay Display(const SBadgeWinData &badge, std::uint32_t size, std::uint64_t count = 0,
                     const std::string &fallback = "")
    {
        return tDisplay(
            NBadges::GetBadgeDisplayObj(badge, run.game->GetSystemPointers(), nullptr, size, count, fallback, false));
    }
    CTextureManager *Textures() { return run.game->GetSystemPointers()->m_pTextureManager; }

    // Displays are locals of the test bodies, so they are gone before the game they were built
    // from is torn down.
    UIGameRunSupport::CUIGameRun run;
};

TEST_F(BadgeDisplayTest, EveryTypeDrawsAtItsSizes)
{
    // Stops the test here when loading failed, before the helpers dereference the game.
    ASSERT_TRUE(run.loaded);
    struct Case
    {
        SBadgeWinData badge;
        std::uint32_t size;
    };
    const Case cases[] = {
        {Badge("gold", "WORLD"), BADGE_DISPLAY_NORMAL},
        {Badge("gold", "FRIENDS"), BADGE_DISPLAY_LARGE},
        {Badge("ladder_gold", "LADDER_RATING", "", 4), BADGE_DISPLAY_NORMAL},
        {Badge("ladder_gold", "LADDER_RATING", "", 4), BADGE_DISPLAY_LARGE},
        {Badge("ladder_gold", "LADDER_RATING", "", 4), BADGE_DISPLAY_SMALL},
        {Badge("local_gold_FR", "REGION", "FR"), BADGE_DISPLAY_TINY},
        {Badge("open_champion", "qx_open"), BADGE_DISPLAY_SMALL},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.badge.id + " at " + std::to_string(c.size));
        // A fresh capture for each row, so that a message from one badge cannot fail the next.
        CLogCapture log;
        const auto display = Display(c.badge, c.size);
        ASSERT_NE(display, nullptr) << log.Text();
        EXPECT_FALSE(display->GetChildren().empty());
        // Without its first letter the word matches both "Missing" and "missing".
        EXPECT_FALSE(log.Contains("issing")) << log.Text();
    }
}

TEST_F(BadgeDisplayTest, ARegionBadgeShowsItsCountrysFlagInPartOne)
{
    ASSERT_TRUE(run.loaded);
    struct Case
    {
        const char *cc;
        const char *fallback;
        const char *flag; // null: no display
    };
    // The fallback counts only when the badge has no country of its own: "" with "AU" gives
    // Australia, but "../" with "FR" gives no display instead of France. The badge id is the same
    // in all rows, so the flag follows the country code and not the id's ending.
    const Case cases[] = {{"FR", "", "flag_france"},
                          {"", "AU", "flag_australia"},
                          {"", "", nullptr},
                          {"XX", "", nullptr},
                          {"../", "FR", nullptr}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string(c.cc) + "/" + c.fallback);
        const auto display = Display(Badge("local_gold_FR", "REGION", c.cc), BADGE_DISPLAY_SMALL, 0, c.fallback);
        if (c.flag == nullptr)
        {
            EXPECT_EQ(display, nullptr);
            continue;
        }
        ASSERT_NE(display, nullptr);
        auto *layout = dynamic_cast<CCompoundSprite *>(&display->GetChildren().front());
        ASSERT_NE(layout, nullptr);
        ASSERT_NE(layout->FindPartById(1), nullptr);
        // Compares frame pointers, so the part must use the very frame that the texture manager
        // holds for this flag.
        EXPECT_EQ(layout->FindPartById(1)->GetSpriteInfo(), Textures()->GetSpriteInfoPtr("championship_flags", c.flag));
    }
}

TEST_F(BadgeDisplayTest, CountLabelsAndRefusedIds)
{
    ASSERT_TRUE(run.loaded);
    struct Case
    {
        SBadgeWinData badge;
        std::uint64_t count;
        const char *label; // null: no label
    };
    // A count shows from 2 upwards: 0 and 1 leave a world badge without a label, 2 gives "x2".
    const Case cases[] = {
        {Badge("gold", "WORLD"), 0, nullptr},
        {Badge("gold", "WORLD"), 1, nullptr},
        {Badge("gold", "WORLD"), 2, "x2"},
        {Badge("gold", "FRIENDS"), 3, "x3"},
        {Badge("ladder_gold", "LADDER_RATING", "", 4), 5, nullptr},
        {Badge("ladder_gold", "LADDER_RATING"), 5, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.badge.id + " x" + std::to_string(c.count));
        const auto display = Display(c.badge, BADGE_DISPLAY_NORMAL, c.count);
        ASSERT_NE(display, nullptr);
        const CValueDisplay *label = CountLabel(*display);
        // The last row is a ladder badge with the default rank of -1, so it counts as unranked and
        // must have no label at all.
        const bool ladderRank = c.badge.type == "LADDER_RATING" && c.badge.rank >= 0;
        if (c.label == nullptr)
        {
            // A ranked ladder badge carries its rank, never a count.
            if (ladderRank)
            {
                ASSERT_NE(label, nullptr);
                // Ranks are stored from 0 and shown from 1: rank 4 reads 5. That is also this
                // row's count, so the prefix is checked as well.
                EXPECT_EQ(label->GetValue(), c.badge.rank + 1);
                EXPECT_EQ(label->GetPrefix(), "");
            }
            else
            {
                EXPECT_EQ(label, nullptr);
            }
            continue;
        }
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->GetText(), nullptr);
        EXPECT_EQ(label->GetText()->GetText(), c.label);
    }

    // Ids with a slash, a backslash or a dot are refused whatever the type. Country and rank are
    // filled in, so that a missing one cannot be the cause of the null.
    for (const char *id : {"../x", "a/b", "gold.json", "x\\y"})
    {
        SCOPED_TRACE(id);
        for (const char *type : {"qx_open", "LADDER_RATING", "REGION", "WORLD"})
        {
            CLogCapture log;
            EXPECT_EQ(Display(Badge(id, type, "FR", 2), BADGE_DISPLAY_NORMAL), nullptr);
            // The capture is new for each pair of id and type, so exactly one message per attempt
            // is expected.
            EXPECT_EQ(log.Count("refused a badge id"), 1u) << log.Text();
        }
    }
    CLogCapture log;
    // An empty id is turned down with a message of its own.
    EXPECT_EQ(Display(Badge("", "WORLD"), BADGE_DISPLAY_NORMAL), nullptr);
    EXPECT_TRUE(log.Contains("Can't display badge with no badge ID"));
}
