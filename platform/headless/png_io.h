// PNG files of 8-bit RGB pictures: writing a window's client area as a frame, and reading a
// frame back (for tests and golden comparisons).
//
// Writing never leaves a half-written file: the picture goes to a new temporary file in the
// same directory, which is renamed over the target only once it is complete and closed. On
// any failure the temporary file is removed, the target is untouched, and the functions
// return false with a message in *error (when error is not null).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/win.h"

namespace qb {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height triples, rows top to bottom
};

// Writes width x height tightly packed RGB triples as an 8-bit RGB PNG.
bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error);
// The client area of a window as RGB (raw pixels converted through the display).
bool CaptureWindowRgb(HWND window, RgbImage* image);
// CaptureWindowRgb, then WritePngRgb.
bool WriteWindowPng(HWND window, const std::string& path, std::string* error);
// Reads any PNG into 8-bit RGB (alpha dropped); false with a message on failure.
bool ReadPngRgb(const std::string& path, RgbImage* image, std::string* error);

// Opens a new temporary file beside path for an atomic replacement (mode 0666 less the
// umask, as a plain fopen would create it); returns null with a message on failure.
// Finish it with CommitTempFile or AbandonTempFile.
std::FILE* CreateTempFileBeside(const std::string& path, std::string* tempPath, std::string* error);
// Flushes and closes file, then renames tempPath to path; on failure removes tempPath.
bool CommitTempFile(std::FILE* file, const std::string& tempPath, const std::string& path,
                    std::string* error);
// Closes file (if open) and removes tempPath.
void AbandonTempFile(std::FILE* file, const std::string& tempPath);

}  // namespace qb
