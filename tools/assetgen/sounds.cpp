// SPDX-License-Identifier: GPL-3.0-or-later
// Sound effects, each made from noise, oscillators and filters. The three
// explosion sizes differ in length, depth and brightness; the loops are
// rendered as exact periods so that they repeat without a click.
#include "sounds.h"

#include <cmath>

#include "common.h"

namespace gen {

namespace {

// Synthesises the sound effects sample by sample and writes each as a WAV under snd/. WriteSounds
// drives it all: it calls one generator per sound with fixed parameters and seeds, and hands the
// returned Buffer to Save. One-shot sounds fill a buffer, are normalised to a peak, and in nearly
// all cases then get their edges faded. The looped ones go through Loop instead, reading
// precomputed noise by i % n and taking their oscillator rates from LoopFrequency. A Blast holds
// the parameters from which Explosion builds one blast. The generators here share no state, as
// each makes its own Rng and filters.
struct Blast {
    double seconds;
    // Also sets how long sparks keep coming: their rate falls with a time constant of twice this
    // value.
    double decay;          // of the bright noise body
    double cutoffStart;    // the body's low-pass opens here ...
    double cutoffEnd;      // ... and closes to here
    // Time constant of the closing, in seconds, not its length: after this time about 37% of the
    // way from start to end is still left.
    double cutoffTime;
    double boomHz;         // the low thump at the start
    double boomDecay;
    // The body itself has an implied level of 1, and the sparks a fixed 0.35 in Explosion, so
    // these two are relative to the body.
    double boom;           // mix levels of the layers
    double rumble;
    double rumbleDecay;
    double crackle;        // sparks a second
    double peak;
    uint64_t seed;
};

// Builds four layers in one pass (noise body, rumble, boom, crackle), levels each to the same
// peak, then mixes and saturates them. The order of the rng draws is part of the sound: an extra
// draw in the loop shifts all the noise after it, even with the same seed.
Buffer Explosion(const Blast& p)
{
    Rng rng(p.seed);
    const int n = Samples(p.seconds);
    Buffer body(n), rumble(n), boom(n), crackle(n);
    Biquad bodyFilter, rumbleFilter, crackleFilter;
    rumbleFilter.LowPass(160, 0.8);
    crackleFilter.BandPass(2600, 1.2);
    double phase = 0, brown = 0;
    for (int i = 0; i < n; ++i) {
        double t = Seconds(i);
        double white = rng.Signed();
        // The cutoff is recomputed for each sample. With Medium's 4200, 420 and 0.3 it starts at
        // 4200 Hz, is near 1811 Hz after 0.3 s and then nears 420 Hz.
        double cutoff = p.cutoffEnd + (p.cutoffStart - p.cutoffEnd) * std::exp(-t / p.cutoffTime);
        bodyFilter.LowPass(cutoff, 0.8);
        body[i] = bodyFilter.Run(white) * Envelope(t, 0.004, p.decay);
        // A leaky sum of the white noise, which favours low frequencies. The leak keeps the sum
        // from wandering off without bound.
        brown = brown * Decay(0.009) + white * 0.1;
        rumble[i] = rumbleFilter.Run(brown) * Envelope(t, 0.03, p.rumbleDecay);
        // The thump starts at 1.45 times boomHz and settles to 0.55 times: 70 Hz runs from 101.5
        // down to 38.5 Hz.
        double hz = p.boomHz * (0.55 + 0.9 * std::exp(-t / 0.07));
        // Phase is summed step by step because the pitch changes; computing sin(2 * PI * hz * t)
        // from the moving hz would give a different sweep.
        phase += 2 * PI * hz / SAMPLE_RATE;
        boom[i] = std::sin(phase) * Envelope(t, 0.003, p.boomDecay);
        // The comparison binds tighter than the ?:, so the second draw happens only when a spark
        // fires. Medium starts at 132 sparks a second and thins out over 0.6 s, giving about 73 in
        // its 1.5 s.
        double spark = rng.Unit() < PerSample(p.crackle) * std::exp(-t / (p.decay * 2.0)) ? rng.Signed() * 8 : 0;
        crackle[i] = crackleFilter.Run(spark);
    }
    // Levelling the layers first makes the mix levels in Blast comparable, whatever gain the
    // filters and the noise happen to give.
    Normalise(body, 1);
    Normalise(rumble, 1);
    Normalise(boom, 1);
    Normalise(crackle, 1);
    Buffer out(n);
    for (int i = 0; i < n; ++i) {
        double s = body[i] + p.rumble * rumble[i] + p.boom * boom[i] + 0.35 * crackle[i];
        // Soft clipping: the layers may add up to well over 1 (2.75 at most for Medium), and tanh
        // squashes that smoothly below 1, which also thickens the loud start.
        out[i] = std::tanh(1.4 * s);
    }
    // Peak is set after the clipping, so the saturation depends on the mix alone and not on how
    // loud the file is to be.
    Normalise(out, p.peak);
    FadeEdges(out, 0.002, 0.05);
    return out;
}

// Values go in by position, in the order of Blast's fields, so a field added or moved there must
// be matched in each of these lists. The shade scales only the thump's pitch: 0.9 gives 99 Hz
// here. With the seed it sets apart variants of one size.
Blast Mini(uint64_t seed, double shade)
{
    return {0.75, 0.11, 7000, 900, 0.15, 110 * shade, 0.08, 0.5, 0.2, 0.15, 88, 0.7, seed};
}

// Twice as long as Mini, with a duller body and a stronger rumble; shades of 0.9 to 1.1 put boomHz
// between 63 and 77 Hz.
Blast Medium(uint64_t seed, double shade)
{
    return {1.5, 0.3, 4200, 420, 0.3, 70 * shade, 0.18, 0.8, 0.6, 0.45, 132, 0.8, seed};
}

// Between Medium and Large in length and depth, but with the densest sparks of the four sizes, 220
// a second at the start.
Blast Station(uint64_t seed, double shade)
{
    return {2.3, 0.42, 3600, 320, 0.4, 58 * shade, 0.25, 0.9, 0.8, 0.7, 220, 0.88, seed};
}

// The only size whose rumble is mixed louder than its body (1.1 against 1), and which outlasts it
// as well (1.2 against 0.75).
Blast Large(uint64_t seed, double shade)
{
    return {3.3, 0.75, 2800, 200, 0.6, 45 * shade, 0.4, 1.0, 1.1, 1.2, 176, 0.92, seed};
}

// A falling tone with a little grit: the energy shots.
Buffer Zap(double seconds, double fromHz, double toHz, double sweep, double square, uint64_t seed)
{
    Rng rng(seed);
    Buffer out(Samples(seconds));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // An exponential fall toward toHz: from 1900 to 350 Hz with a sweep of 0.05 s, the tone is
        // near 920 Hz after 0.05 s.
        double hz = toHz + (fromHz - toHz) * std::exp(-t / sweep);
        phase += 2 * PI * hz / SAMPLE_RATE;
        // The tanh term flattens the sine into nearly a square wave, so the square parameter adds
        // buzz without changing the pitch.
        double tone = std::sin(phase) + 0.35 * std::sin(2 * phase) + square * std::tanh(4 * std::sin(phase));
        double grit = rng.Signed() * 0.3 * std::exp(-t / 0.01);
        out[i] = (tone + grit) * Envelope(t, 0.002, seconds * 0.3);
    }
    Normalise(out, 0.7);
    FadeEdges(out, 0.001, 0.02);
    return out;
}

// A short low thud: a falling sine over a puff of low noise.
Buffer Thud(double seconds, double hz, double noiseCutoff, double noise, uint64_t seed)
{
    Rng rng(seed);
    Buffer out(Samples(seconds));
    Biquad lp;
    lp.LowPass(noiseCutoff, 0.7);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The pitch drops from 1.2 to 0.6 times hz within a few hundredths of a second: 85 Hz
        // starts at 102 and settles at 51.
        phase += 2 * PI * hz * (0.6 + 0.6 * std::exp(-t / 0.03)) / SAMPLE_RATE;
        double tone = std::sin(phase) * Envelope(t, 0.002, seconds * 0.25);
        double puff = lp.Run(rng.Signed()) * 3 * Envelope(t, 0.001, seconds * 0.15);
        out[i] = tone + noise * puff;
    }
    Normalise(out, 0.75);
    FadeEdges(out, 0.001, 0.03);
    return out;
}

