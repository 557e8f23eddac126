// SPDX-License-Identifier: GPL-3.0-or-later
// The "game over" phrase in a robotic voice: a monotone buzz shaped by three
// formant resonators that glide between the targets of each speech sound,
// a noise source for the plosive and the fricative, then a ring modulator and
// a short comb for the metallic colour.
#include <cmath>

#include "common.h"
#include "sounds.h"
#include "synth.h"

namespace gen {

namespace {

// One target of the vocal tract: three formants, the buzz and noise levels,
// and the centre of the noise band.
struct Target {
    double time;
    double f1, f2, f3;
    double voiced, noise, noiseHz;
};

// g-ei-m | o-u-v-er, with a short closure before each word.
constexpr Target PHRASE[] = {
    {0.00, 300, 1700, 2500, 0.0, 0.0, 2200},
    {0.06, 300, 1700, 2500, 0.06, 0.0, 2200},  // g: closure with a faint voice bar
    {0.085, 350, 1900, 2500, 0.0, 0.3, 2200},  // g: release burst
    {0.11, 520, 1800, 2500, 1.0, 0.0, 2200},   // e
    {0.30, 480, 1900, 2550, 1.0, 0.0, 2200},
    {0.40, 380, 2150, 2700, 0.9, 0.0, 2200},   // glide to i
    {0.45, 280, 1200, 2200, 0.35, 0.0, 2200},  // m
    {0.58, 270, 1150, 2200, 0.3, 0.0, 2200},
    {0.63, 300, 1000, 2300, 0.0, 0.0, 2200},   // word gap
    {0.70, 300, 1000, 2300, 0.0, 0.0, 2200},
    {0.74, 560, 950, 2450, 1.0, 0.0, 4000},    // o
    {0.92, 500, 880, 2400, 1.0, 0.0, 4000},
    {1.00, 420, 820, 2300, 0.9, 0.0, 4000},    // glide to u
    {1.05, 300, 1400, 2400, 0.35, 0.08, 4000}, // v
    {1.12, 300, 1450, 2400, 0.35, 0.06, 4000},
    {1.17, 480, 1300, 1700, 1.0, 0.0, 4000},   // er
    {1.45, 470, 1280, 1650, 0.9, 0.0, 4000},
    {1.62, 460, 1250, 1650, 0.0, 0.0, 4000},
};

Target At(double t)
{
    constexpr int n = sizeof PHRASE / sizeof PHRASE[0];
    if (t >= PHRASE[n - 1].time) {
        return PHRASE[n - 1];
    }
    int i = 0;
    while (PHRASE[i + 1].time <= t) {
        ++i;
    }
    const Target& a = PHRASE[i];
    const Target& b = PHRASE[i + 1];
    double k = (t - a.time) / (b.time - a.time);
    return {t,
            Lerp(a.f1, b.f1, k),
            Lerp(a.f2, b.f2, k),
            Lerp(a.f3, b.f3, k),
            Lerp(a.voiced, b.voiced, k),
            Lerp(a.noise, b.noise, k),
            Lerp(a.noiseHz, b.noiseHz, k)};
}

// A buzz at a fixed pitch: harmonics falling off like a glottal pulse.
double Buzz(double t, double pitch)
{
    double s = 0;
    for (int k = 1; k * pitch < 5000; ++k) {
        s += std::sin(2 * PI * k * pitch * t) / std::pow(k, 1.2);
    }
    return s;
}

} // namespace

Buffer RobotVoice()
{
    Rng rng(0x60A1);
    const double seconds = 1.75;
    const double pitch = 98;
    Biquad formant[3], hiss;
    const double bandwidth[3] = {70, 100, 140};
    const double gain[3] = {1.0, 0.55, 0.3};
    Buffer out(Samples(seconds));
    Buffer comb(Samples(0.004), 0.0);
    size_t combAt = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        Target p = At(t);
        double source = Buzz(t, pitch) * 0.25 * p.voiced;
        hiss.BandPass(p.noiseHz, 1.5);
        double noise = hiss.Run(rng.Signed()) * p.noise;
        const double f[3] = {p.f1, p.f2, p.f3};
        double voice = 0;
        for (int k = 0; k < 3; ++k) {
            formant[k].BandPass(f[k], f[k] / bandwidth[k]);
            voice += gain[k] * formant[k].Run(source + noise * 0.6);
        }
        voice += noise * 0.4;
        // Half ring-modulated: the sidebands give the machine its timbre.
        double ring = voice * std::sin(2 * PI * 42 * t);
        double metal = 0.55 * voice + 0.45 * ring;
        double echoed = metal + 0.45 * comb[combAt];
        comb[combAt] = echoed;
        combAt = (combAt + 1) % comb.size();
        out[i] = echoed;
    }
    Normalise(out, 0.85);
    FadeEdges(out, 0.005, 0.03);
    return out;
}

} // namespace gen
