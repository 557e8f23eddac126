#include "image.h"

#include <cmath>

#include "common.h"

namespace gen {

namespace {

char Channel(double v) { return static_cast<char>(static_cast<int>(std::lround(Clamp(v, 0.0, 1.0) * 255.0))); }

void Put16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

} // namespace

std::string EncodeTga(const Image& image)
{
    std::string out;
    out += '\0';     // no image id
    out += '\0';     // no colour map
    out += '\x02';   // uncompressed true colour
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
            out += Channel(p.b);
            out += Channel(p.g);
            out += Channel(p.r);
            out += Channel(p.a);
        }
    }
    return out;
}

} // namespace gen
