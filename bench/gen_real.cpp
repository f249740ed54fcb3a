// Builds a real-derived benchmark input from disassembled definition blocks:
//   gen_real <bytes> <out.asl> <in.dsl>...
// The bodies of the inputs are copied in turn, each copy in a Device of its
// own, as long as the next copy keeps the output within <bytes> (a body that
// would pass it is skipped for the next one that fits). Every copy gets its own
// namespace: the root paths of the copy (\NAME) move under its device, and the
// root scopes the copy names (_SB_, _GPE, ...) become devices of its own
// (XSB_, XGPE, ...), so that the copies neither collide nor escape to the real
// root.
// The output is deterministic so that every run times the same input.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ReadFile(const char* Name, std::string& Text) {
    std::FILE* In = std::fopen(Name, "rb");
    if (!In) return false;
    char Buffer[65536];
    size_t Count;
    while ((Count = std::fread(Buffer, 1, sizeof(Buffer), In)) > 0) Text.append(Buffer, Count);
    std::fclose(In);
    return true;
}

// The text between the braces of the DefinitionBlock, or "" without one.
std::string Body(const std::string& Text) {
    size_t Block = Text.find("DefinitionBlock");
    if (Block == std::string::npos) return {};
    size_t Open = Text.find('{', Block);
    size_t Close = Text.rfind('}');
    if (Open == std::string::npos || Close == std::string::npos || Close <= Open) return {};
    return Text.substr(Open + 1, Close - Open - 1);
}

bool NameChar(char C) { return (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_'; }

// The root scopes every namespace starts with, as written with and without
// their padding, and the device each copy holds in their place.
struct RootScope {
    const char* Name;
    const char* Padded;
    const char* Device;
};
constexpr RootScope RootScopes[] = {
    {"_SB", "_SB_", "XSB_"}, {"_PR", "_PR_", "XPR_"}, {"_GPE", "_GPE", "XGPE"},
    {"_SI", "_SI_", "XSI_"}, {"_TZ", "_TZ_", "XTZ_"},
};

// Whether Body at I names one of the objects every namespace holds at its
// root (\_OSI, \_OS_, \_REV, \_GL_): those stay where they are.
bool GlobalObject(const std::string& Body, size_t I) {
    size_t J = I;
    while (J < Body.size() && NameChar(Body[J])) ++J;
    for (const char* Name : {"_OSI", "_OS", "_OS_", "_REV", "_GL", "_GL_"}) {
        if (Body.compare(I, J - I, Name) == 0) return true;
    }
    return false;
}

// The device standing for the name segment at Body[I, I + Length), or null.
const char* RootScopeDevice(const std::string& Body, size_t I, size_t Length) {
    for (const RootScope& Scope : RootScopes) {
        if (Body.compare(I, Length, Scope.Name) == 0 || Body.compare(I, Length, Scope.Padded) == 0) {
            return Scope.Device;
        }
    }
    return nullptr;
}

// Appends Body with every root path \X turned into \<Device>.X (but for the
// global objects), the root itself (\ alone) into \<Device>, and every root
// scope segment into its device; strings and comments are copied as they are.
void AppendMoved(std::string& Out, const std::string& Body, const char* Device) {
    size_t I = 0;
    size_t End = Body.size();
    while (I < End) {
        char C = Body[I];
        if (C == '"') {
            size_t J = I + 1;
            while (J < End && Body[J] != '"') J += Body[J] == '\\' ? 2 : 1;
            J = J < End ? J + 1 : End;
            Out.append(Body, I, J - I);
            I = J;
        } else if (C == '/' && I + 1 < End && Body[I + 1] == '/') {
            size_t J = Body.find('\n', I);
            J = J == std::string::npos ? End : J;
            Out.append(Body, I, J - I);
            I = J;
        } else if (C == '/' && I + 1 < End && Body[I + 1] == '*') {
            size_t J = Body.find("*/", I + 2);
            J = J == std::string::npos ? End : J + 2;
            Out.append(Body, I, J - I);
            I = J;
        } else if (C == '\\' && !GlobalObject(Body, I + 1)) {
            Out += '\\';
            Out += Device;
            if (I + 1 < End && NameChar(Body[I + 1])) Out += '.';
            ++I;
        } else if (NameChar(C)) {
            size_t J = I;
            while (J < End && NameChar(Body[J])) ++J;
            const char* Scope = J - I <= 4 ? RootScopeDevice(Body, I, J - I) : nullptr;
            if (Scope) {
                Out += Scope;
            } else {
                Out.append(Body, I, J - I);
            }
            I = J;
        } else {
            Out += C;
            ++I;
        }
    }
}

}  // namespace

int main(int Argc, char** Argv) {
    if (Argc < 4) {
        std::fprintf(stderr, "usage: gen_real <bytes> <out.asl> <in.dsl>...\n");
        return 2;
    }
    size_t Size = std::strtoul(Argv[1], nullptr, 10);
    std::vector<std::string> Bodies;
    for (int I = 3; I < Argc; ++I) {
        std::string Text;
        if (!ReadFile(Argv[I], Text)) {
            std::fprintf(stderr, "gen_real: cannot read %s\n", Argv[I]);
            return 1;
        }
        std::string Inner = Body(Text);
        if (!Inner.empty()) Bodies.push_back(std::move(Inner));
    }
    if (Bodies.empty()) {
        std::fprintf(stderr, "gen_real: no definition block in the inputs\n");
        return 1;
    }
    std::string Out = "DefinitionBlock (\"\", \"DSDT\", 2, \"VELT  \", \"REALBNCH\", 0x00000001)\n{\n";
    constexpr size_t Slack = 4096;  // room for a copy's device and its root scopes
    size_t Turn = 0;
    for (unsigned Copy = 0; Copy < 0x1000; ++Copy) {
        size_t Tried = 0;
        while (Tried < Bodies.size() && Out.size() + Bodies[Turn % Bodies.size()].size() + Slack > Size) {
            ++Turn;
            ++Tried;
        }
        if (Tried == Bodies.size()) break;
        const std::string& Next = Bodies[Turn++ % Bodies.size()];
        char Device[5];
        std::snprintf(Device, sizeof(Device), "R%03X", Copy);
        Out += "Device (";
        Out += Device;
        Out += ")\n{\n";
        for (const RootScope& Scope : RootScopes) {
            Out += "    Device (";
            Out += Scope.Device;
            Out += ") {}\n";
        }
        AppendMoved(Out, Next, Device);
        Out += "}\n";
    }
    Out += "}\n";
    std::FILE* File = std::fopen(Argv[2], "wb");
    if (!File || std::fwrite(Out.data(), 1, Out.size(), File) != Out.size() || std::fclose(File) != 0) {
        std::fprintf(stderr, "gen_real: cannot write %s\n", Argv[2]);
        return 1;
    }
    return 0;
}
