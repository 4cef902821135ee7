// quillorban-render: runs the saver's window procedure in a headless window and writes what
// the window showed (PNG frames), the drawing calls it made (a trace) and the model after
// every tick (JSON lines). See README.md for the command line and the file formats.
//
// Every argument is checked and every output opened before the saver runs; outputs are
// written to temporary files beside their targets and renamed into place only when complete,
// so a bad argument or an unwritable output (exit 2) leaves nothing behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "geometry/model_fitting.h"
#include "model/molecule_model.h"
#include "platform/headless/headless_session.h"
#include "platform/headless/png_io.h"
#include "platform/profile/profile.h"
#include "render/palette.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace {

using namespace qb;

// Exit 1 means the saver could not be run to the end; exit 2 covers refused arguments and outputs
// that cannot be written, even when a write fails in the middle of a run.
constexpr int kExitRunFailed = 1;
constexpr int kExitUsage = 2;
constexpr long long kMaxFrames = 1000000;  // a bound, so a mistyped count cannot run for days

// The ranges and defaults in this text are typed by hand, so a change to kMaxFrames,
// kMaxWindowSize or the initial values in Options has to be repeated here.
const char kUsage[] =
    "usage: quillorban-render [--windows-dir DIR] [--size WxH] [--depth 32|8|4] [--frames N]\n"
    "                         [--out DIR] [--trace FILE] [--dump-model FILE] [--clock SECONDS]\n"
    "\n"
    "Runs the saver in an off-screen window for N timer ticks on a virtual clock.\n"
    "\n"
    "  --windows-dir DIR   where control.ini is read (default $XDG_CONFIG_HOME/quillorban,\n"
    "                      or ~/.config/quillorban)\n"
    "  --size WxH          client area in pixels, each 1 to 16384 (default 640x480)\n"
    "  --depth 32|8|4      bits per pixel of the virtual display (default 32)\n"
    "  --frames N          timer ticks to run, 0 to 1000000 (default 1)\n"
    "  --out DIR           write the window after each tick as DIR/frame-0001.png, ...\n"
    "  --trace FILE        write the drawing calls, one a line, '# tick N' before each tick\n"
    "  --dump-model FILE   write the model after each tick as one JSON object a line\n"
    "  --clock SECONDS     the clock's time at the start (default: now); seeds the rotation\n"
    "  --help              show this text\n";

// The initial values are the defaults of the command line. An empty path means that output was not
// asked for, which is why ParseArguments refuses an empty path given explicitly.
struct Options {
    std::string windowsDir;
    int width = 640, height = 480;
    int depth = 32;
    long long frames = 1;
    std::string outDir;
    std::string tracePath;
    std::string dumpPath;
    // A separate flag, because any number, 0 and negative ones included, is a valid clock value
    // and none is left to mean "not given".
    bool haveClock = false;
    long long clock = 0;
};

// Prints the reason and hands back the exit code, so that a caller can refuse an argument in a
// single return statement.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "quillorban-render: %s\n(see quillorban-render --help)\n",
                 message.c_str());
    return kExitUsage;
}

// A whole decimal number, nothing before or after it.
bool ParseInteger(std::string_view text, long long* value) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    // from_chars takes a leading '-' but no '+' and no blanks. "12a" stops at the 'a', so ptr
    // differs from end; a number too large for long long sets ec and leaves *value as it was.
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end;
}

// "640x480" splits at index 3 into "640" and "480". In "640x480x2" the second part is "480x2",
// which ParseInteger refuses. The results are stored only when both numbers are good, so a refused
// text leaves the defaults alone.
bool ParseSize(std::string_view text, int* width, int* height) {
    const size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string_view::npos || !ParseInteger(text.substr(0, x), &w) ||
        !ParseInteger(text.substr(x + 1), &h))
        return false;
    // Indexing text[0] and text[x + 1] is in range here because ParseInteger has already refused
    // an empty part on either side of the 'x'.
    if (text[0] == '-' || text[x + 1] == '-' || w < 1 || h < 1 || w > kMaxWindowSize ||
        h > kMaxWindowSize)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// Parses argv into options; returns -1 to go on, or the exit code.
