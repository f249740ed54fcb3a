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

std::string HostTableDirectory = "/sys/firmware/acpi/tables";

AslStatus HostReadTable(const char* Signature, uint32_t Instance, std::vector<uint8_t>* Table) {
    Table->clear();
    if (!Signature || Instance == 0) return AE_BAD_PARAMETER;
    std::string Name = Signature;
    if (Instance > 1) Name += std::to_string(Instance);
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
        Table->clear();
        return AE_ERROR;
    }
    return Table->empty() ? AE_NOT_FOUND : AE_OK;
}

AslStatus HostListTables(std::vector<std::string>* Names) {
    Names->clear();
    std::error_code Error;
    std::filesystem::directory_iterator It(HostTableDirectory, Error);
    if (Error) return AE_NOT_FOUND;
    for (std::filesystem::directory_iterator End; It != End; It.increment(Error)) {
        if (Error) break;
        std::error_code TypeError;
        if (!It->is_regular_file(TypeError)) continue;
        Names->push_back(It->path().filename().string());
    }
    std::sort(Names->begin(), Names->end());
    return Names->empty() ? AE_NOT_FOUND : AE_OK;
}

}  // namespace velt
