// host/tables.cpp: the running machine's ACPI tables, read from the files
// the kernel exposes for them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/host.h"

namespace velt {

// Constant for the program; a seam the tests point at a folder of their own.
std::string HostTableDirectory = "/sys/firmware/acpi/tables";

AslStatus HostReadTableFile(const std::string& Name, std::vector<uint8_t>* Table) {
    Table->clear();
    std::string Path = HostTableDirectory + "/" + Name;
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    if (!File) {
        // A table that is there but may not be read (the kernel lets only
        // root read them) is worth saying apart from one that is missing.
        if (errno == EACCES || errno == EPERM) {
            std::fprintf(stderr, "Could not read %s (%s): the system's tables can be read as root\n", Path.c_str(),
                         std::strerror(errno));
            return AE_ERROR;
        }
        return AE_NOT_FOUND;
    }
    uint8_t Chunk[4096];
    size_t Read;
    while ((Read = std::fread(Chunk, 1, sizeof(Chunk), File)) > 0) Table->insert(Table->end(), Chunk, Chunk + Read);
    bool Failed = std::ferror(File) != 0;
    std::fclose(File);
    if (Failed) {
        std::fprintf(stderr, "Could not read %s\n", Path.c_str());
        Table->clear();
        return AE_ERROR;
    }
    return Table->empty() ? AE_NOT_FOUND : AE_OK;
}

AslStatus HostReadTable(const char* Signature, uint32_t Instance, std::vector<uint8_t>* Table) {
    Table->clear();
    if (!Signature || Instance == 0) return AE_BAD_PARAMETER;
    std::string Name = Signature;
    if (Instance > 1) Name += std::to_string(Instance);
    return HostReadTableFile(Name, Table);
}

namespace {

// Names in the order of their instances: "SSDT2" before "SSDT10".
bool InstanceOrder(const std::string& A, const std::string& B) {
    auto Split = [](const std::string& Name) {
        size_t Digits = Name.find_last_not_of("0123456789") + 1;
        unsigned long Number = Digits < Name.size() && Name.size() - Digits < 9 ? std::stoul(Name.substr(Digits)) : 0;
        return std::pair(Name.substr(0, Digits), Number);
    };
    auto [PrefixA, NumberA] = Split(A);
    auto [PrefixB, NumberB] = Split(B);
    if (PrefixA != PrefixB) return PrefixA < PrefixB;
    if (NumberA != NumberB) return NumberA < NumberB;
    return A < B;
}

// The regular files of one folder, in instance order, each with Prefix.
void ListFolder(const std::string& Folder, const std::string& Prefix, std::vector<std::string>* Names) {
    std::vector<std::string> Found;
    std::error_code Error;
    std::filesystem::directory_iterator It(Folder, Error);
    if (Error) return;
    for (std::filesystem::directory_iterator End; It != End; It.increment(Error)) {
        if (Error) break;
        std::error_code TypeError;
        if (!It->is_regular_file(TypeError)) continue;
        Found.push_back(It->path().filename().string());
    }
    std::sort(Found.begin(), Found.end(), InstanceOrder);
    for (const std::string& Name : Found) Names->push_back(Prefix + Name);
}

}  // namespace

AslStatus HostListTables(std::vector<std::string>* Names) {
    Names->clear();
    ListFolder(HostTableDirectory, "", Names);
    // Tables the firmware loads while the machine runs (SSDTs of processors
    // and devices) are in a folder of their own.
    ListFolder(HostTableDirectory + "/dynamic", "dynamic/", Names);
    return Names->empty() ? AE_NOT_FOUND : AE_OK;
}

}  // namespace velt
