// Shared by the fuzz targets: the scratch file every input is written to before a reader opens
// it, and the check that turns a broken promise into a crash libFuzzer reports with its input.
//
// The scratch directory is the target's own, in /dev/shm when that is writable (the file is
// rewritten for every input), made on first use and removed, with the files written into it,
// when the fuzzer exits. One target, one process: the state here is process-wide.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qb::fuzz {

// Aborts when condition is false.
inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

namespace detail {

struct Scratch {
    std::string directory;
    std::vector<std::string> files;
};

inline Scratch& State() {
    static Scratch scratch;
    return scratch;
}

inline void RemoveScratch() {
    for (const std::string& file : State().files)
        unlink(file.c_str());
    rmdir(State().directory.c_str());
}

}  // namespace detail

// The target's scratch directory, made on the first call.
inline const std::string& ScratchDirectory() {
    detail::Scratch& s = detail::State();
    if (s.directory.empty()) {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/qb_fuzz_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        s.directory = pattern;
        std::atexit(detail::RemoveScratch);
    }
    return s.directory;
}

// Writes the input as the file name of the scratch directory; returns its path.
inline std::string WriteInputFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path = ScratchDirectory() + "/" + name;
    std::vector<std::string>& files = detail::State().files;
    bool known = false;
    for (const std::string& file : files)
        known = known || file == path;
    if (!known)
        files.push_back(path);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, file) == size);
    Check(std::fclose(file) == 0);
    return path;
}

}  // namespace qb::fuzz