// Scraping and crunching: bursts of grains of filtered noise.
Buffer Crunch(double seconds, double grainsPerSecond, double cutoff, uint64_t seed)
{
    Rng rng(seed);
    Buffer out(Samples(seconds));
    Biquad lp, hp;
    lp.LowPass(cutoff, 0.9);
    hp.HighPass(90, 0.7);
    double grain = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        if (rng.Unit() < PerSample(grainsPerSecond)) {
            // A new grain replaces the level of the last one instead of adding to it, so dense
            // grains can't pile up: the level starts between 0.4 and 1.4 and then dies away.
            grain = 0.4 + rng.Unit();
        }
        grain *= Decay(0.03);
        double env = Envelope(t, 0.005, seconds * 0.35);
        // The 0.25 keeps a thin bed of noise between grains. The high-pass comes last and takes
        // out the low thump that the sudden level jumps would leave.
        out[i] = hp.Run(lp.Run(rng.Signed() * (0.25 + grain))) * env;
    }
    Normalise(out, 0.75);
    FadeEdges(out, 0.002, 0.04);
    return out;
}

// A struck metal: inharmonic partials decaying at different rates.
Buffer Ping(double seconds, double hz, uint64_t seed)
{
    Rng rng(seed);
    // Ratios that aren't whole numbers make it sound like metal and not like a note. The top
    // partial lies at 8.93 times hz, about 7323 Hz for 820, and must stay below half the sample
    // rate.
    const double ratio[] = {1.0, 2.76, 5.40, 8.93};
    const double level[] = {1.0, 0.6, 0.35, 0.2};
    Buffer out(Samples(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double s = rng.Signed() * 0.4 * std::exp(-t / 0.004);
        for (int k = 0; k < 4; ++k) {
            // Higher partials die sooner: over the whole length the lowest falls by e^4 and the
            // highest by e^13, so the ring grows purer as it fades.
            s += level[k] * std::sin(2 * PI * hz * ratio[k] * t) * std::exp(-t * (4 + 3 * k) / seconds);
        }
        out[i] = s;
    }
    Normalise(out, 0.6);
    FadeEdges(out, 0.001, 0.03);
    return out;
}

// A note of a brassy or bell-like instrument, for the jingles.
Buffer Note(double seconds, double hz, bool bell)
{
    Buffer out(Samples(seconds));
    Biquad lp;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double s;
        if (bell) {
            // Frequency modulation at 3.5 times the note gives clanging overtones; as its depth
            // dies away within 0.15 s or so, a plain sine is left ringing.
            double mod = 2.0 * std::exp(-t / 0.15) * std::sin(2 * PI * hz * 3.5 * t);
            s = std::sin(2 * PI * hz * t + mod) * Envelope(t, 0.003, seconds * 0.35);
        } else {
            double saw = 0;
            // Harmonics at 1/k build a sawtooth. Stopping below 6000 Hz bounds the work and the
            // brightness: 261.63 Hz gets 22 of them.
            for (int k = 1; k * hz < 6000; ++k) {
                saw += std::sin(2 * PI * k * hz * (1 + 0.002 * std::sin(2 * PI * 5 * t)) * t) / k;
            }
            lp.LowPass(600 + 2600 * Envelope(t, 0.04, 0.25), 0.9);
            // Rises over 30 ms and falls to zero over the last 80 ms, so a brassy note should last
            // longer than 0.11 s to reach full level.
            double swell = std::min(1.0, t / 0.03) * (t > seconds - 0.08 ? (seconds - t) / 0.08 : 1.0);
            s = lp.Run(saw) * swell;
        }
        out[i] = s;
    }
    return out;
}

