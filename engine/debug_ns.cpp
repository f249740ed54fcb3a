// engine/debug_ns.cpp: the message printers that show namespace names, kept
// apart from the other printers because they need the namespace module.
#include <string>
#include <string_view>

#include "engine/amlcodes.h"
#include "engine/debug.h"
#include "engine/namespace.h"

namespace velt {

namespace {

constexpr const char* MethodModuleName = "psparse";

// Size of an AML name string: root or parent prefixes, then a null name, a
// dual-name prefix with two segments, a multi-name prefix with its count of
// segments, or one segment.
size_t InternalNameLength(const char* Name) {
    size_t Length = 0;
    if (Name[Length] == static_cast<char>(AML_ROOT_PREFIX)) {
        ++Length;
    } else {
        while (Name[Length] == static_cast<char>(AML_PARENT_PREFIX)) ++Length;
    }
    uint8_t Lead = static_cast<uint8_t>(Name[Length]);
    if (Lead == 0) return Length + 1;
    if (Lead == AML_DUAL_NAME_PREFIX) return Length + 1 + 8;
    if (Lead == AML_MULTI_NAME_PREFIX) return Length + 2 + 4 * static_cast<size_t>(static_cast<uint8_t>(Name[Length + 1]));
    return Length + 4;
}

void PrintSuffix(const char* ModuleName, uint32_t Line) {
    ConsolePrint(" (%8.8X/%s-%u)\n", EngineVersion, ModuleName ? ModuleName : "", Line);
}

// Switches the current output to standard error for one message.
class ErrorOutput {
public:
    ErrorOutput() : Previous(ConsoleRedirect(stderr)) {}
    ~ErrorOutput() { ConsoleRedirect(Previous); }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

private:
    std::FILE* Previous;
};

}  // namespace

void ReportNamespaceError(const char* ModuleName, uint32_t Line, const char* InternalName, AslStatus Status) {
    // Everything that can itself print (name conversion, status names) runs
    // before the line starts, so that no other message lands inside it.
    const char* StatusText = FormatStatus(Status);
    char NonAscii[32];
    std::string External;
    const char* Shown = "[COULD NOT EXTERNALIZE NAME]";
    if (Status == AE_BAD_CHARACTER && InternalName != nullptr) {
        uint32_t Value = 0;
        for (int I = 3; I >= 0; --I) Value = (Value << 8) | static_cast<uint8_t>(InternalName[I]);
        std::snprintf(NonAscii, sizeof(NonAscii), "[0x%.8X] (NON-ASCII)", Value);
        Shown = NonAscii;
    } else if (InternalName != nullptr) {
        std::string_view Internal(InternalName, InternalNameLength(InternalName));
        if (AslSuccess(NsExternalizeName(Internal, nullptr, &External))) {
            External.insert(External.begin(), '[');
            External.push_back(']');
            Shown = External.c_str();
        }
    }
    ErrorOutput Errors;
    ConsolePrint("ACPI Error: %s Namespace lookup failure, %s", Shown, StatusText);
    PrintSuffix(ModuleName, Line);
}

void ReportMethodError(const NamespaceNode* Node, AslStatus Status) {
    const char* StatusText = FormatStatus(Status);
    std::string Path;
    if (Node != nullptr) Path = NsGetExternalPathname(Node);
    ErrorOutput Errors;
    if (Node == nullptr) {
        ConsolePrint("ACPI Error: [NULL NAME]");
    } else {
        ConsolePrint("ACPI Error: Method parse/execution failed [%s] (Node %p)", Path.c_str(),
                     static_cast<const void*>(Node));
    }
    ConsolePrint(", %s", StatusText);
    PrintSuffix(MethodModuleName, __LINE__);
}

}  // namespace velt
