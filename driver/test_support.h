// driver/test_support.h: helpers shared by the driver's unit tests.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "driver/driver.h"
#include "driver/files.h"
#include "driver/globals.h"
#include "driver/runstate.h"
#include "driver/settings.h"

namespace velt::test {

// Fresh settings, file table and per-run globals for every test: the reset
// a run of the program starts with.
inline void ResetDriverState() {
    ResetRunState();
    AllocateLineBuffers();
}

// Everything written to a temporary stream.
inline std::string ReadStream(std::FILE* Stream) {
    std::fflush(Stream);
    std::rewind(Stream);
    std::string Text;
    char Buffer[4096];
    size_t Read;
    while ((Read = std::fread(Buffer, 1, sizeof(Buffer), Stream)) > 0) Text.append(Buffer, Read);
    return Text;
}

// A folder of its own under the system temporary folder, removed with the
// object. A folder that cannot be made stops the test program: falling back
// to a shared folder would have the destructor remove everything in it.
class TempFolder {
public:
    TempFolder() {
        char Template[] = "/tmp/velt-driver-XXXXXX";
        const char* Made = mkdtemp(Template);
        if (!Made) {
            std::perror("mkdtemp");
            std::abort();
        }
        Path = Made;
    }
    ~TempFolder() {
        std::error_code Error;
        std::filesystem::remove_all(Path, Error);
    }
    std::string File(const std::string& Name, const std::string& Contents) const {
        std::string Full = Path + "/" + Name;
        std::FILE* F = std::fopen(Full.c_str(), "wb");
        if (F) {
            std::fwrite(Contents.data(), 1, Contents.size(), F);
            std::fclose(F);
        }
        return Full;
    }
    std::string Path;
};

// An argument vector that owns its words.
class ArgumentList {
public:
    ArgumentList(std::initializer_list<std::string> Words) : Storage(Words) {
        for (std::string& Word : Storage) Pointers.push_back(Word.data());
        Pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(Storage.size()); }
    char** Vector() { return Pointers.data(); }

private:
    std::vector<std::string> Storage;
    std::vector<char*> Pointers;
};

}  // namespace velt::test
