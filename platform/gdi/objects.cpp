// Objects of the drawing service: the handle table, stock objects, device contexts, pens,
// brushes, bitmaps, palettes, window surfaces, the display and the object counts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/trace.h"

namespace qb::gdi {

namespace {

// A window's pixels, held apart from the handle table: a window DC stores only the id and looks
// the surface up at each resolve. Surface has no destructor, so dropping an entry without
// FreeSurface would lose its buffer.
struct WindowSurface {
    SurfaceId id = 0;
    Surface surface;
};

// GetStockObject accepts indices 0 to 15. An index below this limit that has no stock object keeps
// the value 0 in State::stock.
constexpr int kStockSlots = 16;
// Slots of the lookup cache: a frame works with a few dozen live objects at a time.
constexpr uint32_t kCacheSlots = 64;

// Drawing handles lie below this value (the dialog service numbers its windows from it).
constexpr uint32_t kHandleLimit = 0x40000000u;

struct State {
    std::vector<Object> objects;  // sorted by handle
    // The index in objects where each handle was last found, in slot handle % kCacheSlots.
    // An entry is only a hint, checked against the object's handle before use, so creating
    // and erasing objects (which moves them) needs no invalidation.
    uint32_t cache[kCacheSlots] = {};
    // The value the next call of TakeHandleValue tries. It starts at 1 because 0 is the null
    // handle, which FindObject rejects at once.
    uint32_t nextHandle = 1;
    uint32_t firstDynamicHandle = 0;   // the first value after the stock objects
    // Until this is set, values only grow, so TakeHandleValue can hand them out without looking
    // for a clash.
    bool wrapped = false;              // nextHandle has run through the whole range once
    std::vector<uint32_t> reserved;    // values handed out for windows, not to be reused
    uint32_t stock[kStockSlots] = {};  // GetStockObject index -> handle
    uint32_t stockBitmap = 0;          // the initial bitmap of every memory DC
    // Surfaces are stored by value, so adding or erasing a window can move them. Forget must go
    // with each such change, as g_resolved holds pointers into this vector.
    std::vector<WindowSurface> windows;
    // Starts at 1, since CreateWindowSurface returns 0 for failure.
    SurfaceId nextSurface = 1;
    void (*windowChanged)(SurfaceId) = nullptr;
    // RealizeIntoSystemPalette compares this with a palette's displayGeneration: after a bump,
    // slots assigned earlier count as stale.
    uint32_t generation = 1;
};

State& MakeState();

// Never destroyed, so that objects a test or a crash leaves behind stay reachable.
State& St() {
    // MakeState runs inside this initialiser, on the first call. Code reached from it must use the
    // State it is passed: going through St() or FindObject there would re-enter the unfinished
    // initialisation.
    static State* state = &MakeState();
    return *state;
}

// Forgets the DCs ResolveTarget remembers: called by everything that moves objects or changes
// what a DC draws on.
void Forget() {
    // Clearing dc is enough to empty an entry, because ResolveTarget tests it before it uses the
    // target pointers, which may dangle by then.
    g_resolved[0].dc = 0;
    g_resolved[1].dc = 0;
}

std::vector<Object>::iterator Locate(State& s, uint32_t handle);

// The next handle value. Values grow from 1; a saver that runs for days makes billions of
// objects, so once the range is used up the values start again after the stock objects,
// skipping every value still alive or reserved for a window. A value thus comes back only
// after about a billion others, long after any caller could still hold it.
uint32_t TakeHandleValue(State& s) {
    for (;;) {
        const uint32_t value = s.nextHandle++;
        // With nextHandle at 0x3FFFFFFF, that value is taken, nextHandle becomes 0x40000000 and is
        // set back to firstDynamicHandle. Because wrapped is set before the test below, this last
        // value already gets the full check.
        if (s.nextHandle >= kHandleLimit) {
            s.nextHandle = s.firstDynamicHandle != 0 ? s.firstDynamicHandle : 1;
            s.wrapped = true;
        }
        if (!s.wrapped)
            return value;
        // Locate gives the first object not below value, so the handle must be compared to tell a
        // live object from the gap where one would go.
        auto it = Locate(s, value);
        const bool alive = it != s.objects.end() && it->handle == value;
        const bool reserved =
            std::find(s.reserved.begin(), s.reserved.end(), value) != s.reserved.end();
        if (!alive && !reserved)
            return value;
    }
}

// The reference returned points into the objects vector and holds only until the next object is
// created or erased. Callers finish filling the object, or copy its handle, before they create
// another.
Object& NewObject(State& s, Kind kind) {
    Forget();
    Object o;
    o.handle = TakeHandleValue(s);
    o.kind = kind;
    // The usual case: a growing handle goes at the end, which keeps the table sorted without
    // moving anything but on reallocation.
    if (s.objects.empty() || s.objects.back().handle < o.handle) {
        s.objects.push_back(std::move(o));
        return s.objects.back();
    }
    // After the values have wrapped, a new handle may be smaller than live ones.
    return *s.objects.insert(Locate(s, o.handle), std::move(o));
}

// An index of -1 makes a stock object that GetStockObject cannot return; the shared initial bitmap
// is made this way. The stock flag keeps DeleteObject from removing the object and
// GetGdiObjectCounts from counting it.
Object& NewStock(State& s, Kind kind, int index) {
    Object& o = NewObject(s, kind);
    o.stock = true;
    if (index >= 0)
        s.stock[index] = o.handle;
    return o;
}

State& MakeState() {
    State& s = *new State;
    s.objects.reserve(256);
    NewStock(s, Kind::Brush, WHITE_BRUSH).colour = RGB(255, 255, 255);
    NewStock(s, Kind::Brush, BLACK_BRUSH).colour = RGB(0, 0, 0);
    NewStock(s, Kind::Brush, NULL_BRUSH).null = true;
    NewStock(s, Kind::Pen, WHITE_PEN).colour = RGB(255, 255, 255);
    NewStock(s, Kind::Pen, BLACK_PEN).colour = RGB(0, 0, 0);
    NewStock(s, Kind::Pen, NULL_PEN).null = true;
    NewStock(s, Kind::Font, SYSTEM_FONT);
    // The default palette holds the static colours; PALETTEINDEX through it gives black.
    Object& palette = NewStock(s, Kind::Palette, DEFAULT_PALETTE);
    // The stock palette has real entries, so GetNearestPaletteIndex can search it like any other,
    // although DcPalette reports it as null.
    palette.palette = std::make_unique<PaletteObject>();
    palette.palette->count = 20;
    COLORREF colours[20];
    StaticColours(colours);
    for (int i = 0; i < 20; ++i) {
        palette.palette->entries[i] = {static_cast<uint8_t>(GetRValue(colours[i])),
                                       static_cast<uint8_t>(GetGValue(colours[i])),
                                       static_cast<uint8_t>(GetBValue(colours[i])), 0};
    }
    Object& bitmap = NewStock(s, Kind::Bitmap, -1);
    AllocateSurface(&bitmap.surface, 1, 1, DisplayFormat());
    s.stockBitmap = bitmap.handle;
    // Nine stock objects take the values 1 to 9, so this becomes 10. Wrapping restarts here, which
    // keeps stock handles out of reuse.
    s.firstDynamicHandle = s.nextHandle;
    return s;
}

// Binary search for the first object whose handle is not below the given one. The result may be
// the end or a larger handle, so lookups compare it, while NewObject uses it as the insertion
// point.
std::vector<Object>::iterator Locate(State& s, uint32_t handle) {
    return std::lower_bound(s.objects.begin(), s.objects.end(), handle,
                            [](const Object& o, uint32_t h) { return o.handle < h; });
}

// Removes only the table entry. A bitmap's pixels must have gone back through FreeSurface first,
// while a palette is freed with its object by the unique_ptr. Later objects shift down, so
// pointers from FindObject end here.
void EraseObject(State& s, uint32_t handle) {
    Forget();
    auto it = Locate(s, handle);
    if (it != s.objects.end() && it->handle == handle)
        s.objects.erase(it);
}

WindowSurface* FindWindow(State& s, SurfaceId id) {
    for (WindowSurface& w : s.windows) {
        if (w.id == id)
            return &w;
    }
    return nullptr;
}

// Undoes one selection. A handle of 0 or one no longer in the table is skipped, which lets EndDc
// pass the empty bitmap slot of a window DC. Clearing selectedInto frees the bitmap for another
// DC.
void Deselect(uint32_t handle) {
    if (Object* o = FindObject(handle)) {
        o->selections = std::max(0, o->selections - 1);
        if (o->kind == Kind::Bitmap)
            o->selectedInto = 0;
    }
}

// Moves a DC's selection of one kind from *slot to handle, keeping the selection counts.
uint32_t Swap(uint32_t* slot, Object* incoming) {
    Forget();
    const uint32_t previous = *slot;
    // Selecting the same object again must leave its count alone, and must not go through
    // Deselect, which would clear a bitmap's selectedInto.
    if (previous == incoming->handle)
        return previous;
    // Deselect changes fields but moves no object, so both incoming and slot, which point into the
    // table, are still good below.
    Deselect(previous);
    incoming->selections++;
    *slot = incoming->handle;
    return previous;
}

// A new DC with the default selections.
HDC NewDc(bool window, SurfaceId surface) {
    State& s = St();
    Object& o = NewObject(s, Kind::Dc);
    o.dc.window = window;
    o.dc.windowSurface = surface;
    const uint32_t handle = o.handle;
    DcState dc = o.dc;
    const uint32_t pen = s.stock[BLACK_PEN], brush = s.stock[WHITE_BRUSH];
    const uint32_t font = s.stock[SYSTEM_FONT], palette = s.stock[DEFAULT_PALETTE];
    // These counts match the Deselect calls in EndDc. A DC starts with every slot it uses filled,
    // so a successful selection has a nonzero previous handle and 0 can mean failure.
    for (uint32_t h : {pen, brush, font, palette})
        FindObject(h)->selections++;
    dc.pen = pen;
    dc.brush = brush;
    dc.font = font;
    dc.palette = palette;
    if (!window) {
        // All memory DCs share this 1 x 1 bitmap at first, and its count rises with each. A window
        // DC leaves bitmap at 0, since DcSurface finds its surface by id instead.
        dc.bitmap = s.stockBitmap;
        FindObject(s.stockBitmap)->selections++;
    }
    FindObject(handle)->dc = dc;
    return HDC(handle);
}

// Drops every selection of a DC and removes it.
void EndDc(uint32_t handle) {
    Object* o = FindObject(handle, Kind::Dc);
    if (!o)
        return;
    // A copy, so the handles can be read without depending on the table entry. Deselecting here is
    // what lets a pen or bitmap still selected in a dying DC be deleted afterwards.
    const DcState dc = o->dc;
    for (uint32_t h : {dc.pen, dc.brush, dc.font, dc.palette, dc.bitmap})
        Deselect(h);
    EraseObject(St(), handle);
}

// 8 bits: gives each entry of palette a slot of the system palette. Slots held by other live
// realised palettes are kept; an entry equal to a held slot's colour shares it.
UINT RealizeIntoSystemPalette(PaletteObject* palette) {
    State& s = St();
    // Slots assigned for the current display stay as they are, and 0 reports that nothing new was
    // taken.
    if (palette->realised && palette->displayGeneration == s.generation)
        return 0;
    SystemPalette& system = TheSystemPalette();
    // Rebuilt on each call from the palettes still in the table, so deleting a palette releases
    // its slots with no extra bookkeeping. The palette being realised is left out, so its own old
    // slots count as free.
    bool held[256] = {};
    for (const Object& o : s.objects) {
        const PaletteObject* p = o.palette.get();
        if (o.kind != Kind::Palette || !p || p == palette || !p->realised ||
            p->displayGeneration != s.generation)
            continue;
        for (int i = 0; i < p->count; ++i)
            held[p->slot[i]] = true;
    }
    UINT taken = 0;
    for (int i = 0; i < palette->count; ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        const COLORREF c = RGB(e.peRed, e.peGreen, e.peBlue);
        int slot = -1;
        // Sharing comes before taking. If two entries are the same red and no slot holds it, the
        // first takes a free slot and marks it held; the second then finds it here, so taken rises
        // by 1, not 2.
        for (int j = 0; j < 256 && slot < 0; ++j) {
            if (!system.reserved[j] && held[j] && system.colour[j] == c)
                slot = j;
        }
        for (int j = 0; j < 256 && slot < 0; ++j) {
            if (!system.reserved[j] && !held[j]) {
                slot = j;
                system.colour[j] = c;
                held[j] = true;
                ++taken;
            }
        }
        if (slot < 0) {
            // No free slot left: the nearest colour the system palette shows.
            bool shown[256];
            for (int j = 0; j < 256; ++j)
                shown[j] = system.reserved[j] || held[j];
            slot = NearestColourIndex(system.colour, 256, c, shown);
        }
        palette->slot[i] = static_cast<uint8_t>(slot);
    }
    palette->realised = true;
    palette->displayGeneration = s.generation;
    return taken;
}

// Passes on the pixel pointer itself, not a copy, so the view lasts only as long as the surface's
// buffer. Callers run ForgetDrawn first, because writes through the view leave no mark in the
// drawn spans.
void FillView(const Surface& surface, SurfaceView* view) {
    view->pixels = surface.pixels;
    view->width = surface.width;
    view->height = surface.height;
    view->stride = surface.stride;
    view->bitsPerPixel = surface.format->bitsPerPixel;
}

}  // namespace

Object* FindObject(uint32_t handle) {
    if (handle == 0)
        return nullptr;
    State& s = St();
    // Handles 64 apart share a slot: 10 and 74 both use slot 10, and the one found last wins. The
    // size check is needed because erasing objects can leave a hint past the end.
    uint32_t& hint = s.cache[handle % kCacheSlots];
    if (hint < s.objects.size() && s.objects[hint].handle == handle)
        return &s.objects[hint];
    auto it = Locate(s, handle);
    if (it == s.objects.end() || it->handle != handle)
        return nullptr;
    hint = static_cast<uint32_t>(it - s.objects.begin());
    return &*it;
}

Object* FindObject(uint32_t handle, Kind kind) {
    Object* o = FindObject(handle);
    return o && o->kind == kind ? o : nullptr;
}

DcState* FindDc(HDC dc) {
    Object* o = FindObject(dc.value, Kind::Dc);
    return o ? &o->dc : nullptr;
}

ResolvedDc g_resolved[2];

Target FindTarget(HDC dc) {
    Target target;
    target.dc = FindDc(dc);
    target.surface = target.dc ? DcSurface(*target.dc) : nullptr;
    // Only a DC with a surface is remembered; the others are looked up each time. The newest goes
    // first: after A, B and C the entries are C and B, so a blit between two DCs keeps both.
    if (target.surface) {
        g_resolved[1] = g_resolved[0];
        g_resolved[0] = ResolvedDc{dc.value, target};
    }
    return target;
}

Surface* DcSurface(const DcState& dc) {
    if (dc.window) {
        WindowSurface* w = FindWindow(St(), dc.windowSurface);
        return w ? &w->surface : nullptr;
    }
    Object* bitmap = FindObject(dc.bitmap, Kind::Bitmap);
    return bitmap ? &bitmap->surface : nullptr;
}

const PaletteObject* DcPalette(const DcState& dc) {
    // Null is the form paletteIndexToRaw takes for the default palette, so the stock object's own
    // entries are not used when drawing.
    if (dc.palette == St().stock[DEFAULT_PALETTE])
        return nullptr;
    Object* o = FindObject(dc.palette, Kind::Palette);
    return o ? o->palette.get() : nullptr;
}

uint32_t ResolveRaw(const DcState& dc, const PixelFormat* format, COLORREF colour) {
    // A top byte of 1 marks a palette index in the low 16 bits: 0x01000005 is entry 5. With any
    // other top byte, the colour is taken as plain RGB and that byte is dropped.
    if ((colour >> 24) == 1)
        return format->paletteIndexToRaw(DcPalette(dc), colour & 0xFFFFu);
    return format->rgbToRaw(colour & 0x00FFFFFFu);
}

void NotifyWindowChanged(const DcState& dc) {
    State& s = St();
    if (dc.window && s.windowChanged)
        s.windowChanged(dc.windowSurface);
}

uint32_t DisplayGeneration() {
    return St().generation;
}

}  // namespace qb::gdi

