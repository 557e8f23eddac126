// SPDX-License-Identifier: GPL-3.0-or-later
#include "image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "common.h"

namespace gen {

namespace {

// Rounds to nearest, so 0.5 gives 127.5 and then 128. Clamping first keeps the result within one
// byte.
char Channel(double v) { return static_cast<char>(static_cast<int>(std::lround(Clamp(v, 0.0, 1.0) * 255.0))); }

// Low byte first, as TGA wants: 256 becomes 00 01. Only the low 16 bits are kept, so image sides
// must stay below 65536.
void Put16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// High byte first, the order PNG fields and the zlib checksum use.
void Put32BigEndian(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// The CRC-32 of bytes from index `from` to the end. The table is built on the first call and kept
// for later ones.
uint32_t Crc32(const std::string& bytes, size_t from)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    Put32BigEndian(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so its start is marked after
    // the length is written.
    size_t start = out.size();
    out += type;
    out += data;
    Put32BigEndian(out, Crc32(out, start));
}

// A zlib stream of stored (uncompressed) blocks: icons are small, and this
// needs no compressor.
std::string StoredZlib(const std::string& raw)
{
    std::string out = "\x78\x01";
    // The largest length a stored block's 16-bit field can hold.
    const size_t block = 65535;
    // The test for at == 0 gives empty input one empty final block, since a stream needs at least
    // one.
    for (size_t at = 0; at == 0 || at < raw.size(); at += block) {
        size_t n = std::min(block, raw.size() - at);
        // Only the last block carries the final flag. A 256 pixel icon has 256 * 1025 = 262400 raw
        // bytes: four full blocks, then a final one of 260.
        out += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        // The length is repeated with its bits inverted, as the format requires for a check.
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out.append(raw, at, n);
    }
    // Adler-32 over the uncompressed bytes. Reducing at each step keeps both sums below 65521, so
    // they fit in 16 bits when packed together.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32BigEndian(out, b << 16 | a);
    return out;
}

} // namespace

std::string EncodePng(const Image& image)
{
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32BigEndian(header, static_cast<uint32_t>(image.Width()));
    Put32BigEndian(header, static_cast<uint32_t>(image.Height()));
    // The explicit length is needed because the literal holds zero bytes, which would otherwise
    // end the string early.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    PutChunk(out, "IHDR", header);
    std::string raw;
    for (int y = 0; y < image.Height(); ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            raw += Channel(p.r);
            raw += Channel(p.g);
            raw += Channel(p.b);
            raw += Channel(p.a);
        }
    }
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", "");
    return out;
}

std::string EncodeTga(const Image& image)
{
    std::string out;
    out += '\0';     // no image id
    out += '\0';     // no colour map
    out += '\x02';   // uncompressed true colour
    // The colour map fields, all zero as there is no map.
    out.append(5, '\0');
    Put16(out, 0);   // x origin
    Put16(out, 0);   // y origin
    Put16(out, image.Width());
    Put16(out, image.Height());
    out += '\x20';   // 32 bits a pixel
    out += '\x28';   // 8 alpha bits, top-left origin
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Rgba& p = image.At(x, y);
            // TGA stores blue first, unlike the PNG rows above.
            out += Channel(p.b);
            out += Channel(p.g);
            out += Channel(p.r);
            out += Channel(p.a);
        }
    }
    return out;
}

} // namespace gen
