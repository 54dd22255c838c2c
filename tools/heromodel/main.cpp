// tools/heromodel/main.cpp: `heromodel table <out.inc>` writes the heroes' base model, as the
// generator makes it, to the table the game builds the heroes from
// (game/models/hero/hero_vertices.inc).
#include "heromodel/hero_generator.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "table") != 0) {
        std::fprintf(stderr, "usage: heromodel table <out.inc>\n");
        return 2;
    }
    const std::string text = HeroGen_Table(HeroGen_Base());
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "heromodel: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