namespace qb {

using gdi::Kind;
using gdi::Object;
using gdi::St;
using gdi::TraceCall;
using gdi::Tracing;

// ---- Device contexts ----------------------------------------------------------------------

HDC CreateCompatibleDC(HDC dc) {
    if (Tracing())
        TraceCall("CreateCompatibleDC").Handle(dc);
    // A null dc is accepted, but a handle that names no live DC fails. The argument is only
    // checked: the new DC starts on the shared initial bitmap whichever DC is given.
    if (dc && !gdi::FindDc(dc))
        return HDC();
    return gdi::NewDc(false, 0);
}

BOOL DeleteDC(HDC dc) {
    if (Tracing())
        TraceCall("DeleteDC").Handle(dc);
    gdi::DcState* state = gdi::FindDc(dc);
    // Window DCs are refused here and memory DCs in ReleaseWindowDC, so each kind ends only
    // through its own call.
    if (!state || state->window)
        return FALSE;
    gdi::EndDc(dc.value);
    return TRUE;
}

HDC CreateWindowDC(SurfaceId surface) {
    if (!gdi::FindWindow(St(), surface))
        return HDC();
    return gdi::NewDc(true, surface);
}

BOOL ReleaseWindowDC(HDC dc) {
    gdi::DcState* state = gdi::FindDc(dc);
    if (!state || !state->window)
        return FALSE;
    gdi::EndDc(dc.value);
    return TRUE;
}

// ---- Objects ------------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (Tracing())
        TraceCall("CreateCompatibleBitmap").Handle(dc).Number(width).Number(height);
    gdi::DcState* state = gdi::FindDc(dc);
    if (!state || width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return HBITMAP();
    // The bitmap takes the depth of what the DC draws on now, so one made for a DC holding an
    // 8-bit bitmap is 8-bit whatever the display is.
    const gdi::Surface* surface = gdi::DcSurface(*state);
    const gdi::PixelFormat* format = surface ? surface->format : gdi::DisplayFormat();
    gdi::Surface pixels;
    // The pixels are allocated before the object exists, so a failure leaves no handle behind.
    // NewObject may also move the table, after which state and surface must not be used.
    if (!gdi::AllocateSurface(&pixels, width, height, format))
        return HBITMAP();
    Object& o = gdi::NewObject(St(), Kind::Bitmap);
    o.surface = pixels;
    return HBITMAP(o.handle);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (Tracing())
        TraceCall("CreatePen").Number(style).Number(width).Hex(colour);
    Object& o = gdi::NewObject(St(), Kind::Pen);
    o.null = style == PS_NULL;
    // Widths of 0 and below become 1, and anything above kMaxPenWidth becomes that limit.
    o.width = std::clamp(width, 1, kMaxPenWidth);
    o.colour = colour;
    return HPEN(o.handle);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    if (Tracing())
        TraceCall("CreateSolidBrush").Hex(colour);
    Object& o = gdi::NewObject(St(), Kind::Brush);
    o.colour = colour;
    return HBRUSH(o.handle);
}

HGDIOBJ GetStockObject(int object) {
    if (Tracing())
        TraceCall("GetStockObject").Number(object);
    HGDIOBJ h;
    if (object >= 0 && object < gdi::kStockSlots)
        h.value = St().stock[object];
    return h;
}

BOOL DeleteObject(HGDIOBJ object) {
    if (Tracing())
        TraceCall("DeleteObject").Handle(object);
    Object* o = gdi::FindObject(object.value);
    if (!o || o->kind == Kind::Dc)
        return FALSE;
    // Deleting a stock object reports success and does nothing. This test comes before the
    // selection count, which is usually above zero for stock objects in use.
    if (o->stock)
        return TRUE;
    // An object some DC still holds is kept, so a DC's slots do not point at deleted objects. The
    // caller selects something else first, then deletes.
    if (o->selections > 0)
        return FALSE;
    if (o->kind == Kind::Bitmap)
        gdi::FreeSurface(&o->surface);
    gdi::EraseObject(St(), object.value);
    return TRUE;
}

namespace {

// SelectObject for pens, brushes and fonts: the DC's slot of that kind.
uint32_t SelectSimple(HDC dc, uint32_t handle, Kind kind) {
    gdi::DcState* state = gdi::FindDc(dc);
    Object* o = gdi::FindObject(handle, kind);
    if (!state || !o)
        return 0;
    uint32_t* slot = kind == Kind::Pen     ? &state->pen
                     : kind == Kind::Brush ? &state->brush
                                           : &state->font;
    return gdi::Swap(slot, o);
}

uint32_t SelectBitmap(HDC dc, uint32_t handle) {
    gdi::DcState* state = gdi::FindDc(dc);
    Object* o = gdi::FindObject(handle, Kind::Bitmap);
    if (!state || state->window || !o)
        return 0;
    // The stock bitmap is exempt because many memory DCs hold it at once. Selecting it back is how
    // a caller releases its own bitmap for another DC or for DeleteObject.
    if (!o->stock && o->selectedInto != 0 && o->selectedInto != dc.value)
        return 0;  // a bitmap lives in one DC at a time
    const uint32_t previous = gdi::Swap(&state->bitmap, o);
    // Set after Swap, whose Deselect clears this field only on the bitmap that leaves.
    if (!o->stock)
        o->selectedInto = dc.value;
    return previous;
}

uint32_t SelectAny(HDC dc, HGDIOBJ object) {
    Object* o = gdi::FindObject(object.value);
    if (!o)
        return 0;
    switch (o->kind) {
        case Kind::Pen:
        case Kind::Brush:
        case Kind::Font:
            return SelectSimple(dc, object.value, o->kind);
        case Kind::Bitmap:
            return SelectBitmap(dc, object.value);
        default:
            return 0;  // palettes go through SelectPalette; DCs are not selectable
    }
}

void TraceSelect(HDC dc, Handle object) {
    if (Tracing())
        TraceCall("SelectObject").Handle(dc).Handle(object);
}

}  // namespace

HPEN SelectObject(HDC dc, HPEN pen) {
    TraceSelect(dc, pen);
    return HPEN(SelectSimple(dc, pen.value, Kind::Pen));
}
HBRUSH SelectObject(HDC dc, HBRUSH brush) {
    TraceSelect(dc, brush);
    return HBRUSH(SelectSimple(dc, brush.value, Kind::Brush));
}
HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
    TraceSelect(dc, bitmap);
    return HBITMAP(SelectBitmap(dc, bitmap.value));
}
HFONT SelectObject(HDC dc, HFONT font) {
    TraceSelect(dc, font);
    return HFONT(SelectSimple(dc, font.value, Kind::Font));
}
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    TraceSelect(dc, object);
    HGDIOBJ previous;
    previous.value = SelectAny(dc, object);
    return previous;
}

