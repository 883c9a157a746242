#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZorbWave;

// Stand-in: the waves of one round, in order, and their ZOZ total; runs no waves yet.
class CRound
{
public:
    CRound();
    virtual ~CRound();
    CRound(const CRound &) = delete;
    CRound &operator=(const CRound &) = delete;

    // Takes the wave and adds its ZOZ to the total; a null wave is ignored.
    void AddWave(CZorbWave *wave, std::int32_t zoz);

    const std::string &GetName() const { return m_name; }
    void SetName(const std::string &name) { m_name = name; }
    const std::vector<std::unique_ptr<CZorbWave>> &GetWaves() const { return m_waves; }
    std::int32_t GetZOZTotal() const { return m_zozTotal; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<CZorbWave>> m_waves;
    std::int32_t m_zozTotal = 0;
};