// Lays count notes into one buffer, note k starting at at[k] seconds; hz, at and length must each
// hold count entries. Notes may overlap, as they are added together.
Buffer Sequence(const double* hz, const double* at, const double* length, int count, bool bell, double seconds)
{
    Buffer out(Samples(seconds), 0.0);
    for (int k = 0; k < count; ++k) {
        MixInto(out, Note(length[k], hz[k], bell), Samples(at[k]), 1.0);
    }
    // Brings the buffer to exactly the length asked for, whatever the mixing left, and does so
    // before the fade so that the fade lands on the real end.
    out.resize(Samples(seconds));
    Normalise(out, 0.75);
    FadeEdges(out, 0.002, 0.05);
    return out;
}

// Bomb carrier launch: a rushing whoosh that climbs, over an ignition pop.
Buffer Launch(double seconds, double fromHz, double toHz, double pop, uint64_t seed)
{
    Rng rng(seed);
    Buffer out(Samples(seconds));
    Biquad bp, thump;
    thump.LowPass(140, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double k = t / seconds;
        // The centre moves by equal ratios in equal times, which the ear hears as a steady climb:
        // from 300 to 3000 Hz it passes 949 Hz halfway.
        bp.BandPass(fromHz * std::pow(toHz / fromHz, k), 1.2);
        double white = rng.Signed();
        double whoosh = bp.Run(white) * Envelope(t, seconds * 0.25, seconds * 0.3) * 2.5;
        // The pop is filtered from the same noise sample as the whoosh, so both layers cost a
        // single draw.
        double boom = thump.Run(white) * 6 * Envelope(t, 0.002, 0.06);
        out[i] = whoosh + pop * boom;
    }
    Normalise(out, 0.75);
    FadeEdges(out, 0.002, 0.05);
    return out;
}

