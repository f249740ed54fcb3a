// driver/driver.cpp: process entry and per-file dispatch.
#include "driver/driver.h"

#include <cstdio>

namespace velt {

int VeltMain(int Argc, char** Argv) {
    (void)Argv;
    if (Argc < 2) {
        std::printf("velt [Options] [Files]\n");
        return 1;
    }
    return 0;
}

}  // namespace velt
