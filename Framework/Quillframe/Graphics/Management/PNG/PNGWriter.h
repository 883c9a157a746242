#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGBA pixels (4 bytes each, rows from the top) into a PNG file; false, logged, when it cannot be written.
bool WritePNGFile(const std::string &path, const std::vector<uint8_t> &rgba, int width, int height);
