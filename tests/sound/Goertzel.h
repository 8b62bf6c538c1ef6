#pragma once

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace melvora::testing {

// Equal-tempered frequency of a MIDI note (A4 = note 69 = 440 Hz).
inline double NoteFrequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Power of one frequency in a mono signal, Hann-windowed so that neighbouring semitones leak
// little into each other.
inline double GoertzelPower(std::span<const float> signal, double frequency, double sampleRate) {
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(w);
    const double n = static_cast<double>(signal.size());
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        const double s0 = signal[i] * hann + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

inline double Rms(std::span<const float> signal) {
    double sum = 0.0;
    for (float v : signal) sum += static_cast<double>(v) * v;
    return signal.empty() ? 0.0 : std::sqrt(sum / signal.size());
}

}  // namespace melvora::testing