// Thruster ignition: a pop and a hiss that opens into the burn.
Buffer ThrustStart()
{
    Rng rng(0x7A57);
    Buffer out(Samples(0.6));
    Biquad lp, thump;
    thump.LowPass(120, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // Opens from 300 to 2800 Hz over the first 0.15 s and then holds there.
        lp.LowPass(300 + 2500 * std::min(1.0, t / 0.15), 0.7);
        double white = rng.Signed();
        double hiss = lp.Run(white) * Envelope(t, 0.02, 0.3);
        out[i] = hiss + thump.Run(white) * 5 * Envelope(t, 0.002, 0.05);
    }
    Normalise(out, 0.7);
    FadeEdges(out, 0.002, 0.08);
    return out;
}

// Periodic noise: a fixed table read around, so loops built on it repeat.
Buffer NoiseTable(int length, uint64_t seed)
{
    Rng rng(seed);
    Buffer table(length);
    for (double& s : table) {
        s = rng.Signed();
    }
    return table;
}

// The thruster's burn: a low roar with a slow flutter.
Buffer ThrustLoop()
{
    const int n = Samples(1.5);
    Buffer noise = NoiseTable(n, 0x7A58);
    // A loop needs whole cycles: 11 Hz over 1.5 s would make 16.5 and jump at the seam, so the
    // rates are passed through LoopFrequency.
    const double flutter = LoopFrequency(11, n), swell = LoopFrequency(1.33, n);
    Biquad lp, bp;
    lp.LowPass(700, 0.7);
    bp.BandPass(180, 1.5);
    double brown = 0;
    // The filters and brown carry over from one call to the next, so samples must be asked for in
    // order. Wrapping i by n lets the count run past one period and still meet the same noise.
    Buffer out = Loop(n, [&](int i) {
        double t = Seconds(i % n);
        double white = noise[i % n];
        brown = brown * Decay(0.0022) + white * 0.2;
        double am = 1 + 0.18 * std::sin(2 * PI * flutter * t) + 0.1 * std::sin(2 * PI * swell * t);
        return (lp.Run(white) + 1.5 * bp.Run(brown)) * am;
    });
    // No FadeEdges on the loops: a fade would be heard as a dip at each repeat.
    Normalise(out, 0.6);
    return out;
}