int ParseArguments(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help ends the parsing at once with status 0, so arguments after it are not checked,
        // while a bad one before it has already been refused.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::string value;
        bool haveValue = false;
        // Both "--size=800x600" and "--size 800x600" are accepted. The split is at the first '=',
        // so "--out=a=b" gives the value "a=b".
        const size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            haveValue = true;
        }
        // Checked before a value is fetched, so that a mistyped name at the end of the line is
        // reported as unknown and not as lacking a value.
        const bool known = arg == "--windows-dir" || arg == "--size" || arg == "--depth" ||
                           arg == "--frames" || arg == "--out" || arg == "--trace" ||
                           arg == "--dump-model" || arg == "--clock";
        if (!known)
            return UsageError("unknown argument '" + arg + "'");
        if (!haveValue) {
            if (i + 1 >= argc)
                return UsageError(arg + " needs a value");
            value = argv[++i];
        }
        if (arg == "--windows-dir") {
            if (value.empty())
                return UsageError("--windows-dir needs a directory");
            options->windowsDir = value;
        } else if (arg == "--size") {
            if (!ParseSize(value, &options->width, &options->height))
                return UsageError("--size wants WxH, each 1 to 16384, not '" + value + "'");
        } else if (arg == "--depth") {
            long long depth = 0;
            if (!ParseInteger(value, &depth) || (depth != 32 && depth != 8 && depth != 4))
                return UsageError("--depth must be 32, 8 or 4, not '" + value + "'");
            options->depth = static_cast<int>(depth);
        } else if (arg == "--frames") {
            if (!ParseInteger(value, &options->frames) || options->frames < 0 ||
                options->frames > kMaxFrames)
                return UsageError("--frames wants a count from 0 to 1000000, not '" + value + "'");
        } else if (arg == "--clock") {
            if (!ParseInteger(value, &options->clock))
                return UsageError("--clock wants a whole number of seconds, not '" + value + "'");
            options->haveClock = true;
        } else if (value.empty()) {
            return UsageError(arg + " needs a path");
        } else if (arg == "--out") {
            options->outDir = value;
        } else if (arg == "--trace") {
            options->tracePath = value;
        } else {
            options->dumpPath = value;
        }
    }
    // Both files would be renamed onto one target and the second would replace the first. The test
    // for an empty path lets the default through, where neither was given and the two strings are
    // equal.
    if (!options->tracePath.empty() && options->tracePath == options->dumpPath)
        return UsageError("--trace and --dump-model need different files");
    return -1;
}

// stat follows symbolic links, so a link to a directory counts as one. A path that is missing or
// cannot be examined gives false.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An output file being written: a temporary file beside the target until Commit.
struct PendingFile {
    std::string path, tempPath;
    // Non-null exactly while a temporary file is open and still belongs to this object; Commit and
    // Abandon both go by it.
    std::FILE* file = nullptr;

    bool Open(const std::string& target, std::string* error) {
        path = target;
        // Asked now because a file cannot be renamed over a directory, and that would otherwise
        // show up only after the whole run.
        if (IsDirectory(target)) {
            *error = "cannot write " + target + ": it is a directory";
            return false;
        }
        file = CreateTempFileBeside(target, &tempPath, error);
        return file != nullptr;
    }
    bool Commit(std::string* error) {
        // An output that was not asked for has nothing to commit and counts as success, so main
        // can call this without testing the options again.
        if (file == nullptr)
            return true;
        std::FILE* f = file;
        // Cleared before the hand-over: whether or not the commit succeeds, a later Abandon must
        // not touch the same FILE again.
        file = nullptr;
        return CommitTempFile(f, tempPath, path, error);
    }
    void Abandon() {
        if (file != nullptr)
            AbandonTempFile(file, tempPath);
        file = nullptr;
    }
};

// The frame directory: made when missing (with its missing parents, which are removed
// again if the run is refused), and checked for being writable.
struct OutputDirectory {
    std::string path;
    std::vector<std::string> created;  // deepest last

