#pragma once

class CGameSystemPointers;

// Least form of the game's ad handler: no ads are offered on the desktop; it counts its settings loads.
class C_AdHandler
{
public:
    explicit C_AdHandler(CGameSystemPointers *systems) : m_systems(systems) {}
    virtual ~C_AdHandler() = default;

    void LoadSettings() { ++m_settingsLoads; }
    int GetSettingsLoadCount() const { return m_settingsLoads; }

private:
    [[maybe_unused]] CGameSystemPointers *m_systems;
    int m_settingsLoads = 0;
};
