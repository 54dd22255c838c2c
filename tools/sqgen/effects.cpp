// sqgen/effects.cpp: the sound effects, synthesised at 44.1 kHz from sines, square-ish tones and
// filtered noise with short attacks and releases; the loops wrap without a click.
#include <cmath>
#include <functional>

#include "sqgen/sounds.h"

namespace sqgen {

namespace {

constexpr uint32_t kRate = 44100;
constexpr double kTau = 6.283185307179586;

// A deterministic noise source (xorshift), -1..1.
struct Noise {
    // The state must start nonzero: shifts and xors of 0 stay 0, and the output would be a
    // constant -1.
    uint32_t s;
    double Next()
    {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        // The low 24 bits run from 0 to 16777215; dividing by 8388608 and subtracting 1 gives -1
        // up to just below 1.
        return (s & 0xFFFFFF) / double(0x800000) - 1;
    }
};

// Fills `seconds` of samples from fn(t); 5 ms fades at both ends keep them click-free.
std::vector<float> Render(double seconds, const std::function<double(double)>& fn, bool fades = true)
{
    // The fraction is dropped: 0.045 s is 1984.5 samples and gives 1984.
    const size_t n = size_t(seconds * kRate);
    std::vector<float> out(n);
    // fn is called once per sample in time order; the callers that carry a phase or filter state
    // from call to call depend on that.
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double g = 1;
        if (fades)
            g = std::fmin(1, std::fmin(t / 0.005, (seconds - t) / 0.005));
        out[i] = float(fn(t) * g);
    }
    return out;
}

// A tone whose frequency slides from f0 to f1 over the length, with soft harmonics.
std::vector<float> Slide(double seconds, double f0, double f1, double level)
{
    double phase = 0;
    return Render(seconds, [=](double t) mutable {
        // The slide is geometric, so equal times cover equal musical intervals: from 220 to 660 Hz
        // the midpoint is about 381 Hz, not 440.
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        // The phase is summed step by step because the frequency changes; computing it as
        // frequency times time would bend the pitch wrongly.
        phase += kTau * f / kRate;
        const double v = std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.15 * std::sin(5 * phase);
        return level * v * std::exp(-3 * t / seconds);
    });
}

// Bell-like sines that decay over `decay` seconds.
std::vector<float> Bell(const std::vector<double>& freqs, double seconds, double decay, double level, double stagger = 0)
{
    return Render(seconds, [=](double t) {
        double v = 0;
        for (size_t k = 0; k < freqs.size(); ++k) {
            // Each note runs on its own clock and stays silent until its turn: with a stagger of
            // 0.09 s the fourth note starts at 0.27 s.
            const double tk = t - stagger * double(k);
            if (tk < 0)
                continue;
            // The overtone sits slightly off the octave, so it drifts against the main sine, and
            // it dies away 2.5 times as fast.
            v += std::sin(kTau * freqs[k] * tk) * std::exp(-tk / decay) + 0.2 * std::sin(kTau * 2.01 * freqs[k] * tk) * std::exp(-tk / (decay * 0.4));
        }
        return level * v / double(freqs.size());
    });
}

// A low-passed noise thump that decays quickly.
std::vector<float> Thump(double seconds, double cutoff, double level, uint32_t seed)
{
    Noise noise{seed};
    double lp = 0;
    // One-pole low-pass coefficient: a cutoff of 400 Hz gives about 0.055, so each sample moves
    // the output 5.5% of the way to the new noise value.
    const double a = 1 - std::exp(-kTau * cutoff / kRate);
    return Render(seconds, [=](double t) mutable {
        lp += a * (noise.Next() - lp);
        return level * 4 * lp * std::exp(-t / (seconds * 0.3)) + level * 0.5 * std::sin(kTau * 70 * t) * std::exp(-t / (seconds * 0.25));
    });
}

// Filtered noise with a slow periodic wobble, made seamless by crossfading its tail over its head.
std::vector<float> NoiseLoop(double seconds, double cutoff, double wobble, double level, uint32_t seed)
{
    Noise noise{seed};
    double lp = 0, lp2 = 0;
    const double a = 1 - std::exp(-kTau * cutoff / kRate);
    const double fade = 0.25;
    // The extra 0.25 s is the material for the crossfade. End fades are off because they would
    // leave a dip in volume at each loop point.
    std::vector<float> raw = Render(seconds + fade, [=](double t) mutable {
        lp += a * (noise.Next() - lp);
        lp2 += a * (lp - lp2);
        return level * 3 * lp2 * (0.75 + 0.25 * std::sin(kTau * wobble * t));
    }, false);
    // For 2 s, n is 88200 and f is 11025. The loop must last at least as long as the fade, or the
    // blend below would write past out.
    const size_t n = size_t(seconds * kRate), f = raw.size() - n;
    std::vector<float> out(raw.begin(), raw.begin() + long(n));
    for (size_t i = 0; i < f; ++i) {
        const double w = double(i) / double(f);
        // At i = 0 the output is raw[n], the sample that originally followed raw[n - 1] at the end
        // of the loop, so the wrap is continuous. The weight then shifts to the head, which is
        // untouched from f on.
        out[i] = float(out[i] * w + raw[n + i] * (1 - w));
    }
    return out;
}

// Concatenates parts.
std::vector<float> Join(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Mixes b into a from the start.
std::vector<float> Mix(std::vector<float> a, const std::vector<float>& b)
{
    // A longer b extends a with silence first. Sums may exceed 1 here; Sounds_Wav clips them.
    if (b.size() > a.size())
        a.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

}  // namespace

// Little-endian RIFF/WAVE, PCM 16-bit mono.
std::vector<uint8_t> Sounds_Wav(const std::vector<float>& samples, uint32_t rate)
{
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t data = uint32_t(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes, hence 36 of the 44 header bytes plus the
    // samples.
    put(36 + data, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // In order: format block size, PCM tag, channels, sample rate, bytes per second, bytes per
    // frame, bits per sample. The middle values follow from 16-bit mono and must change together
    // with it.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    // Samples are clamped first, so full scale is 32000 and cannot overflow 16 bits; -1 becomes
    // -32000, stored as 0x8300.
    for (float s : samples)
        put(uint32_t(int32_t(std::lround(std::fmax(-1, std::fmin(1, s)) * 32000))) & 0xFFFF, 2);
    return out;
}

// Each effect as its recipe describes it.
std::vector<SoundFile> Sounds_MakeEffects()
{
    // In snd_level_finish the 0.42 s of silence equals three staggers of 0.14 s, so the high note
    // enters as the fourth step after the chord's three notes.
    const std::pair<const char*, std::vector<float>> effects[] = {
        {"snd_orb", Bell({880, 1320}, 0.45, 0.3 / 3, 0.5)},
        {"snd_orb_2", Bell({988, 1480}, 0.45, 0.3 / 3, 0.5)},
        {"snd_bouncy_flower", Slide(0.35, 220, 660, 0.45)},
        {"snd_jump", Slide(0.12, 330, 660, 0.35)},
        {"snd_jump_2", Slide(0.12, 495, 990, 0.35)},
        {"snd_ceiling_hit", Thump(0.045, 400, 0.5, 5)},
        {"snd_land", Thump(0.06, 900, 0.5, 9)},
        {"snd_daisy", Bell({1568, 2093, 2637}, 0.4, 0.08, 0.35, 0.05)},
        {"snd_level_finish", Mix(Bell({523.25, 659.25, 783.99}, 1.6, 0.35, 0.45, 0.14), Join({Render(0.42, [](double) { return 0.0; }, false), Bell({1046.5}, 1.2, 0.45, 0.45)}))},
        {"snd_stone", NoiseLoop(2.0, 300, 0.5, 0.5, 17)},
        {"snd_ice_skate", NoiseLoop(2.0, 2500, 1.0, 0.25, 29)},
        {"snd_ice_hop", Bell({2637}, 0.12, 0.03, 0.35)},
        {"snd_teleport", Mix(Slide(0.6, 300, 1800, 0.3), Bell({1318.5, 1760}, 0.6, 0.15, 0.25, 0.2))},
        {"snd_parachute", NoiseLoop(2.0, 800, 0.75, 0.35, 41)},
        {"snd_hidden_item", Bell({659.25, 783.99, 987.77, 1318.5}, 1.0, 0.3, 0.45, 0.09)},
        {"snd_crumble_rock", Join({Thump(0.08, 600, 0.5, 51), Thump(0.1, 350, 0.45, 53), Thump(0.14, 250, 0.4, 57)})},
        {"snd_rain_puddle", Mix(Thump(0.12, 2500, 0.3, 61), Slide(0.1, 900, 400, 0.25))},
        {"snd_key_fail", Render(0.15, [](double t) { return 0.25 * (std::sin(kTau * 110 * t) > 0 ? 1 : -1) * std::exp(-t / 0.1); })},
        {"snd_key_1", Thump(0.025, 3000, 0.35, 71)},
        {"snd_key_2", Thump(0.03, 1200, 0.35, 73)},
    };
    std::vector<SoundFile> out;
    for (const auto& [name, samples] : effects)
        out.push_back({std::string(name) + ".wav", Sounds_Wav(samples, kRate)});
    return out;
}

}  // namespace sqgen