    // Works in three steps: collect the missing levels from the deepest up, create them from the
    // top down, then try the result with a real file. Each failure removes what was created so
    // far.
    bool Prepare(const std::string& dir, std::string* error) {
        path = dir;
        std::vector<std::string> missing;
        // For "a/b/c" where just "a" exists, this collects "a/b/c" and then "a/b". The search for
        // a slash starts one character before the end, so that a trailing slash, as in "a/b/",
        // does not count as a level of its own.
        for (std::string p = dir; !p.empty() && !IsDirectory(p);) {
            missing.push_back(p);
            const size_t slash = p.find_last_of('/', p.size() > 1 ? p.size() - 2 : 0);
            if (slash == std::string::npos || slash == 0)
                break;
            p.resize(slash);
        }
        // Backwards, since a parent has to exist before its child can be made.
        for (size_t i = missing.size(); i > 0; --i) {
            if (mkdir(missing[i - 1].c_str(), 0777) == 0) {
                // A name that already exists is accepted but not recorded, so RemoveCreated leaves
                // it alone. If it turns out to be a plain file, the directory test after the loop
                // refuses it.
                created.push_back(missing[i - 1]);
            } else if (errno != EEXIST) {
                *error = "cannot create " + missing[i - 1] + ": " + std::strerror(errno);
                RemoveCreated();
                return false;
            }
        }
        if (!IsDirectory(dir)) {
            *error = "cannot use " + dir + ": not a directory";
            RemoveCreated();
            return false;
        }
        // Creating a file is the direct test of whether frames can be written here; the probe is
        // discarded at once.
        std::string probePath;
        std::FILE* probe = CreateTempFileBeside(FramePath(1), &probePath, error);
        if (probe == nullptr) {
            RemoveCreated();
            return false;
        }
        AbandonTempFile(probe, probePath);
        return true;
    }
    // Pads to at least four digits and grows beyond them: tick 7 gives frame-0007.png, tick 12345
    // gives frame-12345.png. The path must not be empty, because back() is read.
    std::string FramePath(int tick) const {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", tick);
        return path + (path.back() == '/' ? "" : "/") + name;
    }
    // Removes the folders this run made; rmdir leaves any that hold files.
    void RemoveCreated() {
        // Deepest first, because rmdir refuses a directory that still contains another one.
        for (size_t i = created.size(); i > 0; --i)
            rmdir(created[i - 1].c_str());
        created.clear();
    }
};

// A 32-bit float in the shortest text that reads back as the same value; JSON has no NaN or
// infinity, so those are written as null.
void AppendFloat(std::string* out, float value) {
    if (!std::isfinite(value)) {
        *out += "null";
        return;
    }
    char buffer[32];
    // to_chars writes the same decimal point in every locale and adds no terminating NUL, hence
    // the append up to result.ptr. The longest floats need about 15 characters, well within the
    // buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out->append(buffer, result.ptr);
}

