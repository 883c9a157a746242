/*
 * Loads a whole AVI file into memory and walks its chunks once, gathering the counts and sizes
 * that tests compare. Read is the way in; the first structural error stops the walk, leaves valid
 * false and puts the reason in error. The header list has to come before the frames, since each
 * JPEG is checked against the width and height read there.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// What a test reads back from a Motion-JPEG AVI file: the header counts, each frame's JPEG size in pixels, the
// index and the comment; valid only when every chunk sits where its sizes say.
struct SAviReadBack
{
    bool valid = false;
    std::string error;
    uint32_t totalFrames = 0;
    uint32_t streamLength = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rate = 0;
    int frames = 0;
    // Taken from the index chunk's size alone, at 16 bytes an entry: 160 bytes give 10. The
    // entries' contents are not checked.
    int indexEntries = 0;
    // Every frame is a whole JPEG (start and end markers) of width x height.
    bool framesAreJpegs = true;
    std::string comment;

    static SAviReadBack Read(const std::string &path)
    {
        // A file that cannot be opened reads as empty and then fails the first size check in
        // ParseAll.
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SAviReadBack out;
        out.Parse(bytes);
        return out;
    }

private:
    // Little-endian, as RIFF stores numbers: bytes 10 01 00 00 (hex) give 272. Going through
    // uint8_t keeps bytes from 0x80 up from being sign-extended. Callers must make sure the four
    // bytes exist.
    static uint32_t U32(const std::string &b, size_t at)
    {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    }
    static uint32_t U16BE(const std::string &b, size_t at)
    {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 8 | static_cast<uint8_t>(b[at + 1]);
    }

    bool Fail(const std::string &why)
    {
        error = why;
        return false;
    }

    // The frame's size from its start-of-frame marker.
    bool CheckJpeg(const std::string &b, size_t at, size_t size)
    {
        if (size < 4 || static_cast<uint8_t>(b[at]) != 0xFF || static_cast<uint8_t>(b[at + 1]) != 0xD8 ||
            static_cast<uint8_t>(b[at + size - 2]) != 0xFF || static_cast<uint8_t>(b[at + size - 1]) != 0xD9)
            return false;
        size_t p = at + 2;
        // The furthest byte read in a pass is p + 8, the low byte of the width, so this bound
        // keeps the reads inside the frame.
        while (p + 9 < at + size)
        {
            if (static_cast<uint8_t>(b[p]) != 0xFF)
                return false;
            const uint8_t marker = static_cast<uint8_t>(b[p + 1]);
            if (marker == 0xC0 || marker == 0xC2)
                return U16BE(b, p + 5) == height && U16BE(b, p + 7) == width;
            // A segment's length counts its own two bytes but not the marker's two: a length of 16
            // moves p on by 18.
            p += 2 + U16BE(b, p + 2);
        }
        return false;
    }

    void Parse(const std::string &b) { valid = ParseAll(b); }

    bool ParseAll(const std::string &b)
    {
        if (b.size() < 224 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "AVI ") != 0)
            return Fail("not a RIFF AVI");
        // The RIFF size leaves out the tag and the size field itself, so a file of 1000 bytes must
        // store 992.
        if (U32(b, 4) != b.size() - 8)
            return Fail("RIFF size differs from the file's");
        size_t p = 12;
        while (p + 8 <= b.size())
        {
            const std::string tag = b.substr(p, 4);
            const uint32_t size = U32(b, p + 4);
            if (p + 8 + size > b.size())
                return Fail("chunk " + tag + " runs past the end");
            const std::string list = tag == "LIST" ? b.substr(p + 8, 4) : std::string();
            if (list == "hdrl")
            {
                // Offsets count from the LIST tag and assume the usual fixed layout: avih data
                // begins at p + 20, so the frame count at p + 36 is 16 bytes into it.
                if (b.compare(p + 12, 4, "avih") != 0 || b.compare(p + 88, 4, "strh") != 0)
                    return Fail("header layout");
                totalFrames = U32(b, p + 36);
                width = U32(b, p + 52);
                height = U32(b, p + 56);
                if (b.compare(p + 96, 4, "vids") != 0 || b.compare(p + 100, 4, "MJPG") != 0)
                    return Fail("not a Motion-JPEG stream");
                rate = U32(b, p + 120);
                streamLength = U32(b, p + 128);
            }
            else if (list == "movi")
            {
                size_t q = p + 12;
                while (q + 8 <= p + 8 + size)
                {
                    const uint32_t chunk = U32(b, q + 4);
                    if (b.compare(q, 4, "00dc") != 0 || q + 8 + chunk > p + 8 + size)
                        return Fail("frame chunk");
                    // A bad frame only clears this flag and the walk goes on, so valid can still
                    // be true; a test has to check both. With no frames the flag stays true.
                    framesAreJpegs = framesAreJpegs && CheckJpeg(b, q + 8, chunk);
                    ++frames;
                    // Chunks start on even offsets, so an odd one is followed by a pad byte its
                    // size leaves out: 101 bytes take 8 + 101 + 1 = 110.
                    q += 8 + chunk + (chunk & 1u);
                }
            }
            else if (list == "INFO" && b.compare(p + 12, 4, "ICMT") == 0)
                comment = std::string(b.c_str() + p + 20);
            else if (tag == "idx1")
                indexEntries = static_cast<int>(size / 16);
            p += 8 + size + (size & 1u);
        }
        // Catches a tail of fewer than 8 bytes, and also an odd last chunk without its pad byte,
        // which leaves p one past the end.
        if (p != b.size())
            return Fail("trailing bytes");
        return true;
    }
};
