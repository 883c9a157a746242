// Stand-in: only the name and memory size that the asset bags and the memory tracker read.
#pragma once

#include <cstdint>
#include <string>

// One image known to the texture manager.
class CTexture
{
public:
    std::string m_name;
    uint32_t m_memorySize = 0; // bytes of texture memory while loaded
};
