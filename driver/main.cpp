// driver/main.cpp: process entry of velt.
#include "driver/driver.h"

int main(int Argc, char** Argv) { return velt::VeltMain(Argc, Argv); }
