// SPDX-License-Identifier: GPL-3.0-or-later
// Sound synthesis: mono sample buffers at one rate, filters, envelopes and the
// 16-bit PCM wave form.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gen {

// The mixer's own rate: played as written, never resampled.
constexpr int SAMPLE_RATE = 44100;

using Buffer = std::vector<double>;

int Samples(double seconds);
double Seconds(int sample);

// A second-order section (the audio-cookbook filters); the shape and cutoff
// may change from sample to sample.
class Biquad {
public:
    void LowPass(double hz, double q);
    void HighPass(double hz, double q);
    void BandPass(double hz, double q);
    double Run(double x);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// The factor a value keeps each sample to fall to 1/e in `seconds`.
double Decay(double seconds);
// The chance a sample has of an event that comes `perSecond` times a second.
double PerSample(double perSecond);

// A rising and falling envelope: linear attack, exponential decay.
double Envelope(double t, double attack, double decay);

// Scales the buffer so that its largest magnitude is `peak`.
void Normalise(Buffer& b, double peak);
// Short linear fades so that a one-shot starts and ends at silence.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds);
// Adds `src` into `dst` from sample `at`, growing `dst` as needed.
void MixInto(Buffer& dst, const Buffer& src, int at, double gain);

// A seamless loop of `length` samples. `voice` is called for 0, 1, 2, ... and
// must depend on its argument only through i % length; it runs three periods
// so that filters settle, and the last one is kept, so the state flowing from
// the last sample into the first is the same as anywhere inside.
Buffer Loop(int length, const std::function<double(int)>& voice);
// The nearest frequency that completes a whole number of cycles in `length`.
double LoopFrequency(double hz, int length);

// Mono 16-bit PCM; samples outside -1..1 are clamped.
std::string EncodeWav(const Buffer& b);

} // namespace gen
