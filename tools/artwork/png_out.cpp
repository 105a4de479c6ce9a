/*
 * Converts a Cairo image surface to straight-alpha bytes and writes them as an 8-bit PNG through
 * libpng. The whole picture is converted into one tightly packed buffer before the output file is
 * opened, so a surface without usable pixels leaves the path untouched. The layout picks three or
 * four bytes per pixel, and the same count drives both the conversion and the row writes.
 */
#include "png_out.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace artwork
{

namespace
{

// Cairo keeps premultiplied 0xAARRGGBB words in native byte order.
void Unpremultiply(uint32_t px, uint8_t out[4])
{
  const uint32_t a = px >> 24;
  const uint32_t r = (px >> 16) & 0xff;
  const uint32_t g = (px >> 8) & 0xff;
  const uint32_t b = px & 0xff;
  if (a == 0)
  {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives 16384 / 128 = 128. The clamp matters
  // when c exceeds a.
  auto un = [a](uint32_t c) {
    uint32_t v = (c * 255 + a / 2) / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
  };
  out[0] = un(r);
  out[1] = un(g);
  out[2] = un(b);
  out[3] = static_cast<uint8_t>(a);
}

} // namespace

bool WritePng(cairo_surface_t* surface, const std::string& path, PngLayout layout)
{
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || w <= 0 || h <= 0) return false;

  const int channels = layout == PngLayout::Rgba ? 4 : 3;
  std::vector<uint8_t> rows(static_cast<size_t>(w) * channels * h);
  for (int y = 0; y < h; ++y)
  {
    // Stride counts bytes and may include padding, so the row offset is applied before the cast.
    const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint8_t* dst = rows.data() + static_cast<size_t>(y) * w * channels;
    for (int x = 0; x < w; ++x)
    {
      uint8_t px[4];
      Unpremultiply(src[x], px);
      // With three channels the alpha byte is dropped without blending, so fully transparent
      // pixels come out black.
      std::memcpy(dst + x * channels, px, channels);
    }
  }

  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr)
  {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  // libpng errors in the calls below jump back here.
  if (setjmp(png_jmpbuf(png)))
  {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               layout == PngLayout::Rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
  {
    png_write_row(png, rows.data() + static_cast<size_t>(y) * w * channels);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered output, so a late write error still returns false.
  return std::fclose(f) == 0;
}

} // namespace artwork
