// sqtone: writes a 16-bit PCM WAV file of generated sine tones, the source of the audio test
// fixtures (oggenc turns them into Ogg Vorbis at build time).
//   sqtone <out.wav> <seconds> <rate> <frequency of channel 1> [frequency of channel 2 ...]
// A frequency of 0 gives a silent channel.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// Appends v as little-endian bytes.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: sqtone <out.wav> <seconds> <rate> <frequency>...\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const uint32_t rate = uint32_t(std::atoi(argv[3]));
    const int channels = argc - 4;
    const uint32_t frames = uint32_t(seconds * rate);
    const uint32_t dataBytes = frames * uint32_t(channels) * 2;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    Put(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, uint32_t(channels), 2);
    Put(out, rate, 4);
    Put(out, rate * uint32_t(channels) * 2, 4);
    Put(out, uint32_t(channels) * 2, 2);
    Put(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put(out, dataBytes, 4);
    for (uint32_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const double freq = std::atof(argv[4 + c]);
            const double v = std::sin(2 * M_PI * freq * f / rate) * 16000.0;
            Put(out, uint32_t(int32_t(std::lround(v))) & 0xFFFF, 2);
        }
    FILE* file = std::fopen(argv[1], "wb");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        std::fprintf(stderr, "sqtone: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(file);
    return 0;
}