// Reads the saver's global state as it stands at the call, so it has to run between one tick and
// the next to describe the tick it is given.
std::string ModelDumpLine(int tick) {
    std::string line = "{\"tick\":" + std::to_string(tick);
    const int count = MoleculeModel.AtomCount;
    line += ",\"AtomCount\":" + std::to_string(count);
    line += ",\"ViewScale\":";
    AppendFloat(&line, ViewScale);
    line += ",\"SphereDivisor\":";
    AppendFloat(&line, SaverSettings.SphereDivisor);
    line += ",\"DisplayMode\":" + std::to_string(SaverSettings.DisplayMode);
    line += ",\"BondWidth\":" + std::to_string(SaverSettings.BondWidth);
    line += ",\"PaletteMode\":" + std::to_string(PaletteMode);
    line += ",\"atoms\":[";
    // AtomCount is written above as it is, but the loop is held to 0 to MaxAtoms entries: a count
    // of -3 lists no atoms, and one above MaxAtoms lists the first MaxAtoms.
    const int shown = count < 0 ? 0 : (count > MaxAtoms ? MaxAtoms : count);
    for (int i = 0; i < shown; ++i) {
        const AtomRecord& a = MoleculeModel.ViewAtoms[i];
        if (i > 0)
            line += ',';
        line += "{\"number\":" + std::to_string(a.number);
        line += ",\"element\":" + std::to_string(a.element);
        line += ",\"x\":";
        AppendFloat(&line, a.x);
        line += ",\"y\":";
        AppendFloat(&line, a.y);
        line += ",\"z\":";
        AppendFloat(&line, a.z);
        line += '}';
    }
    line += "]}\n";
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const int parsed = ParseArguments(argc, argv, &options);
    if (parsed >= 0)
        return parsed;

    std::string error;
    OutputDirectory out;
    PendingFile trace, dump;
    // The first failure skips the rest and leaves its message in error. The frame directory comes
    // first, so that a trace or dump file may lie inside a directory that this run creates.
    const bool opened = (options.outDir.empty() || out.Prepare(options.outDir, &error)) &&
                        (options.tracePath.empty() || trace.Open(options.tracePath, &error)) &&
                        (options.dumpPath.empty() || dump.Open(options.dumpPath, &error));
    if (!opened) {
        // The temporary files go before the directories, since rmdir would leave a directory that
        // still holds one. Abandon does nothing for a file that was not opened.
        trace.Abandon();
        dump.Abandon();
        out.RemoveCreated();
        std::fprintf(stderr, "quillorban-render: %s\n", error.c_str());
        return kExitUsage;
    }

    if (!options.windowsDir.empty())
        SetWindowsDirectory(options.windowsDir);

    HeadlessSessionOptions session;
    session.procedure = &SCREENSAVERPROC;
    session.width = options.width;
    session.height = options.height;
    session.depth = options.depth;
    // With --clock the run starts at the same virtual time on each call, which makes its rotation
    // repeatable; without it the real time is used.
    session.startSeconds =
        options.haveClock ? options.clock : static_cast<int64_t>(std::time(nullptr));
    // The cast cannot lose anything, because ParseArguments has limited frames to kMaxFrames.
    session.ticks = static_cast<int>(options.frames);
    // Null when no trace was asked for. The FILE still belongs to trace, which commits or abandons
    // it after the session.
    session.trace = trace.file;
    // Runs inside RunHeadlessSession and captures by reference, so error, out and dump must
    // outlive the session. Returning false stops the run, with the reason left in error.
    session.afterTick = [&](HWND window, int tick) {
        if (!options.outDir.empty() && !WriteWindowPng(window, out.FramePath(tick), &error))
            return false;
        if (dump.file != nullptr) {
            const std::string line = ModelDumpLine(tick);
            // Output is buffered, so a full disk may not show here but when the file is finished;
            // the result of Commit is checked for that reason as well.
            if (std::fwrite(line.data(), 1, line.size(), dump.file) != line.size()) {
                error = "cannot write " + dump.path + ": " + std::strerror(errno);
                return false;
            }
        }
        return true;
    };

    HeadlessSessionResult result;
    try {
        result = RunHeadlessSession(session);
    } catch (const std::exception& e) {  // e.g. no memory for a very large window
        trace.Abandon();
        dump.Abandon();
        out.RemoveCreated();  // only what is still empty goes
        std::fprintf(stderr, "quillorban-render: the run failed: %s\n", e.what());
        return kExitRunFailed;
    }
    // The callback has already put the reason in error. Both text outputs are dropped, so no
    // partial file appears under a target name.
    if (result.stoppedByCallback) {
        trace.Abandon();
        dump.Abandon();
        std::fprintf(stderr, "quillorban-render: %s\n", error.c_str());
        return kExitUsage;
    }
    // Comes before the checks on the run itself, so a run that ended early still leaves its trace
    // and dump to look at. If the trace fails, the dump is not committed and has to be abandoned.
    if (!trace.Commit(&error) || !dump.Commit(&error)) {
        dump.Abandon();
        std::fprintf(stderr, "quillorban-render: %s\n", error.c_str());
        return kExitUsage;
    }
    if (!result.created) {
        std::fprintf(stderr, "quillorban-render: the saver window could not be created\n");
        return kExitRunFailed;
    }
    // With --frames 10 and a window closed after 3 ticks this reports 3 of 10 and exits with 1.
    // With --frames 0 it cannot be true.
    if (result.ticksRun < options.frames) {
        std::fprintf(stderr, "quillorban-render: the saver ran %d of %lld ticks (%s)\n",
                     result.ticksRun, options.frames,
                     result.endedByWindow ? "its window was closed" : "it started no timer");
        return kExitRunFailed;
    }
    return 0;
}
