// An item's icon read at the size asked for: the system extracts the image of the icon file
// that best fits that size (scaling only when the file has none of it), and its pixels are
// read back as straight (not alpha-multiplied) 0xAARRGGBB.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/icons/icon_location_windows.h"
#include "platform/icons/item_icon.h"

namespace tessarin::platform {
namespace {

// The largest picture an icon file holds.
constexpr int kLargestIcon = 256;

// The rows of a bitmap, top row first, at 32 bits a pixel (a mask's black 0, white 0xFFFFFF).
std::optional<std::vector<std::uint32_t>> pixels_of(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return std::nullopt;
  const int rows =
      GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != height) return std::nullopt;
  return pixels;
}

// The pixels of an icon of size x size. A colour image with an alpha channel keeps it; one
// without takes its transparency from the mask; a black-and-white icon (its mask twice as high:
// the transparent part above, the white part below) becomes black and white.
std::vector<std::uint32_t> icon_pixels(HICON icon, int size) {
  ICONINFO parts{};
  if (!GetIconInfo(icon, &parts)) return {};
  std::vector<std::uint32_t> result;
  BITMAP mask_shape{};
  const bool colour = parts.hbmColor != nullptr;
  if (GetObjectW(parts.hbmMask, sizeof mask_shape, &mask_shape) == sizeof mask_shape &&
      mask_shape.bmWidth == size && mask_shape.bmHeight == (colour ? size : 2 * size)) {
    const std::optional<std::vector<std::uint32_t>> mask =
        pixels_of(parts.hbmMask, size, mask_shape.bmHeight);
    const std::size_t count = static_cast<std::size_t>(size) * size;
    std::optional<std::vector<std::uint32_t>> image;
    if (colour) {
      BITMAP colour_shape{};
      if (GetObjectW(parts.hbmColor, sizeof colour_shape, &colour_shape) == sizeof colour_shape &&
          colour_shape.bmWidth == size && colour_shape.bmHeight == size) {
        image = pixels_of(parts.hbmColor, size, size);
      }
    } else if (mask) {
      image.emplace(mask->begin() + static_cast<std::ptrdiff_t>(count), mask->end());
    }
    if (mask && image) {
      bool has_alpha = false;
      for (const std::uint32_t pixel : *image) has_alpha = has_alpha || (pixel >> 24) != 0;
      if (!has_alpha) {
        for (std::size_t i = 0; i < count; ++i) {
          const bool transparent = ((*mask)[i] & 0xFFFFFFu) != 0;
          (*image)[i] = transparent ? 0 : (0xFF000000u | ((*image)[i] & 0xFFFFFFu));
        }
      }
      result = std::move(*image);
    }
  }
  if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
  if (parts.hbmMask != nullptr) DeleteObject(parts.hbmMask);
  return result;
}

IconPicture read(const IconSource& source, int size) {
  if (size <= 0 || size > kLargestIcon || source.key.empty()) return {};
  std::wstring key;
  if (!to_wide(source.key, key)) return {};
  const std::optional<IconLocation> location = parse_icon_location(key);
  if (!location) return {};
  const std::lock_guard lock(icon_extraction_lock());
  HICON icon = nullptr;
  UINT id = 0;
  // The system picks the file's image nearest the size and makes it exactly size x size.
  UINT count = 0;
  // Under Wine an icon counted but not given comes of a cursor or icon made at the same moment
  // on a thread outside the lock (the window's): asked again, it is given.
  for (int attempt = 0; attempt < 3 && icon == nullptr; ++attempt) {
    count = PrivateExtractIconsW(location->path.c_str(), location->index, size, size, &icon, &id, 1,
                                 LR_DEFAULTCOLOR);
    if (count == 0 || count == 0xFFFFFFFF) return {};
  }
  if (icon == nullptr) return {};
  IconPicture picture;
  picture.argb = icon_pixels(icon, size);
  DestroyIcon(icon);
  if (!picture.argb.empty()) picture.size = size;
  return picture;
}

}  // namespace

IconPicture read_item_icon(const IconSource& source, int size) {
  try {
    return read(source, size);
  } catch (...) {
    // Only a failed allocation can throw here: the item keeps its type's look.
    return {};
  }
}

}  // namespace tessarin::platform
