#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CZorb;

// One kind of Zorb as its definition file describes it. Sprites are kept by compound file name.
struct SZorbInfo
{
    SZorbInfo();
    ~SZorbInfo();
    SZorbInfo(const SZorbInfo &) = delete;
    SZorbInfo &operator=(const SZorbInfo &) = delete;

    std::vector<std::string> childZorbs; // definition file names, in pop order
    std::string spriteFile;
    std::uint32_t type = 0; // Zorb type flag
    std::int32_t zoz = 0;
    float radius = 13.0f;
    float hitAddon = 0.0f;
    float baseSpeed = 0.0f;
    float speedMultiplier = 1.0f;
    bool canGoUnderground = true;
    bool rotateToPathDirection = false;
    std::map<std::int32_t, float> graphicsAtDamageLevels;
    std::map<std::int32_t, std::string> spriteFilesAtDamageLevels;
    std::map<std::int32_t, std::string> glueFilesAtDamageLevels;
    std::map<std::int32_t, std::string> corrosiveGlueFilesAtDamageLevels;
    float initialHealth = 0.0f;
    std::unique_ptr<CZorb> prototype; // never placed in a match
};
