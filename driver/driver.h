// driver/driver.h: the process entry and per-file dispatch.
#pragma once

namespace velt {

// Runs the whole program; the return value is the process exit status.
int VeltMain(int Argc, char** Argv);

}  // namespace velt
