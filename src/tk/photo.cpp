// Photo images through Tk's C interface for their pixels: PNG bytes read by Tk's own reader, and
// pixels with alpha put back, which Tcl's `put` cannot do in Tk 8.6.
#include "tk/photo.h"

#include <tcl.h>
#include <tk.h>

namespace tessarin::tk {

// Tk decodes the bytes into a temporary photo image under a name it picks itself, and the loops
// repack that image's pixels into 0xAARRGGBB. A TclError on the way ends in an empty result rather
// than reaching the caller.
Pixels read_png(Interp& interp, const unsigned char* bytes, std::size_t size) {
  Pixels pixels;
  try {
    // A byte array keeps the PNG data exact; passed as text, bytes that are not valid UTF-8 would
    // become U+FFFD.
    const Obj data = Obj::adopt(Tcl_NewByteArrayObj(bytes, static_cast<int>(size)));
    const std::string image =
        interp.call({"image", "create", "photo", "-format", "png", "-data", data}).str();
    if (Tk_PhotoHandle photo = Tk_FindPhoto(interp.raw(), image.c_str())) {
      Tk_PhotoImageBlock block;
      Tk_PhotoGetImage(photo, &block);
      pixels.width = block.width;
      pixels.height = block.height;
      pixels.argb.resize(static_cast<std::size_t>(block.width) * block.height);
      for (int y = 0; y < block.height; ++y) {
        for (int x = 0; x < block.width; ++x) {
          // Rows and pixels are stepped by the block's own pitch and pixelSize, since Tk sets the
          // layout and may pad.
          const unsigned char* p = block.pixelPtr + y * block.pitch + x * block.pixelSize;
          const auto byte = [p](int i) { return static_cast<std::uint32_t>(p[i]); };
          pixels.argb[static_cast<std::size_t>(y) * block.width + x] =
              byte(block.offset[3]) << 24 | byte(block.offset[0]) << 16 |
              byte(block.offset[1]) << 8 | byte(block.offset[2]);
        }
      }
    }
    // Deleted only after the copy, because block.pixelPtr points into the image's own memory.
    interp.call({"image", "delete", image});
  } catch (const TclError&) {
    pixels = {};
  }
  return pixels;
}

void put_photo(Interp& interp, const std::string& name, const Pixels& pixels) {
  interp.call({"image", "create", "photo", name, "-width", pixels.width, "-height", pixels.height});
  Tk_PhotoHandle photo = Tk_FindPhoto(interp.raw(), name.c_str());
  // With no pixels the image still exists, blank.
  if (photo == nullptr || pixels.argb.empty()) return;
  // Tk's block in bytes R, G, B, A per pixel.
  std::vector<unsigned char> bytes(pixels.argb.size() * 4);
  // For example, 0x80FF0000, half-transparent red, becomes the bytes FF 00 00 80.
  for (std::size_t i = 0; i < pixels.argb.size(); ++i) {
    const std::uint32_t pixel = pixels.argb[i];
    bytes[4 * i] = static_cast<unsigned char>(pixel >> 16);
    bytes[4 * i + 1] = static_cast<unsigned char>(pixel >> 8);
    bytes[4 * i + 2] = static_cast<unsigned char>(pixel);
    bytes[4 * i + 3] = static_cast<unsigned char>(pixel >> 24);
  }
  Tk_PhotoImageBlock block{};
  block.pixelPtr = bytes.data();
  // Tk trusts these sizes, so argb must hold width * height pixels or it reads past the end of
  // bytes.
  block.width = pixels.width;
  block.height = pixels.height;
  block.pitch = pixels.width * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  // COMPOSITE_SET stores the new alpha as given, where overlaying would blend with the pixels
  // already there.
  if (Tk_PhotoPutBlock(interp.raw(), photo, &block, 0, 0, pixels.width, pixels.height,
                       TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
    throw TclError(Tcl_GetStringResult(interp.raw()));
  }
}

}  // namespace tessarin::tk
