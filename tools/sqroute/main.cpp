// sqroute: turns a readable input route into a playback file for the runner's -playback.
//   sqroute <route file> <frames per second> <out file>
#include "sqroute/route.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Reads the route, writes the frames; exit status 1 on a fault, 2 on bad usage.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: sqroute <route file> <frames per second> <out file>\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sqroute: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    char* end = nullptr;
    const double fps = std::strtod(argv[2], &end);
    std::vector<uint8_t> bytes;
    std::string error;
    if (*end || !sqroute::Route_Build(text, fps, bytes, error)) {
        std::fprintf(stderr, "sqroute: %s: %s\n", argv[1], *end ? "the frame rate is no number" : error.c_str());
        return 1;
    }
    FILE* f = std::fopen(argv[3], "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (!f || std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "sqroute: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
