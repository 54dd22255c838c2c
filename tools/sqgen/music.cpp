// sqgen/music.cpp: the music loops: a short tune per world (melody, bass and pad over a four-bar
// chord cycle) rendered into a ring so every note's tail wraps to the start and the loop is
// seamless, then encoded as Ogg Vorbis with libvorbis.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

#include "sqgen/sounds.h"

namespace sqgen {

namespace {

constexpr uint32_t kRate = 22050;
constexpr double kTau = 6.283185307179586;

enum Voice { kSine, kTriangle, kSoftSaw, kBell };

struct Track {
    const char* name;
    double bpm;
    double root;       // Hz of the key's tonic
    bool minor;
    Voice lead;
    double pad;        // pad level
    bool rain;
    uint32_t seed;
};

// Adds a note into the ring: attack, exponential decay, release, wrapping past the end. The
// partials run as rotating phasors and the decay as a running factor, so no sample calls sin.
void Note(std::vector<float>& ring, double start, double length, double freq, Voice v, double level, double attack)
{
    static const double kBellRatio[3] = {1, 2.76, 5.4}, kBellLevel[3] = {1, 0.35, 0.2};
    const int partials = v == kBell ? 3 : 1;
    double re[3], im[3], stepRe[3], stepIm[3];
    for (int p = 0; p < partials; ++p) {
        const double w = kTau * freq * (v == kBell ? kBellRatio[p] : 1) / kRate;
        re[p] = 1, im[p] = 0, stepRe[p] = std::cos(w), stepIm[p] = std::sin(w);
    }
    const size_t n = ring.size();
    const size_t from = size_t(start * kRate), count = size_t((length + 0.3) * kRate);
    const double decay = std::exp(-1.0 / ((length * 1.5 + 0.05) * kRate)), dx = freq / kRate;
    double env = 1, x = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        double gain = env * std::fmin(1, t / attack);
        if (t > length)
            gain *= std::fmax(0, 1 - (t - length) / 0.3);
        double value = 0;
        switch (v) {
        case kSine: value = im[0]; break;
        case kTriangle: value = 4 * std::fabs(x - 0.5) - 1; break;
        case kSoftSaw: value = 0.6 * (2 * x - 1) + 0.4 * im[0]; break;
        case kBell:
            for (int p = 0; p < 3; ++p)
                value += kBellLevel[p] * im[p];
            break;
        }
        ring[(from + i) % n] += float(level * gain * value);
        for (int p = 0; p < partials; ++p) {
            const double r = re[p] * stepRe[p] - im[p] * stepIm[p];
            im[p] = im[p] * stepRe[p] + re[p] * stepIm[p];
            re[p] = r;
        }
        x += dx;
        if (x >= 1)
            x -= 1;
        env *= decay;
    }
}

// Semitones of the scale degrees (two octaves are reached by adding 12).
double Degree(const Track& t, int degree)
{
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    const int d = degree - octave * 7;
    return t.root * std::pow(2.0, (octave * 12 + (t.minor ? minor[d] : major[d])) / 12.0);
}

// Renders one loop of the track.
std::vector<float> Render(const Track& t, bool variation)
{
    const double beat = 60.0 / t.bpm;
    const int bars = std::max(8, int(std::lround(28.0 / (beat * 4) / 4)) * 4);
    std::vector<float> ring(size_t(bars * 4 * beat * kRate), 0.0f);
    uint32_t s = t.seed + (variation ? 1000 : 0);
    auto rnd = [&s](int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 16) % uint32_t(n));
    };
    const int chords[4] = {0, variation ? 3 : 4, 5, 3};  // I V vi IV (or I IV vi IV)
    // A two-bar motif repeated with small changes keeps the tune short and memorable.
    int motif[8];
    for (int& m : motif)
        m = rnd(5);
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = chords[bar % 4];
        const double at = bar * 4 * beat;
        for (int k = 0; k < 3; ++k)
            Note(ring, at, 4 * beat, Degree(t, chord + 2 * k - 7), kSine, t.pad / 3, 0.4);
        Note(ring, at, 1.5 * beat, Degree(t, chord - 14), kTriangle, 0.22, 0.01);
        Note(ring, at + 2 * beat, 1.5 * beat, Degree(t, chord - 14 + 4), kTriangle, 0.18, 0.01);
        for (int step = 0; step < 4; ++step) {
            if ((bar % 8) >= 6 && step == 3)
                continue;  // a breath every eight bars
            int m = motif[(bar % 2) * 4 + step];
            if (bar % 4 == 3 && step == 2)
                m += rnd(3) - 1;
            Note(ring, at + step * beat, beat * 0.9, Degree(t, chord + m), t.lead, 0.2, 0.01);
        }
    }
    if (t.rain) {
        // Soft drops at random places.
        const int drops = int(ring.size() / kRate) * 12;
        for (int i = 0; i < drops; ++i)
            Note(ring, rnd(int(ring.size())) / double(kRate), 0.03, 1800 + rnd(1600), kSine, 0.03 + rnd(10) / 400.0, 0.002);
    }
    return ring;
}

// Encodes mono samples as Ogg Vorbis (quality 0.3) with a fixed stream serial number.
bool Encode(const std::vector<float>& samples, std::vector<uint8_t>& out)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f)) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x53510001);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto put = [&] { out.insert(out.end(), page.header, page.header + page.header_len), out.insert(out.end(), page.body, page.body + page.body_len); };
    while (ogg_stream_flush(&os, &page))
        put();
    size_t at = 0;
    bool end = false;
    while (!end) {
        const size_t chunk = std::min<size_t>(4096, samples.size() - at);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(chunk));
            std::memcpy(buffer[0], samples.data() + at, chunk * sizeof(float));
            vorbis_analysis_wrote(&vd, int(chunk));
            at += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page))
                    put();
                if (ogg_page_eos(&page))
                    end = true;
            }
        }
        if (chunk == 0)
            end = true;
    }
    while (ogg_stream_flush(&os, &page))
        put();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

}  // namespace

// The ten tracks: a tune and its variation per world, and the rain versions of worlds 1 and 3.
std::vector<SoundFile> Sounds_MakeMusic(std::string& error)
{
    const std::pair<Track, bool> tracks[] = {
        {{"snd_music_1_1", 120, 261.63, false, kTriangle, 0.12, false, 1}, false},
        {{"snd_music_1_2", 120, 293.66, false, kTriangle, 0.12, false, 1}, true},
        {{"snd_music_2_1", 96, 220.0, true, kBell, 0.10, false, 2}, false},
        {{"snd_music_2_2", 96, 246.94, true, kBell, 0.10, false, 2}, true},
        {{"snd_music_3_1", 80, 196.0, false, kSine, 0.18, false, 3}, false},
        {{"snd_music_3_2", 80, 174.61, false, kSine, 0.18, false, 3}, true},
        {{"snd_music_4_1", 72, 329.63, true, kBell, 0.06, false, 4}, false},
        {{"snd_music_4_2", 72, 293.66, true, kBell, 0.06, false, 4}, true},
        {{"snd_music_1_rain", 120, 261.63, false, kSoftSaw, 0.12, true, 1}, false},
        {{"snd_music_3_rain", 80, 196.0, false, kSoftSaw, 0.18, true, 3}, false},
    };
    std::vector<SoundFile> out;
    for (const auto& [track, variation] : tracks) {
        SoundFile f{std::string(track.name) + ".ogg", {}};
        if (!Encode(Render(track, variation), f.data)) {
            error = std::string("cannot encode ") + track.name;
            return {};
        }
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace sqgen
