#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZorbWave;
struct GameTime;
struct SZorbWaveSide;

// A named set of waves that run side by side, each from its own start time, and the lives they can cost.
class CRound
{
public:
    CRound();
    virtual ~CRound();
    CRound(const CRound &) = delete;
    CRound &operator=(const CRound &) = delete;

    // Takes the wave and adds its leak damage (count x the Zorb's ZOZ) to the total; a null wave is ignored.
    void AddWave(CZorbWave *wave, std::int32_t zoz);
    // One step of every wave in order; done waves only advance their clocks.
    void Process(const GameTime &time);
    // The side every wave spawns on; not owned.
    void SetSide(const SZorbWaveSide *side);
    // The latest start time + duration of the waves, 0 without waves.
    float GetLength() const;
    // True without waves or when every wave has spawned all its Zorbs.
    bool IsFinished() const;

    const std::string &GetName() const { return m_name; }
    void SetName(const std::string &name) { m_name = name; }
    const std::vector<std::unique_ptr<CZorbWave>> &GetWaves() const { return m_waves; }
    std::int32_t GetZOZTotal() const { return m_zozTotal; }

private:
    std::vector<std::unique_ptr<CZorbWave>> m_waves;
    std::int32_t m_zozTotal = 0;
    std::string m_name;
};
