// Generates a DSDT for timing name resolution: <names> named objects spread
// over devices and <refs> references to them from methods, written in every
// form a look-up takes (full paths, parent prefixes, bare names found by
// the upward search).
//   gen_xref <names> <refs> <out.asl>
// The output is deterministic so that every run times the same input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gen_xref <names> <refs> <out.asl>\n");
        return 2;
    }
    const unsigned Names = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const unsigned Refs = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    constexpr unsigned PerDevice = 50;
    const unsigned Devices = (Names + PerDevice - 1) / PerDevice;
    if (Devices > 0xFFF) {
        std::fprintf(stderr, "gen_xref: at most %u names\n", 0xFFF * PerDevice);
        return 2;
    }
    std::string Out;
    Out.reserve(static_cast<size_t>(Names) * 30 + static_cast<size_t>(Refs) * 40);
    Out += "DefinitionBlock (\"\", \"DSDT\", 2, \"VELT\", \"XREF\", 1)\n{\n    Scope (\\_SB)\n    {\n";
    char Line[160];
    uint32_t Seed = 12345;
    auto Next = [&Seed](uint32_t Limit) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 8) % Limit;
    };
    // Each device holds its share of the names and one method whose body
    // takes its share of the references.
    unsigned RefsLeft = Refs;
    for (unsigned D = 0; D < Devices; ++D) {
        std::snprintf(Line, sizeof(Line), "        Device (D%03X)\n        {\n", D);
        Out += Line;
        unsigned Count = D + 1 == Devices ? Names - D * PerDevice : PerDevice;
        for (unsigned N = 0; N < Count; ++N) {
            std::snprintf(Line, sizeof(Line), "            Name (N%03u, 0x%X)\n", N, D * PerDevice + N);
            Out += Line;
        }
        unsigned Share = D + 1 == Devices ? RefsLeft : Refs / Devices;
        RefsLeft -= Share;
        Out += "            Method (MTH0, 0, NotSerialized)\n            {\n";
        for (unsigned R = 0; R < Share; ++R) {
            unsigned Target = Next(Devices);
            unsigned Name = Next(Target + 1 == Devices ? Names - Target * PerDevice : PerDevice);
            switch (R % 4) {
                case 0:  // full path
                    std::snprintf(Line, sizeof(Line), "                Store (\\_SB.D%03X.N%03u, Local0)\n", Target,
                                  Name);
                    break;
                case 1:  // another device by a path relative to the parent scope
                    std::snprintf(Line, sizeof(Line), "                Store (^^D%03X.N%03u, Local1)\n", Target, Name);
                    break;
                case 2:  // bare name: found in this device by the upward search
                    std::snprintf(Line, sizeof(Line), "                Store (N%03u, Local2)\n",
                                  Name % (Count == 0 ? 1 : Count));
                    break;
                default:  // a name of this device through a parent prefix
                    std::snprintf(Line, sizeof(Line), "                Store (^N%03u, Local3)\n",
                                  Name % (Count == 0 ? 1 : Count));
                    break;
            }
            Out += Line;
        }
        Out += "            }\n        }\n";
    }
    Out += "    }\n}\n";
    FILE* File = std::fopen(argv[3], "wb");
    if (File == nullptr || std::fwrite(Out.data(), 1, Out.size(), File) != Out.size() || std::fclose(File) != 0) {
        std::fprintf(stderr, "gen_xref: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
