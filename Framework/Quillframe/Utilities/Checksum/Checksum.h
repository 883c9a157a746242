#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The engine's own checksums. Both CRCs use the reflected polynomial
// 0xEDB88320 without initial or final inversion, but neither is the common
// CRC-32: saved files and data compared between players depend on them bit
// for bit, so the arithmetic below must never be "fixed".

// Variant A: the shift inside each byte step is arithmetic (sign-extending).
// "abc" gives 0x14ADA6D0. Null data or length 0 gives 0.
uint32_t CalculateCRC32(const void *data, size_t length);

// Variant B: logical shifts, and the polynomial is applied when bit 1 (not
// bit 0) is set. "abc" gives 0x2631AEA1. Null data or length 0 gives 0.
uint32_t CalculateCRC32B(const void *data, unsigned int length);

// h = h * 33 + c from 5381, where each byte counts as a signed char.
uint64_t HashDJB2(const std::string &text);

// Reverses the bytes of each of count consecutive blocks in place, but only
// when blockSize is a non-zero multiple of 256; any other size leaves the
// data alone (the PVR reader relies on that for its 32-byte header words).
void ReverseByteBlocks(void *data, unsigned int blockSize, unsigned int count);
