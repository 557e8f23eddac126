// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "common.h"

namespace gen {

// Turns times into sample counts, filters and shapes buffers of doubles, and packs a finished
// buffer into the bytes of a wave file. A Biquad keeps its coefficients apart from its history, so
// a caller can retune it before each Run without a reset. The buffer helpers work in place, while
// Loop builds a new buffer from a voice callback. EncodeWav comes last, because it clips whatever
// still exceeds full scale.
int Samples(double seconds) { return static_cast<int>(std::lround(seconds * SAMPLE_RATE)); }

double Seconds(int sample) { return static_cast<double>(sample) / SAMPLE_RATE; }

// For 0.001 seconds the span is 44.1 samples and the factor about 0.978; multiplied in 44.1 times,
// it leaves 1/e.
double Decay(double seconds) { return std::exp(-1.0 / (seconds * SAMPLE_RATE)); }

double PerSample(double perSecond) { return perSecond / SAMPLE_RATE; }

void Biquad::Set(double nb0, double nb1, double nb2, double a0, double na1, double na2)
{
    // Dividing through by a0 here lets Run leave that term out. The history is not touched, so
    // retuning in mid-signal carries on from the past samples.
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = na1 / a0;
    a2 = na2 / a0;
}

void Biquad::LowPass(double hz, double q)
{
    // The upper clamp, 19845 Hz, keeps w below PI, so the sine and with it alpha stay positive for
    // a positive q.
    double w = 2 * PI * Clamp(hz, 10.0, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::HighPass(double hz, double q)
{
    double w = 2 * PI * Clamp(hz, 10.0, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::BandPass(double hz, double q)
{
    double w = 2 * PI * Clamp(hz, 10.0, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    // With alpha as the outer coefficients the gain at the centre is 1 whatever q is, so narrowing
    // the band does not raise its peak.
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::Run(double x)
{
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must move before the newer one overwrites it.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

double Envelope(double t, double attack, double decay)
{
    if (t < 0) {
        return 0;
    }
    // An attack of 0 never reaches the division: t is at least 0 here, so the decay starts at once
    // from 1.
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

void Normalise(Buffer& b, double peak)
{
    double most = 0;
    for (double s : b) {
        most = std::max(most, std::fabs(s));
    }
    // A silent or empty buffer is left alone, which avoids dividing by zero.
    if (most > 0) {
        for (double& s : b) {
            s *= peak / most;
        }
    }
}

void FadeEdges(Buffer& b, double inSeconds, double outSeconds)
{
    int in = std::min<int>(Samples(inSeconds), static_cast<int>(b.size()));
    int out = std::min<int>(Samples(outSeconds), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i) {
        b[i] *= static_cast<double>(i) / in;
    }
    for (int i = 0; i < out; ++i) {
        b[b.size() - 1 - i] *= static_cast<double>(i) / out;
    }
}

void MixInto(Buffer& dst, const Buffer& src, int at, double gain)
{
    if (dst.size() < at + src.size()) {
        dst.resize(at + src.size(), 0.0);
    }
    for (size_t i = 0; i < src.size(); ++i) {
        dst[at + i] += gain * src[i];
    }
}

Buffer Loop(int length, const std::function<double(int)>& voice)
{
    Buffer out(length);
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < length; ++i) {
            // The first two passes discard their output but must still call the voice, since the
            // calls advance its filters.
            double s = voice(pass * length + i);
            if (pass == 2) {
                out[i] = s;
            }
        }
    }
    return out;
}

double LoopFrequency(double hz, int length)
{
    // At least one cycle, so a low pitch does not round to 0 Hz. For 98 Hz over 1000 samples, 2.22
    // cycles become 2, giving 88.2 Hz.
    double cycles = std::max(1.0, std::round(hz * length / SAMPLE_RATE));
    return cycles * SAMPLE_RATE / length;
}

namespace {

void Put(std::string& out, uint32_t v, int bytes)
{
    // Lowest byte first, as RIFF requires on any host.
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

} // namespace

std::string EncodeWav(const Buffer& b)
{
    const uint32_t data = static_cast<uint32_t>(b.size() * 2);
    std::string out = "RIFF";
    // The 36 counts what follows this field before the samples: 4 for WAVE, 24 for the format
    // chunk, 8 for the data header.
    Put(out, 36 + data, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, SAMPLE_RATE, 4);
    Put(out, SAMPLE_RATE * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, data, 4);
    for (double s : b) {
        long v = std::lround(Clamp(s, -1.0, 1.0) * 32767.0);
        Put(out, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    return out;
}

} // namespace gen