// ---- Display and palettes -----------------------------------------------------------------

int GetDeviceCaps(HDC dc, int index) {
    if (Tracing())
        TraceCall("GetDeviceCaps").Handle(dc).Number(index);
    gdi::DcState* state = gdi::FindDc(dc);
    if (!state)
        return 0;
    const gdi::Surface* surface = gdi::DcSurface(*state);
    // The answers describe the surface the DC draws on, not the display, so a memory DC with an
    // 8-bit bitmap reports a palette even on a 32-bit display.
    const int bits = (surface ? surface->format : gdi::DisplayFormat())->bitsPerPixel;
    const bool palette = bits == 8;
    switch (index) {
        case BITSPIXEL:
            return bits;
        case SIZEPALETTE:
            return palette ? 256 : 0;
        case NUMRESERVED:
            return palette ? gdi::CurrentDisplay().reservedEntries : 0;
        default:
            return 0;
    }
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (Tracing()) {
        if (palette) {
            TraceCall("CreatePalette").Number(palette->palNumEntries);
        } else {
            TraceCall("CreatePalette").Word("null");
        }
    }
    // The limit keeps the copy below inside the fixed entries array, and refusing 0 entries means
    // a nearest-colour search has at least one candidate. The caller must supply palNumEntries
    // entries.
    if (!palette || palette->palNumEntries == 0 || palette->palNumEntries > kMaxPaletteEntries)
        return HPALETTE();
    auto p = std::make_unique<gdi::PaletteObject>();
    p->count = palette->palNumEntries;
    std::memcpy(p->entries, palette->palPalEntry, sizeof(PALETTEENTRY) * p->count);
    Object& o = gdi::NewObject(St(), Kind::Palette);
    o.palette = std::move(p);
    return HPALETTE(o.handle);
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    if (Tracing())
        TraceCall("SelectPalette").Handle(dc).Handle(palette).Number(forceBackground);
    gdi::DcState* state = gdi::FindDc(dc);
    Object* o = gdi::FindObject(palette.value, Kind::Palette);
    if (!state || !o)
        return HPALETTE();
    return HPALETTE(gdi::Swap(&state->palette, o));
}

