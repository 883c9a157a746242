/*
 * Drives the strip through queue-changed events and checks which waves it shows, in what order and
 * with which counts. The fixture owns the waves as raw pointers in m_queue; each change to that
 * list is followed by an announcement, and the tests then read the strip. One test covers the
 * plain strip of five buttons, the other the card strip of ten items.
 */
#include "Game/UI/Widgets/ZorbSpawnQueue.h"

#include "Game/Definitions/Factories/BattleCardDataList.h"
#include "Game/Match/Side/Game.h"
#include "Game/UI/Widgets/ZorbButton.h"
#include "Game/Match/Waves/ZorbWave.h"
#include "Graphics/Font/TextObject.h"

#include "Game/UI/Widgets/Match/HudWidgetFixture.h"

#include <memory>
#include <vector>

namespace
{
// The strip watches the opponent's queue; waves are made here and announced as the queue announces them.
class ZorbSpawnQueueTest : public CHudWidgetFixture
{
protected:
    ZorbSpawnQueueTest() : m_watchedGame(std::make_unique<CGame>(m_watched.get(), 1, nullptr))
    {
        auto zorbs = std::make_unique<SBattleCardZorbSection>();
        zorbs->sectionType = 1;
        zorbs->numZorbs = 6;
        m_card.name = "fixture_card";
        m_card.sections[1] = std::move(zorbs);
    }
    ~ZorbSpawnQueueTest() override
    {
        // Deletes the waves a test left queued. This body runs before the members are destroyed,
        // so m_waveSide, which the waves point to, still exists.
        for (CZorbWave *wave : m_queue)
            delete wave;
    }
    void Queue(std::uint32_t id, std::int32_t count, const SBattleCardInfo *card)
    {
        SWaveInfo info;
        info.type = 2;
        info.count = count;
        m_queue.push_back(new CZorbWave(id, info, m_watched.get(), card));
        m_queue.back()->SetSide(&m_waveSide);
        Announce();
    }
    // The index is a position in m_queue, not a wave id. The wave is erased before the
    // announcement, so the announced list holds no freed pointer.
    void Finish(std::size_t index)
    {
        delete m_queue[index];
        m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(index));
        Announce();
    }
    void Announce()
    {
        // The event gets the address of m_queue itself, not a copy. The tests read the strip
        // straight afterwards with no frame between, so they count on the event being handled at
        // once.
        m_watched->m_pEventManager->SendEvent(new CZorbWaveQueueChanged(m_watched->m_pRoundManager, &m_queue));
    }
    std::vector<const CZorbQueueButton *> Buttons(const ZorbSpawnQueue &strip) const
    {
        std::vector<const CZorbQueueButton *> buttons;
        for (const CBasePositionableObject &child : strip.GetChildren())
            if (const auto *button = dynamic_cast<const CZorbQueueButton *>(&child))
                buttons.push_back(button);
        return buttons;
    }

    // Declared before m_watchedGame, whose construction uses it; destruction runs in reverse, so
    // the game goes first.
    CTestMatchSide m_watched;
    std::unique_ptr<CGame> m_watchedGame;
    std::vector<CZorbWave *> m_queue;
    SBattleCardInfo m_card;
    SZorbWaveSide m_waveSide; // spawns nothing: a spawn only counts the wave down
};
} // namespace

TEST_F(ZorbSpawnQueueTest, PlainStripShowsFiveWavesTheFrontOneRed)
{
    ZorbSpawnQueue strip(Side(), m_watchedGame.get());
    for (std::uint32_t id = 1; id <= 6; ++id)
        Queue(id, static_cast<std::int32_t>(id) * 10, nullptr);
    std::vector<const CZorbQueueButton *> buttons = Buttons(strip);
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[0]->GetSpriteInfo(), m_textures.GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box_red"));
    EXPECT_EQ(buttons[1]->GetSpriteInfo(), m_textures.GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box"));
    EXPECT_FLOAT_EQ(buttons[4]->GetPosition().y, 4.0f * ZorbSpawnQueue::kPlainStep);

    // The front wave counts down while it spawns; its button keeps the count it came with.
    m_queue[1]->SpawnOne();
    // Wave 2 came with 20 and has spawned one, so it reaches the front with 19 left while its text
    // must still read "20". Wave 6, left out until now, takes the fifth place.
    Finish(0);
    buttons = Buttons(strip);
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[0]->m_waveId, 2u);
    EXPECT_EQ(buttons[0]->GetSpriteInfo(), m_textures.GetSpriteInfoPtr("in_game_hud", "tower_thumbs_box_red"));
    EXPECT_EQ(buttons[4]->m_waveId, 6u);
    EXPECT_EQ(buttons[0]->m_countText->GetText(), "20");

    for (CZorbWave *wave : m_queue)
        delete wave;
    // Without this the fixture's destructor would delete the same waves again, and the
    // announcement would hand out freed pointers.
    m_queue.clear();
    Announce();
    EXPECT_TRUE(strip.GetChildren().empty());
}

TEST_F(ZorbSpawnQueueTest, CardStripShowsTenCardWavesAndEmptiesWithTheQueue)
{
    m_rules.m_values.useCards = true;
    ZorbSpawnQueue strip(Side(), m_watchedGame.get());
    EXPECT_FLOAT_EQ(strip.GetLastItemPosition().y, 0.0f);
    Queue(100, 3, nullptr); // not a card's: not shown
    // Ids 1 to 10 fill the strip and 11 has to wait. Wave 100 takes no place, so the tenth item
    // sits at nine steps.
    for (std::uint32_t id = 1; id <= 11; ++id)
        Queue(id, 6, &m_card);
    ASSERT_EQ(strip.GetCardItems().size(), 10u);
    EXPECT_EQ(strip.GetCardItems().back()->m_waveId, 10u);
    EXPECT_FLOAT_EQ(strip.GetLastItemPosition().y, 9.0f * ZorbSpawnQueue::kCardStep);
    // The first item is drawn last, on top.
    EXPECT_EQ(&strip.GetChildren().back(), strip.GetCardItems().front());

    Finish(1); // wave 1 leaves: the eleventh takes its place at the end
    ASSERT_EQ(strip.GetCardItems().size(), 10u);
    EXPECT_EQ(strip.GetCardItems().front()->m_waveId, 2u);
    EXPECT_EQ(strip.GetCardItems().back()->m_waveId, 11u);

    // Wave 100 is still at position 0, so position 1 is now wave 2. Unlike the plain strip, the
    // card item follows the countdown: after one pass its text goes from 6 to 5.
    m_queue[1]->SpawnOne();
    strip.ProcessAll(0.0f);
    EXPECT_EQ(strip.GetCardItems().front()->m_countText->GetText(), "5");

    for (CZorbWave *wave : m_queue)
        delete wave;
    m_queue.clear();
    Announce();
    EXPECT_TRUE(strip.GetCardItems().empty());
    EXPECT_TRUE(strip.GetChildren().empty());
}
