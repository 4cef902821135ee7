// A drawing set-up for the line and palette tests: a headless window on a chosen virtual
// display and a BackBuffer made by hand the way the frame driver makes it, with the program's
// state reset around each test; and a reader of the lines DrawLine leaves in the call trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/model_fitting.h"
#include "model/element_table.h"
#include "model/molecule_model.h"
#include "platform/gdi/gdi.h"
#include "platform/headless/headless_backend.h"
#include "platform/win/win.h"
#include "render/palette.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace qb::test {

// A line as DrawLine draws it, read back from the trace.
struct TracedLine {
    int x1, y1, x2, y2;
    int width;
    COLORREF colour;
    friend bool operator==(const TracedLine&, const TracedLine&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TracedLine& line) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%08x", line.colour);
    return out << "(" << line.x1 << "," << line.y1 << ")-(" << line.x2 << "," << line.y2
               << ") width " << line.width << " " << colour;
}

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Every CreatePen / MoveTo / LineTo group of the trace, in order: the pen last created gives
// width and colour, the last MoveTo the start of the line that LineTo ends.
inline std::vector<TracedLine> TracedLines(const std::vector<std::string>& trace) {
    std::vector<TracedLine> lines;
    TracedLine current{};
    for (const std::string& text : trace) {
        const std::vector<std::string> w = Words(text);
        if (w.size() == 4 && w[0] == "CreatePen") {
            current.width = std::atoi(w[2].c_str());
            current.colour = static_cast<COLORREF>(std::strtoul(w[3].c_str(), nullptr, 16));
        } else if (w.size() == 4 && w[0] == "MoveTo") {
            current.x1 = std::atoi(w[2].c_str());
            current.y1 = std::atoi(w[3].c_str());
        } else if (w.size() == 4 && w[0] == "LineTo") {
            current.x2 = std::atoi(w[2].c_str());
            current.y2 = std::atoi(w[3].c_str());
            lines.push_back(current);
        }
    }
    return lines;
}

class LinesTest : public ::testing::Test {
  protected:
    // Resets the program's state, chooses the display and opens a width x height window.
    void Open(int bitsPerPixel, int reservedEntries = 20, int width = 64, int height = 48) {
        ResetSaverProcess();
        SetDisplay({bitsPerPixel, reservedEntries});
        InstallBackend(&backend_);
        window_ = CreateAppWindow("LinesTest", DefWindowProc, width, height);
        ASSERT_TRUE(window_);
        FrameDriver.SaverWindow = window_;
        FrameDriver.ClientWidth = static_cast<int16_t>(width);
        FrameDriver.ClientHeight = static_cast<int16_t>(height);
        SaverSettings.BondWidth = 1;
        SaverSettings.SphereDivisor = 4.0f;
    }

    // Makes the BackBuffer as the frame driver does, with the palette realised in mode 1.
    void MakeBackBuffer() {
        CreateModelPalette(window_);
        HDC dc = GetDC(window_);
        CreateBackBuffer(dc);
        if (PaletteMode == 1) {
            SelectPalette(dc, ModelPalette, FALSE);
            RealizePalette(dc);
            SelectPalette(FrameDriver.BackBuffer.dc, ModelPalette, FALSE);
            RealizePalette(FrameDriver.BackBuffer.dc);
        }
        ReleaseDC(window_, dc);
    }

    void TearDown() override {
        StopTrace();
        if (window_) {
            HDC dc = GetDC(window_);
            DestroyBackBuffer(dc);
            ReleaseDC(window_, dc);
            DestroyWindow(window_);
            window_ = HWND();
        }
        ResetSaverProcess();
    }

    void StartTrace() {
        trace_ = open_memstream(&traceText_, &traceSize_);
        SetGdiTrace(trace_);
    }

    // The trace lines since StartTrace (empty when no trace runs).
    std::vector<std::string> StopTrace() {
        std::vector<std::string> lines;
        if (trace_ == nullptr)
            return lines;
        SetGdiTrace(nullptr);
        std::fclose(trace_);
        trace_ = nullptr;
        std::istringstream in(std::string(traceText_, traceSize_));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::free(traceText_);
        traceText_ = nullptr;
        return lines;
    }

    HeadlessBackend backend_;
    HWND window_;

  private:
    std::FILE* trace_ = nullptr;
    char* traceText_ = nullptr;
    size_t traceSize_ = 0;
};

}  // namespace qb::test
