// PNG frames through libpng's simplified interface (no setjmp in our code), written by way of
// a temporary file and a rename.
#include "platform/headless/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qb {

namespace {

void SetError(std::string* error, const std::string& text) {
    if (error != nullptr)
        *error = text;
}

// Reads errno at the time of the call, so it must run before any cleanup that could change it.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::FILE* CreateTempFileBeside(const std::string& path, std::string* tempPath,
                                std::string* error) {
    // For "out/a.png" the pattern is "out/.a.png.XXXXXX"; without a slash the file goes in the
    // current directory. Staying in the target's directory lets the later rename work, since
    // rename cannot cross file systems.
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = dir + "." + name + ".XXXXXX";
    // mkstemp makes the name unpredictable and refuses an existing file, so nothing already
    // in the directory (a link placed there, say) is ever written through.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create a file beside", path));
        return nullptr;
    }
    // The umask can only be read by setting it, so it is put back at once. mkstemp creates the
    // file as 0600; a umask of 022 turns that into 0644.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        // The message is built before close and unlink, which may overwrite errno.
        SetError(error, ErrnoText("cannot open", pattern));
        close(fd);
        unlink(pattern.c_str());
        return nullptr;
    }
    *tempPath = pattern;
    return file;
}

// Takes over file: it is closed on every path, so the caller must not touch it afterwards,
// whatever the result.
bool CommitTempFile(std::FILE* file, const std::string& tempPath, const std::string& path,
                    std::string* error) {
    // ferror also catches a write that failed earlier, which a successful flush would not reveal.
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    if (!ok)
        SetError(error, ErrnoText("cannot write", path));
    // fclose runs even after a failed flush, so the stream is not leaked; testing ok second keeps
    // the first error message. Closing can itself report a late write error.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        SetError(error, ErrnoText("cannot write", path));
    }
    // rename replaces the target in one step, so a reader sees either the old file or the complete
    // new one.
    if (ok && std::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        SetError(error, ErrnoText("cannot replace", path));
    }
    if (!ok)
        unlink(tempPath.c_str());
    return ok;
}

void AbandonTempFile(std::FILE* file, const std::string& tempPath) {
    if (file != nullptr)
        std::fclose(file);
    if (!tempPath.empty())
        unlink(tempPath.c_str());
}

bool WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error) {
    // Checked before the temporary file is created, so there is nothing to clean up on this path.
    if (width < 1 || height < 1 || rgb == nullptr) {
        SetError(error, "cannot write " + path + ": empty picture");
        return false;
    }
    std::string tempPath;
    std::FILE* file = CreateTempFileBeside(path, &tempPath, error);
    if (file == nullptr)
        return false;

    png_image image;
    // libpng expects the structure zeroed, with only the version and the picture's description
    // filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The stride is counted in components, three per pixel: a 640-pixel row is 1920. The 0 asks
    // for no conversion to 8 bits, as the samples already are.
    const int written = png_image_write_to_stdio(&image, file, 0, rgb, width * 3, nullptr);
    if (!written) {
        SetError(error, "cannot write " + path + ": " + image.message);
        png_image_free(&image);
        AbandonTempFile(file, tempPath);
        return false;
    }
    return CommitTempFile(file, tempPath, path, error);
}

bool CaptureWindowRgb(HWND window, RgbImage* image) {
    SurfaceView view;
    // The view is filled by the call in the middle, so the size tests must come after it. On
    // failure the caller's image is left unchanged.
    if (image == nullptr || !GetWindowSurfaceView(GetWindowSurface(window), &view) ||
        view.width < 1 || view.height < 1)
        return false;
    image->width = view.width;
    image->height = view.height;
    // Sizes the buffer at three bytes per pixel before its pointer is handed out; the casts make
    // the product size_t rather than int.
    image->rgb.assign(static_cast<size_t>(view.width) * static_cast<size_t>(view.height) * 3, 0);
    CopySurfaceToRgb(view, image->rgb.data());
    return true;
}

bool WriteWindowPng(HWND window, const std::string& path, std::string* error) {
    RgbImage image;
    // Captured before any file is opened, so a missing window leaves the directory untouched.
    if (!CaptureWindowRgb(window, &image)) {
        SetError(error, "cannot write " + path + ": no window to capture");
        return false;
    }
    return WritePngRgb(path, image.width, image.height, image.rgb.data(), error);
}

bool ReadPngRgb(const std::string& path, RgbImage* image, std::string* error) {
    if (image == nullptr)
        return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        SetError(error, "cannot read " + path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    // Set between the two read steps: the first reports the file's own format, and this asks the
    // second to convert to RGB. PNG_IMAGE_SIZE below depends on it too.
    png.format = PNG_FORMAT_RGB;
    // Refuse pictures whose buffer could not be addressed rather than overflow the size.
    constexpr png_uint_32 kMaxSide = 1u << 15;
    // At the limit, 32768 x 32768 x 3 is 3,221,225,472 bytes, which still fits in 32 unsigned
    // bits.
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        SetError(error, "cannot read " + path + ": unsupported picture size");
        png_image_free(&png);
        return false;
    }
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // A stride of 0 means tightly packed rows, the layout RgbImage holds.
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        SetError(error, "cannot read " + path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    // The caller's image changes only now that decoding has succeeded; the side limit above keeps
    // both casts in range.
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb = std::move(rgb);
    return true;
}

}  // namespace qb
