#pragma once
// Where the editor's images come from and how they are decoded.
//
// The registry holds encoded images by id for builds that carry them inside
// the module (the Linux plug-in embeds its PNG files; tests register their
// own). IGraphics::OSLoadBitmap reads it unless a platform editor reads its
// own resources (Windows: resources of type "PNG").

#include "graphics/IGraphicsStructs.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes are copied; a later registration of the same id replaces them.
// Images already decoded stay in the cache and are not affected.
void RegisterImageResource(int id, const unsigned char* data, size_t size);
void UnregisterImageResource(int id);
// A copy of the registered bytes; false when the id is not registered.
bool FindImageResource(int id, std::vector<unsigned char>* bytes);

// "png" after the name's last full stop, in any letter case.
bool HasPNGExtension(const char* name);

// A resource of this many bytes or fewer counts as missing.
constexpr size_t kMissingResourceMaxBytes = 7;

// Decodes a PNG held in memory into 8-bit RGBA. Null for anything that is
// not a decodable PNG, and for images beyond kMaxImagePixels.
IBitmapData* DecodePNG(const unsigned char* data, size_t size);
constexpr int64_t kMaxImagePixels = int64_t(1) << 25;