// The wind over the moon's dust: a soft rush of air that swells in slow
// gusts and whistles faintly as they pass. Quiet: it lies under the rest.
Buffer WindLoop()
{
    const int n = Samples(6.0);
    Buffer noise = NoiseTable(n, 0x3D17);
    const double gust = LoopFrequency(0.33, n), flurry = LoopFrequency(1.17, n), drift = LoopFrequency(0.5, n);
    Biquad body, whistle;
    body.LowPass(420, 0.6);
    whistle.BandPass(900, 2.5);
    Buffer out = Loop(n, [&](int i) {
        double t = Seconds(i % n);
        double white = noise[i % n];
        // Stays between 0.4 and 1.0, so the wind never drops out entirely.
        double swell = 0.7 + 0.22 * std::sin(2 * PI * gust * t) + 0.08 * std::sin(2 * PI * flurry * t);
        // Whistle level between 0.05 and 0.45. The offset of 1.1 keeps its peaks from starting in
        // step with the gusts.
        double shrill = 0.25 + 0.2 * std::sin(2 * PI * drift * t + 1.1);
        return swell * (body.Run(white) + shrill * whistle.Run(white));
    });
    Normalise(out, 0.5);
    return out;
}

// The bomb in flight: a wavering whistle over rushing air.
Buffer BombWhistle()
{
    const int n = Samples(1.2);
    Buffer noise = NoiseTable(n, 0x3B0B);
    const double tone = LoopFrequency(1250, n), wobble = LoopFrequency(5, n);
    Biquad air;
    air.BandPass(1600, 0.8);
    Buffer out = Loop(n, [&](int i) {
        double t = Seconds(i % n);
        // The wobble is added to the phase, not multiplied into the pitch, so it comes back to the
        // same value at the seam. A depth of 6 at about 5 Hz swings the pitch by some 30 Hz either
        // way.
        double phase = 2 * PI * tone * t + 6.0 * std::sin(2 * PI * wobble * t);
        return 0.6 * std::sin(phase) + 0.5 * air.Run(noise[i % n]);
    });
    Normalise(out, 0.55);
    return out;
}

// The static gun: crackling discharges over a buzzing arc.
Buffer StaticLoop()
{
    const int n = Samples(1.0);
    Rng rng(0x57A7);
    Buffer sparks(n, 0.0), gate(n);
    double g = 0;
    // Sparks and gate are drawn beforehand into tables. Drawn inside the loop function they would
    // differ from pass to pass and the seam would no longer match.
    for (int i = 0; i < n; ++i) {
        if (rng.Unit() < PerSample(88)) {
            sparks[i] = rng.Signed() * 6;
        }
        if (rng.Unit() < PerSample(33)) {
            g = rng.Unit();
        }
        // Holds a random level until the next change, about 33 times a second; the 40 Hz low-pass
        // below rounds off the steps so that they don't click.
        gate[i] = g;
    }
    Buffer noise = NoiseTable(n, 0x57A8);
    const double buzz = LoopFrequency(120, n);
    Biquad hp, crack, smooth;
    hp.HighPass(2500, 0.7);
    crack.BandPass(3200, 1.0);
    smooth.LowPass(40, 0.7);
    Buffer out = Loop(n, [&](int i) {
        double t = Seconds(i % n);
        double hiss = hp.Run(noise[i % n]) * (0.2 + smooth.Run(gate[i % n]));
        double arc = 0.25 * std::tanh(3 * std::sin(2 * PI * buzz * t));
        return hiss + crack.Run(sparks[i % n]) + arc;
    });
    Normalise(out, 0.6);
    return out;
}

