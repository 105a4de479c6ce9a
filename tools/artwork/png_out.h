// Writes cairo image surfaces as PNG through libpng, so that the colour
// type is ours to choose and the bytes carry no time or software chunk.
#pragma once

#include <cairo.h>

#include <string>

namespace artwork
{

enum class PngLayout
{
  Rgba,
  Rgb
};

// Returns false (and leaves a partial file at worst) when the file cannot
// be written. Alpha is stored straight (not premultiplied).
bool WritePng(cairo_surface_t* surface, const std::string& path, PngLayout layout);

} // namespace artwork
