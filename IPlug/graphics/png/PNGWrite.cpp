/*
 * Both writers reject null pixels and sizes below 1, describe the picture to libpng in the same
 * way and free its state before returning the result.
 */
#include "graphics/png/PNGWrite.h"

#include <png.h>

#include <cstring>

namespace
{
// The simplified API's description of w by h 8-bit RGBA pixels.
png_image RGBAImage(int w, int h)
{
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  return image;
}
} // namespace

bool WritePNG(const char* path, const uint32_t* pixels, int w, int h)
{
  if (!path || !pixels || w <= 0 || h <= 0) return false;
  png_image image = RGBAImage(w, h);
  // The second 0 is the row stride, which libpng takes as rows packed without gaps.
  const bool ok = png_image_write_to_file(&image, path, 0, pixels, 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::vector<unsigned char> EncodePNG(const uint32_t* pixels, int w, int h)
{
  std::vector<unsigned char> out;
  if (!pixels || w <= 0 || h <= 0) return out;
  png_image image = RGBAImage(w, h);
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes and sets size
  // to the bytes used.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr) || size == 0)
  {
    png_image_free(&image);
    return out;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr))
    out.clear();
  else
    out.resize(size);
  png_image_free(&image);
  return out;
}
