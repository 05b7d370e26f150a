// SVG pictures drawn through librsvg and cairo, both resolved with dlsym from librsvg's handle.
#include "platform/icons/svg_render_linux.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>

#include "platform/base/loaded_symbol_linux.h"

namespace tessarin::platform::icons {

namespace {

// The few types of librsvg and cairo used here, as the libraries define them; the program builds
// without their headers.
struct RsvgHandle;
struct CairoSurface;
struct Cairo;
struct GErrorShape;
// Passed to the library by address, so the order and types of the fields are part of the call and
// cannot be changed freely.
struct RsvgRectangle {
  double x, y, width, height;
};
// The library fills this through a pointer: em and ex must stay although draw reads only width and
// height, or the library would write past the end.
struct RsvgDimensions {
  int width, height;
  double em, ex;
};
// One 32-bit number per pixel in the machine's byte order, alpha in the top byte; straight relies
// on this to find the channels by shifting.
constexpr int kCairoFormatArgb32 = 0;
constexpr int kCairoStatusSuccess = 0;

// Once loaded is set, every pointer here can be called except the three drawing ones: either
// handle_render_document is there, or it is null and both handle_render_cairo and
// handle_get_dimensions are there.
struct Functions {
  RsvgHandle* (*handle_new_from_file)(const char*, GErrorShape**);
  int (*handle_render_document)(RsvgHandle*, Cairo*, const RsvgRectangle*, GErrorShape**);
  int (*handle_render_cairo)(RsvgHandle*, Cairo*);
  void (*handle_get_dimensions)(RsvgHandle*, RsvgDimensions*);
  void (*object_unref)(void*);
  void (*error_free)(GErrorShape*);
  CairoSurface* (*image_surface_create)(int, int, int);
  int (*surface_status)(CairoSurface*);
  void (*surface_flush)(CairoSurface*);
  void (*surface_destroy)(CairoSurface*);
  unsigned char* (*image_surface_get_data)(CairoSurface*);
  int (*image_surface_get_stride)(CairoSurface*);
  Cairo* (*create)(CairoSurface*);
  void (*destroy)(Cairo*);
  void (*translate)(Cairo*, double, double);
  void (*scale)(Cairo*, double, double);
};

// load runs once and writes resolved before it points loaded at it, so callers that come through
// functions see either a usable table or null. A failed load is not tried again.
std::once_flag loading;
Functions resolved;
const Functions* loaded = nullptr;

// librsvg stays loaded once loaded, like GIO; local, so that none of its symbols (or cairo's)
// are found by chance. rsvg_handle_render_document (2.46) is used where the library has it.
void load() {
  void* handle = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return;
  Functions& f = resolved;
  resolve(handle, "rsvg_handle_render_document", f.handle_render_document);
  // The older pair is looked up only when the newer function is missing.
  const bool drawable = f.handle_render_document != nullptr ||
                        (resolve(handle, "rsvg_handle_render_cairo", f.handle_render_cairo) &&
                         resolve(handle, "rsvg_handle_get_dimensions", f.handle_get_dimensions));
  const bool complete =
      drawable && resolve(handle, "rsvg_handle_new_from_file", f.handle_new_from_file) &&
      resolve(handle, "g_object_unref", f.object_unref) &&
      resolve(handle, "g_error_free", f.error_free) &&
      resolve(handle, "cairo_image_surface_create", f.image_surface_create) &&
      resolve(handle, "cairo_surface_status", f.surface_status) &&
      resolve(handle, "cairo_surface_flush", f.surface_flush) &&
      resolve(handle, "cairo_surface_destroy", f.surface_destroy) &&
      resolve(handle, "cairo_image_surface_get_data", f.image_surface_get_data) &&
      resolve(handle, "cairo_image_surface_get_stride", f.image_surface_get_stride) &&
      resolve(handle, "cairo_create", f.create) && resolve(handle, "cairo_destroy", f.destroy) &&
      resolve(handle, "cairo_translate", f.translate) && resolve(handle, "cairo_scale", f.scale);
  if (complete) loaded = &resolved;
}

const Functions* functions() {
  std::call_once(loading, load);
  return loaded;
}

// Draws the picture into the context: the whole document fitted into size x size.
bool draw(const Functions& f, RsvgHandle* svg, Cairo* cairo, int size) {
  if (f.handle_render_document != nullptr) {
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    GErrorShape* error = nullptr;
    const bool drawn = f.handle_render_document(svg, cairo, &viewport, &error) != 0;
    if (error != nullptr) f.error_free(error);
    return drawn;
  }
  RsvgDimensions dimensions{};
  f.handle_get_dimensions(svg, &dimensions);
  if (dimensions.width <= 0 || dimensions.height <= 0) return false;
  // The longer side fills the square and the other is centred. For size 48 and a 200 x 100
  // picture, scale is 0.24, the drawn height 24 and the offset (0, 12). The move comes before the
  // scaling because cairo measures it in current units: after scaling, 12 would shift by only 2.88
  // pixels.
  const double scale = static_cast<double>(size) / std::max(dimensions.width, dimensions.height);
  f.translate(cairo, (size - dimensions.width * scale) / 2, (size - dimensions.height * scale) / 2);
  f.scale(cairo, scale, scale);
  return f.handle_render_cairo(svg, cairo) != 0;
}

// Cairo's pixels are multiplied by alpha; the picture's are not.
std::uint32_t straight(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  // Also keeps the division below from dividing by zero.
  if (alpha == 0) return 0;
  if (alpha == 255) return pixel;
  auto channel = [&](int shift) {
    const std::uint32_t value = (pixel >> shift) & 0xff;
    // Adding half of alpha rounds to nearest: value 64 at alpha 128 gives (16320 + 64) / 128 =
    // 128. The cap keeps a value larger than its alpha from spilling into the next channel.
    return std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha) << shift;
  };
  return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

bool svg_renderer_available() {
  return functions() != nullptr;
}

std::vector<std::uint32_t> render_svg(const std::string& path, int size) {
  const Functions* f = functions();
  if (f == nullptr || size < 1 || size > 1024) return {};
  GErrorShape* error = nullptr;
  RsvgHandle* svg = f->handle_new_from_file(path.c_str(), &error);
  if (error != nullptr) f->error_free(error);
  if (svg == nullptr) return {};
  std::vector<std::uint32_t> pixels;
  CairoSurface* surface = f->image_surface_create(kCairoFormatArgb32, size, size);
  // On failure cairo returns a surface in an error state, not null, so the status is what tells,
  // and the surface is still destroyed below.
  if (f->surface_status(surface) == kCairoStatusSuccess) {
    Cairo* cairo = f->create(surface);
    const bool drawn = draw(*f, svg, cairo, size);
    f->destroy(cairo);
    // Cairo requires a flush before its pixel memory is read directly.
    f->surface_flush(surface);
    const unsigned char* data = f->image_surface_get_data(surface);
    const int stride = f->image_surface_get_stride(surface);
    if (drawn && data != nullptr) {
      pixels.reserve(static_cast<std::size_t>(size) * size);
      for (int y = 0; y < size; ++y) {
        // The stride counts bytes and may exceed size * 4, so the row's start is found on the byte
        // pointer before the cast.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < size; ++x) pixels.push_back(straight(row[x]));
      }
    }
  }
  f->surface_destroy(surface);
  f->object_unref(svg);
  return pixels;
}

}  // namespace tessarin::platform::icons
