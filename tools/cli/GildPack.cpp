// gild-pack <content folder> <output folder>: writes gild.res and gild.cfg for the game to run on.
#include <cstdio>
#include <string>

#include "tools/DemoBuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gild-pack <content folder> <output folder>\n");
        return 2;
    }
    std::string error;
    if (!gild::tools::buildDemo(argv[1], argv[2], error)) {
        std::fprintf(stderr, "gild-pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
