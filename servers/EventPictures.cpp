/*
 * Builds PNG banners and small HTML pages in memory and returns them as strings; no files are
 * touched. Banner fills raw RGBA rows, deflates them with zlib and wraps the result in PNG chunks
 * through PutChunk. The two picture functions only choose its colours. No state is kept between
 * calls.
 */
#include "servers/EventPictures.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kFramePixels = 4;

// Most significant byte first, as PNG wants its integers: 200 becomes 00 00 00 C8.
void PutBig32(std::string &out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutChunk(std::string &png, const char *type, const std::string &data)
{
    // The length counts the data alone, while the checksum below covers the type and the data, so
    // an empty chunk still has a checksum.
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    PutBig32(png, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef *>(typed.data()), static_cast<uInt>(typed.size()))));
}

std::uint8_t Channel(unsigned rgb, int shift) { return static_cast<std::uint8_t>((rgb >> shift) & 0xFF); }

// Both texts go in unescaped, so callers pass text that is already valid HTML.
std::string Page(const std::string &title, const std::string &body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title +
           "</h1>" + body + "<p>Close this page to go back to the game.</p></body></html>\n";
}
} // namespace

namespace EventPictures
{
std::string Banner(unsigned topRGB, unsigned bottomRGB, int scale)
{
    const int width = kLowWidth * scale;
    const int height = kLowHeight * scale;
    const int frame = kFramePixels * scale;
    // Rows of RGBA pixels, each after its filter byte (0, none).
    std::vector<std::uint8_t> rows;
    // Room for every row at once: at scale 1, 64 rows of 801 bytes, 51,264 in all.
    rows.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 4 + 1));
    for (int y = 0; y < height; ++y)
    {
        rows.push_back(0);
        for (int x = 0; x < width; ++x)
        {
            const bool edge = x < frame || y < frame || x >= width - frame || y >= height - frame;
            for (int shift : {16, 8, 0})
            {
                const int top = Channel(topRGB, shift);
                const int bottom = Channel(bottomRGB, shift);
                // Multiplying before dividing keeps the integer blend smooth, and height - 1 makes
                // the last row exactly the bottom colour. From 58 to 18 over 64 rows, row 32 gives
                // 58 - 20 = 38, or 12 in the frame.
                const int blend = top + (bottom - top) * y / (height - 1);
                rows.push_back(static_cast<std::uint8_t>(edge ? blend / 3 : blend));
            }
            rows.push_back(0xFF);
        }
    }
    // Holds the buffer's capacity going in and the bytes used coming out, hence the resize after
    // compress. A failure returns an empty string.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef *>(packed.data()), &packedSize, rows.data(), static_cast<uLong>(rows.size())) !=
        Z_OK)
        return {};
    packed.resize(packedSize);
    // Ends up 13 bytes long; the last five are added with an explicit length, since a zero byte
    // would otherwise end the text.
    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGBA, deflate, adaptive filters, no interlace.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

std::string WelcomePicture(int scale) { return Banner(0x3A8FE0, 0x123C78, scale); }

std::string ClanMigrationPicture(int scale) { return Banner(0xF0B418, 0x8A4A0C, scale); }

std::string TermsPage()
{
    return Page("Terms of Service",
                "<p>These local servers are for playing and testing the game on this machine. Play fair, be kind in "
                "clan chat and keep your account to yourself.</p>");
}

std::string PrivacyPage()
{
    return Page("Privacy Policy",
                "<p>These local servers keep your account, profile, clan and chat messages on this machine only. "
                "Nothing is sent anywhere else.</p>");
}
} // namespace EventPictures