// The tractor beam: a hum with a flickering brightness.
Buffer TractorHum()
{
    const int n = Samples(1.2);
    const double hum = LoopFrequency(110, n), flicker = LoopFrequency(7, n), drift = LoopFrequency(0.83, n);
    Buffer out = Loop(n, [&](int i) {
        double t = Seconds(i % n);
        double s = 0;
        for (int k = 1; k <= 6; ++k) {
            // Each harmonic is a whole multiple of hum and so fits the loop too. There is no
            // filter here, so each sample depends on i alone.
            s += std::sin(2 * PI * k * hum * t + 0.7 * std::sin(2 * PI * drift * t)) / k;
        }
        double am = 0.75 + 0.25 * std::sin(2 * PI * flicker * t) * std::sin(2 * PI * drift * t);
        return s * am;
    });
    Normalise(out, 0.5);
    return out;
}

// Fuel flowing in: a warbling rise.
Buffer Siphon()
{
    Buffer out(Samples(1.4));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The phase below is hz * t with hz itself rising, so the pitch heard climbs twice as fast
        // as hz: 300 Hz at the start, 1000 Hz at 0.7 s.
        double hz = 300 + 500 * t;
        double warble = 0.5 + 0.5 * std::sin(2 * PI * 9 * t);
        double s = std::sin(2 * PI * hz * t) + 0.5 * std::sin(2 * PI * hz * 1.5 * t) * warble;
        out[i] = s * std::min(1.0, t / 0.1) * std::min(1.0, (1.4 - t) / 0.3);
    }
    Normalise(out, 0.5);
    FadeEdges(out, 0.002, 0.02);
    return out;
}

// A new ship: a rising sweep with sparkles.
Buffer Respawn()
{
    Rng rng(0x5E5);
    Buffer out(Samples(1.3));
    double phase = 0, ping = 0, pingHz = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // Multiplies the pitch by six over the sound's length, from 180 to 1080 Hz, with 441 Hz at
        // the middle.
        double hz = 180 * std::pow(6.0, t / 1.3);
        phase += 2 * PI * hz / SAMPLE_RATE;
        if (rng.Unit() < PerSample(12)) {
            // One voice serves all the sparkles: a new one cuts off the last and takes a pitch
            // from 2000 to 5000 Hz. At 12 a second about 16 fall in the 1.3 s.
            ping = 1;
            pingHz = 2000 + 3000 * rng.Unit();
        }
        ping *= Decay(0.065);
        double swell = std::min(1.0, t / 0.2) * std::min(1.0, (1.3 - t) / 0.4);
        double sweep = (std::sin(phase) + 0.3 * std::sin(3 * phase)) * swell;
        out[i] = sweep + 0.4 * ping * std::sin(2 * PI * pingHz * t);
    }
    Normalise(out, 0.6);
    FadeEdges(out, 0.002, 0.03);
    return out;
}

// Start-up: a swelling minor-ninth pad that opens up.
Buffer StartUp()
{
    const double chord[] = {110, 164.81, 220, 261.63, 329.63};
    Buffer out(Samples(2.6));
    Biquad lp;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        double s = 0;
        for (double hz : chord) {
            for (int k = 1; k * hz < 4000; ++k) {
                // Two copies detuned by 0.3% each way drift in and out of step, which makes the
                // pad shimmer; at 110 Hz they beat about 0.66 times a second.
                s += std::sin(2 * PI * k * hz * 1.003 * t) / k + std::sin(2 * PI * k * hz * 0.997 * t) / k;
            }
        }
        // A quarter of a sine takes the cutoff from 200 to 3000 Hz in 2 s, quickly at first; the
        // min holds it there for the rest.
        lp.LowPass(200 + 2800 * std::sin(PI * std::min(1.0, t / 2.0) * 0.5), 1.2);
        out[i] = lp.Run(s) * std::min(1.0, t / 0.8) * std::min(1.0, (2.6 - t) / 0.9);
    }
    Normalise(out, 0.7);
    FadeEdges(out, 0.01, 0.05);
    return out;
}