UINT RealizePalette(HDC dc) {
    if (Tracing())
        TraceCall("RealizePalette").Handle(dc);
    gdi::DcState* state = gdi::FindDc(dc);
    if (!state)
        return 0;
    const gdi::Surface* surface = gdi::DcSurface(*state);
    const gdi::PixelFormat* format = surface ? surface->format : gdi::DisplayFormat();
    Object* o = gdi::FindObject(state->palette, Kind::Palette);
    // Only a created palette on an 8-bit surface takes slots. The default palette is never
    // realised, so it holds none against the others.
    if (!o || o->stock || format->bitsPerPixel != 8)
        return 0;
    return gdi::RealizeIntoSystemPalette(o->palette.get());
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    if (Tracing())
        TraceCall("GetNearestPaletteIndex").Handle(palette).Hex(colour);
    Object* o = gdi::FindObject(palette.value, Kind::Palette);
    if (!o)
        return CLR_INVALID;
    const gdi::PaletteObject& p = *o->palette;
    COLORREF colours[kMaxPaletteEntries];
    for (int i = 0; i < p.count; ++i)
        colours[i] = RGB(p.entries[i].peRed, p.entries[i].peGreen, p.entries[i].peBlue);
    return static_cast<UINT>(
        gdi::NearestColourIndex(colours, p.count, colour & 0x00FFFFFFu, nullptr));
}

