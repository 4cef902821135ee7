// Pixel buffers of surfaces, with a small pool of freed buffers.
//
// The space-filling and sprite modes create and delete a mask bitmap per atom per frame; the
// pool hands the freed buffers back, so that after the first frame no bitmap allocates.
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace qb::gdi {

namespace {

struct PooledBuffer {
    uint8_t* bytes;
    size_t capacity;
};

constexpr size_t kPoolBuffers = 64;              // buffers kept at most
constexpr size_t kPoolBytes = size_t{96} << 20;  // bytes kept at most

struct Pool {
    std::vector<PooledBuffer> buffers;
    size_t bytes = 0;
    Pool() { buffers.reserve(kPoolBuffers); }
};

// Never destroyed: buffers stay reachable to the end of the process, whatever order the
// other files' statics are torn down in.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

// The smallest pooled buffer that holds size bytes without wasting more than about as much
// again, the most recently freed among equals (still warm in the cache, and a frame that
// repeats the last one's sizes gets the same buffers); the pool index, or -1.
int BestFit(const Pool& pool, size_t size) {
    int best = -1;
    for (size_t i = pool.buffers.size(); i-- > 0;) {
        const size_t capacity = pool.buffers[i].capacity;
        if (capacity < size || capacity > 2 * size + 4096)
            continue;
        if (best < 0 || capacity < pool.buffers[static_cast<size_t>(best)].capacity)
            best = static_cast<int>(i);
    }
    return best;
}

}  // namespace

bool AllocateSurface(Surface* surface, int width, int height, const PixelFormat* format) {
    *surface = Surface();
    surface->format = format;
    if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return false;
    surface->width = width;
    surface->height = height;
    surface->stride = width * format->bytesPerPixel;
    const size_t pixelBytes = static_cast<size_t>(surface->stride) * static_cast<size_t>(height);
    if (pixelBytes == 0)
        return true;
    // The drawn spans follow the pixels in the same buffer, so they come from the pool too.
    const size_t spanAt = (pixelBytes + alignof(RowSpan) - 1) / alignof(RowSpan) * alignof(RowSpan);
    const size_t size = spanAt + sizeof(RowSpan) * static_cast<size_t>(height);
    Pool& pool = ThePool();
    const int fit = BestFit(pool, size);
    if (fit >= 0) {
        const PooledBuffer b = pool.buffers[static_cast<size_t>(fit)];
        pool.buffers.erase(pool.buffers.begin() + fit);
        pool.bytes -= b.capacity;
        surface->pixels = b.bytes;
        surface->capacity = b.capacity;
    } else {
        surface->pixels = static_cast<uint8_t*>(std::malloc(size));
        if (!surface->pixels) {
            *surface = Surface();
            surface->format = format;
            return false;
        }
        surface->capacity = size;
    }
    std::memset(surface->pixels, 0, pixelBytes);
    surface->drawn = reinterpret_cast<RowSpan*>(surface->pixels + spanAt);
    for (int y = 0; y < height; ++y)
        new (&surface->drawn[y]) RowSpan(kEmptySpan);
    surface->background = 0;
    return true;
}

void FreeSurface(Surface* surface) {
    if (surface->pixels) {
        Pool& pool = ThePool();
        const PooledBuffer b{surface->pixels, surface->capacity};
        if (b.capacity > kPoolBytes) {
            std::free(b.bytes);
        } else {
            // Oldest first out, until the newcomer fits.
            while (!pool.buffers.empty() &&
                   (pool.buffers.size() >= kPoolBuffers || pool.bytes + b.capacity > kPoolBytes)) {
                pool.bytes -= pool.buffers.front().capacity;
                std::free(pool.buffers.front().bytes);
                pool.buffers.erase(pool.buffers.begin());
            }
            pool.buffers.push_back(b);
            pool.bytes += b.capacity;
        }
    }
    const PixelFormat* format = surface->format;
    *surface = Surface();
    surface->format = format;
}

}  // namespace qb::gdi