// Pod destroyed: glassy shards over a falling tone.
Buffer PodBurst()
{
    Rng rng(0x90D);
    Buffer out(Samples(1.1));
    Biquad shard;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // A new random centre from 3000 to 5500 Hz at each sample breaks the narrow band up into a
        // splintered sound.
        shard.BandPass(3000 + 2500 * rng.Unit(), 6);
        double glass = shard.Run(rng.Signed()) * 4 * Envelope(t, 0.002, 0.25);
        phase += 2 * PI * (900 * std::exp(-t / 0.3) + 120) / SAMPLE_RATE;
        out[i] = glass + std::sin(phase) * Envelope(t, 0.005, 0.35);
    }
    Normalise(out, 0.75);
    FadeEdges(out, 0.001, 0.05);
    return out;
}

// Low fuel: two beeps on a falling interval.
Buffer FuelAlarm()
{
    Buffer out(Samples(0.75), 0.0);
    const double hz[] = {880, 660};
    for (int k = 0; k < 2; ++k) {
        int start = Samples(0.3 * k);
        int len = Samples(0.22);
        for (int i = 0; i < len; ++i) {
            double t = Seconds(i);
            double square = std::tanh(5 * std::sin(2 * PI * hz[k] * t));
            // Each beep has its own 5 ms ramps at both ends, so no FadeEdges is needed. The second
            // ends at 0.52 s and silence fills the rest of the 0.75 s.
            out[start + i] = square * std::min(1.0, std::min(t, 0.22 - t) / 0.005);
        }
    }
    Normalise(out, 0.45);
    return out;
}

// Weapon selection: a mechanical click-clack.
Buffer Click()
{
    Rng rng(0xC11C);
    Buffer out(Samples(0.12));
    Biquad bp;
    bp.BandPass(3500, 2);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = Seconds(static_cast<int>(i));
        // The second click is the same shape 60 ms later and softer; until then its Envelope is
        // called with a negative time.
        double hit = Envelope(t, 0.0005, 0.004) + 0.7 * Envelope(t - 0.06, 0.0005, 0.005);
        out[i] = bp.Run(rng.Signed()) * hit + 0.3 * std::sin(2 * PI * 1900 * t) * hit;
    }
    Normalise(out, 0.6);
    FadeEdges(out, 0.0005, 0.01);
    return out;
}

// Cluster burst: a crunchy pop followed by a scatter of small ones.
Buffer ClusterBurst()
{
    Buffer out = Explosion({0.5, 0.08, 8000, 1200, 0.1, 140, 0.05, 0.5, 0.1, 0.1, 441, 0.8, 0xC1});
    const double at[] = {0.09, 0.16, 0.21, 0.3, 0.37};
    for (int k = 0; k < 5; ++k) {
        double boomHz = 160.0 + 20.0 * k;
        // The u suffix matters: inside braces a plain int sum with k would be a narrowing
        // conversion to the uint64_t seed, which C++ rejects. The rumble level of 0 leaves that
        // layer out.
        Buffer pop = Explosion({0.3, 0.05, 9000, 1500, 0.06, boomHz, 0.03, 0.4, 0.0, 0.1, 220, 0.5, 0xC2u + k});
        // Each pop is quieter than the one before, from 0.5 down to 0.26. The last runs to 0.67 s,
        // past the 0.5 s of the first blast.
        MixInto(out, pop, Samples(at[k]), 0.5 - 0.06 * k);
    }
    Normalise(out, 0.82);
    FadeEdges(out, 0.001, 0.05);
    return out;
}

// Puts the path together without a separator before snd, other than the one written here, so root
// should come without a trailing slash.
void Save(const std::string& root, const char* name, const Buffer& b)
{
    WriteFile(root + "/snd/" + name, EncodeWav(b));
}

} // namespace

