#pragma once

// How a start-up step asks again after answers it could not use, and when it tells the player so.
namespace vital_tasks
{
// The pause before a start-up step asks again after its failures-th refused answer in a row: 1 s, doubling up
// to 30 s.
float StartUpRetrySeconds(int failures);

// The unusable answers in a row (refused, unreadable, unanswered) of what one start-up step asks, and the pause
// before it asks again. From kRetryingFailures the step says it retries; from kTroubleFailures it says what it
// could not get, and the menu offers the ways on: RETRY (the step asks at once) and what the game offers without
// a server. Main thread only.
class CStartUpRetries
{
public:
    static constexpr int kRetryingFailures = 2;
    static constexpr int kTroubleFailures = 3;

    // One more unusable answer: the pause before the next ask starts.
    void Fail();
    // A usable answer: no failures, no pause.
    void Succeed();
    // Counts the frame's seconds against the pause; true once, when it is over: ask again now.
    bool Tick(float seconds);
    // The player's RETRY: a pause under way ends at the next Tick.
    void AskNow();

    int GetFailures() const { return m_failures; }
    bool IsPausing() const { return m_pausing; }
    bool IsInTrouble() const { return m_failures >= kTroubleFailures; }

private:
    int m_failures = 0;
    bool m_pausing = false;
    float m_retryIn = 0.0f;
};
} // namespace vital_tasks