COLORREF GetNearestColor(HDC dc, COLORREF colour) {
    if (Tracing())
        TraceCall("GetNearestColor").Handle(dc).Hex(colour);
    gdi::DcState* state = gdi::FindDc(dc);
    if (!state)
        return CLR_INVALID;
    const gdi::Surface* surface = gdi::DcSurface(*state);
    const gdi::PixelFormat* format = surface ? surface->format : gdi::DisplayFormat();
    // Converts the colour to a raw pixel value and back, which gives the colour the surface would
    // really show for it.
    return format->rawToRgb(gdi::ResolveRaw(*state, format, colour));
}

// ---- Platform services --------------------------------------------------------------------

void SetDisplay(const DisplayConfig& config) {
    gdi::State& s = St();
    gdi::ConfigureDisplay(config);
    // Makes the slots of all realised palettes stale at once, so the next RealizePalette assigns
    // them anew.
    s.generation++;
    // The shared initial bitmap follows the display, so new memory DCs make bitmaps of it.
    Object* stock = gdi::FindObject(s.stockBitmap);
    // The stock object keeps its handle and place in the table and only its pixels are replaced,
    // so DCs holding it stay valid. ConfigureDisplay must come first, since DisplayFormat supplies
    // the new depth.
    gdi::FreeSurface(&stock->surface);
    gdi::AllocateSurface(&stock->surface, 1, 1, gdi::DisplayFormat());
}

