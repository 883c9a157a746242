#pragma once

#include "Support/Match/MatchRecording.h"
#include "Support/Match/MatchStateHash.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CGameScreen;
class CTextureManager;

// A whole two-sided match run headless through the match screen: both sides' bundles over the program's own
// assets (no window, audio or display metrics), the local player's controller on the local side and, on the
// other, the opponent's command list or the messages it receives (from a relay or a recording). The local
// player's actions are commands applied after their step. Frames run the steps they are
// given; every step is hashed per side. With a recording to fill, the run records its start, seeds, frames,
// messages and a hash every few steps; with one to replay, the seeds, commands and received messages come
// from it and the replay checks itself against the recorded hashes and sent records, stopping at the first
// step that departs. A start naming a replay file to spectate plays both sides from its two streams through the
// match screen's spectating entry instead (no local side, one screen frame a harness frame); the spectator's
// speed changes and restarts are recorded with the frames and replayed before the same frames.
class CHeadlessMatch
{
public:
    // sourceDir holds Assets/ (and the command lists); scratchDir takes the file access's own folders. Run
    // inside the application, the match may use its texture manager (not owned), so that the sheets its screen
    // asks for reach the render thread; by default it has one of its own that nothing uploads.
    CHeadlessMatch(const std::string &sourceDir, const std::string &scratchDir, const SMatchStart &start,
                   SMatchRecording *record = nullptr, const SMatchRecording *replay = nullptr,
                   CTextureManager *textures = nullptr);
    ~CHeadlessMatch();
    CHeadlessMatch(const CHeadlessMatch &) = delete;
    CHeadlessMatch &operator=(const CHeadlessMatch &) = delete;

    // One frame of the given whole steps (1 to 6); returns the steps run.
    std::int32_t RunFrame(std::int32_t steps);
    // Frames of stepsPerFrame steps until the match is over or the step limit is reached; returns the steps.
    std::uint64_t RunToEnd(std::int32_t stepsPerFrame, std::uint64_t stepLimit);
    // A replay's frames as they were recorded, until the match is over, the frames end or the step limit is
    // reached; returns the steps.
    std::uint64_t RunRecordedFrames(std::uint64_t stepLimit);
    // Either side's match is over or the side stopped (it lost its lives), the start was refused or a replay
    // departed from its recording; with defeats settled by a relay, once the screen has the match's result.
    bool IsOver() const;
    // Why the start was refused (a start item that does not load: map, mode file, opponent list, loadout
    // tower, rules); empty when it was not.
    const std::string &GetStartError() const { return m_startError; }
    // The first step where a replay departed from its recording's hashes or sent records, and the part
    // ("side S part P" or "sent record"); step 0 while it follows.
    std::uint64_t GetDepartureStep() const { return m_departureStep; }
    const std::string &GetDeparturePart() const { return m_departurePart; }
    // After a replay ran to its end: recorded hashes of steps it never reached (the match ended sooner).
    std::size_t GetUncheckedHashes() const;
    std::uint64_t GetStepCount() const;
    // Called after every step with the step count and both sides' hashes.
    void SetStepObserver(std::function<void(std::uint64_t, const std::array<SSideHash, 2> &)> observer)
    {
        m_stepObserver = std::move(observer);
    }
    // A replay that asked for more seeds than were recorded: it no longer follows the recording.
    bool RanOutOfSeeds() const { return m_seedsMissing; }
    // Received messages not applied yet (their step has not come).
    std::size_t GetUnappliedMessages() const;
    // A message for the opponent's side, applied in the first step at or after its step (a relay's delivery);
    // nothing when the opponent plays a command list.
    void Deliver(const SMatchMessage &message);
    // A local player's action, applied right after its step has run (or the next step run after that).
    void QueueCommand(const SLocalCommand &command);
    // A wave of the Zorb set queued now on the side's incoming queue (or its own-side queue), as a scenario
    // sets up a crowded track; false for an unknown set or side.
    bool QueueWave(std::int32_t side, const std::string &zorbSet, bool ownSideQueue = false);
    // Told every record a side sends, with its step, and every defeat message the local side sends (a relay
    // hands it back to its sender as sent and to the other device turned, as a received defeat).
    void SetSentObserver(std::function<void(const SMatchMessage &)> observer);

    CGameScreen &GetScreen() const;

    // Spectated: the playback speed factor from the next frame on (0 holds it), as the HUD's buttons set it.
    void SetPlaybackSpeed(float speed);
    // Spectated: both streams rewound and the match screen opened again with them; the step count starts over.
    void RestartSpectating();
    // Spectated: steps run since the start, across restarts.
    std::uint64_t GetSpectatedSteps() const;

private:
    // The spectated match's replay file, its streams and its screen.
    void OpenSpectated();
    void OpenSpectatedScreen();
    void ApplyPlaybackChanges();
    // After every step: the recording's or replay's hashes and the step observer.
    void ObserveStep(std::uint64_t step);
    void Depart(std::uint64_t step, const std::string &part);
    // A record or defeat message the local device sends: recorded, checked in a replay, told to the observer.
    void Sent(const SMatchMessage &message);
    // A replay's sent record against the recording's next one.
    void CheckSent(const SMatchMessage &sent);

    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
    std::function<void(std::uint64_t, const std::array<SSideHash, 2> &)> m_stepObserver;
    bool m_seedsMissing = false;
    std::string m_startError;
    std::uint64_t m_departureStep = 0;
    std::string m_departurePart;
};