// Writes the whole set below root. The names are fixed and the seeds constant, and the generators
// here keep nothing between calls, so the order of the lines doesn't affect any sound; changing a
// seed changes only its own file.
void WriteSounds(const std::string& root)
{
    Save(root, "mislaunc.wav", Launch(1.0, 300, 3000, 1.0, 0x1A));
    Save(root, "mislerun.wav", BombWhistle());
    // Longer, deeper and slower than Large, so it has its own list, in the order of Blast's
    // fields.
    Save(root, "sound57.wav", Explosion({3.9, 1.0, 2400, 150, 0.8, 38, 0.6, 1.0, 1.3, 1.6, 265, 0.94, 0x57}));
    Save(root, "crushpnh.wav", ClusterBurst());
    const char* medium[] = {"explomedi1.wav", "explomedi2.wav", "explomedi3.wav"};
    for (int k = 0; k < 3; ++k) {
        Save(root, medium[k], Explosion(Medium(0x3D0u + k, 0.9 + 0.1 * k)));
    }
    Save(root, "sound65.wav", Launch(0.5, 200, 1200, 1.4, 0x65));
    Save(root, "gcrgrnd1.wav", Crunch(0.7, 60, 2200, 0x6C1));
    Save(root, "crgrnd.wav", Crunch(0.5, 90, 1500, 0x6C2));
    Save(root, "dudhit.wav", Thud(0.35, 85, 500, 0.5, 0xD0D));
    const char* station[] = {"explo1s.wav", "explo2s.wav", "explo3s.wav", "explo4s.wav", "explo5s.wav", "explo6s.wav"};
    for (int k = 0; k < 6; ++k) {
        // Six variants, with shades from 0.85 to 1.15 in steps of 0.06 and neighbouring seeds: the
        // thump goes from 49.3 to 66.7 Hz.
        Save(root, station[k], Explosion(Station(0x510u + k, 0.85 + 0.06 * k)));
    }
    Save(root, "gameoverrobot.wav", RobotVoice());
    Save(root, "sound827.wav", StartUp());
    {
        const double hz[] = {261.63, 329.63, 392.0, 523.25, 392.0, 523.25};
        // The opening notes last 0.2 s but start 0.18 s apart, so they overlap slightly. The last
        // ends at 2.38 s, inside the 2.5 s given to Sequence; longer notes need that raised as
        // well.
        const double at[] = {0.0, 0.18, 0.36, 0.54, 0.9, 1.08};
        const double len[] = {0.2, 0.2, 0.2, 0.34, 0.18, 1.3};
        Save(root, "sound136.wav", Sequence(hz, at, len, 6, false, 2.5));
    }
    Save(root, "sound240.wav", PodBurst());
    Save(root, "sound49d.wav", Zap(0.22, 1900, 350, 0.05, 0.2, 0x49D));
    Save(root, "sound49.wav", Zap(0.32, 900, 140, 0.08, 0.6, 0x49));
    Save(root, "damhit1.wav", Thud(0.3, 120, 1800, 1.0, 0xDA1));
    Save(root, "sound34.wav", Ping(0.45, 820, 0x34));
    {
        const double hz[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
        const double at[] = {0.0, 0.09, 0.18, 0.27, 0.36};
        // Far longer than the 0.09 s between starts, so the bells ring on over each other into a
        // chord; the last ends at 1.26 s of 1.3.
        const double len[] = {0.5, 0.5, 0.5, 0.6, 0.9};
        Save(root, "sound528.wav", Sequence(hz, at, len, 5, true, 1.3));
    }
    const char* large[] = {"explolrg1.wav", "explolrg2.wav", "explolrg3.wav"};
    for (int k = 0; k < 3; ++k) {
        Save(root, large[k], Explosion(Large(0x1A60u + k, 0.9 + 0.1 * k)));
    }
    Save(root, "ashielda.wav", Siphon());
    const char* mini[] = {"explomini1.wav", "explomini2.wav", "explomini3.wav"};
    for (int k = 0; k < 3; ++k) {
        Save(root, mini[k], Explosion(Mini(0x313u + k, 0.9 + 0.12 * k)));
    }
    Save(root, "static.wav", StaticLoop());
    Save(root, "sound243.wav", Respawn());
    Save(root, "thrust.wav", ThrustStart());
    Save(root, "thrustlp.wav", ThrustLoop());
    Save(root, "wind.wav", WindLoop());
    Save(root, "fliklite.wav", TractorHum());
    Save(root, "damage1.wav", FuelAlarm());
    Save(root, "sound8.wav", Click());
}

} // namespace gen