DisplayConfig GetDisplay() {
    return gdi::CurrentDisplay();
}

// Takes a value from the same sequence as objects, so a window and a drawing object do not share
// one. The list entry matters once the values have wrapped, when TakeHandleValue skips it.
uint32_t ReserveHandleValue() {
    gdi::State& s = St();
    const uint32_t value = gdi::TakeHandleValue(s);
    s.reserved.push_back(value);
    return value;
}

void ReleaseHandleValue(uint32_t value) {
    std::vector<uint32_t>& reserved = St().reserved;
    reserved.erase(std::remove(reserved.begin(), reserved.end(), value), reserved.end());
}

void SetNextHandleValue(uint32_t value) {
    gdi::State& s = St();
    // Values outside the range are ignored. Passing 0x3FFFFFFF makes the next object take the last
    // value and the sequence wrap.
    if (value > s.firstDynamicHandle && value < gdi::kHandleLimit)
        s.nextHandle = value;
}

GdiObjectCounts GetGdiObjectCounts() {
    GdiObjectCounts counts;
    for (const Object& o : St().objects) {
        if (o.stock)
            continue;
        switch (o.kind) {
            case Kind::Pen:
                counts.pens++;
                break;
            case Kind::Brush:
                counts.brushes++;
                break;
            case Kind::Bitmap:
                counts.bitmaps++;
                break;
            case Kind::Dc:
                counts.dcs++;
                break;
            case Kind::Palette:
                counts.palettes++;
                break;
            case Kind::Font:
                break;
        }
    }
    return counts;
}

bool GetSurfaceView(HDC dc, SurfaceView* view) {
    gdi::DcState* state = gdi::FindDc(dc);
    gdi::Surface* surface = state ? gdi::DcSurface(*state) : nullptr;
    if (!surface || !view)
        return false;
    gdi::ForgetDrawn(*surface);  // whoever has the pixels may write them
    gdi::FillView(*surface, view);
    return true;
}

SurfaceId CreateWindowSurface(int width, int height) {
    gdi::State& s = St();
    gdi::WindowSurface w;
    if (!gdi::AllocateSurface(&w.surface, width, height, gdi::DisplayFormat()))
        return 0;
    w.id = s.nextSurface++;
    // Adding to the vector may move the other windows' surfaces, so remembered pointers to them
    // are dropped first.
    gdi::Forget();
    s.windows.push_back(w);
    return w.id;
}

void DestroyWindowSurface(SurfaceId surface) {
    gdi::State& s = St();
    // DCs still open on the window end with it.
    std::vector<uint32_t> open;
    for (const Object& o : s.objects) {
        if (o.kind == Kind::Dc && o.dc.window && o.dc.windowSurface == surface)
            open.push_back(o.handle);
    }
    for (uint32_t h : open)
        gdi::EndDc(h);
    for (auto it = s.windows.begin(); it != s.windows.end(); ++it) {
        if (it->id == surface) {
            // The buffer goes back before the entry is erased, as nothing else would return it.
            // Erasing shifts later windows and invalidates the iterator, so the function returns
            // straight after.
            gdi::FreeSurface(&it->surface);
            gdi::Forget();
            s.windows.erase(it);
            return;
        }
    }
}

bool GetWindowSurfaceView(SurfaceId surface, SurfaceView* view) {
    gdi::WindowSurface* w = gdi::FindWindow(St(), surface);
    if (!w || !view)
        return false;
    gdi::ForgetDrawn(w->surface);  // whoever has the pixels may write them
    gdi::FillView(w->surface, view);
    return true;
}

// A single hook is kept: a new one replaces the old, and null turns notification off, as
// NotifyWindowChanged tests it before calling.
void SetWindowSurfaceChangedHook(void (*hook)(SurfaceId surface)) {
    St().windowChanged = hook;
}

}  // namespace qb
