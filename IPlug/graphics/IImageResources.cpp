/*
 * Keeps encoded images in one map for the whole process and turns PNG bytes into pixel records.
 * Storing, removing and finding take the same lock and copy the bytes, so no caller holds a
 * reference into the map. Decoding uses no shared state and works on the bytes it is handed.
 */
#include "graphics/IImageResources.h"

#include <png.h>

#include <bit>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

static_assert(std::endian::native == std::endian::little, "pixels are R, G, B, A bytes read as little-endian words");

namespace
{
struct Registry
{
  std::mutex mutex;
  std::map<int, std::vector<unsigned char>> images;
};

Registry& TheRegistry()
{
  // Built on the first call, so static initialisers elsewhere can register images whatever order
  // they run in.
  static Registry registry;
  return registry;
}
} // namespace

void RegisterImageResource(int id, const unsigned char* data, size_t size)
{
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<unsigned char>& slot = r.images[id];
  // Null or zero-length data still leaves an entry: the id is then found, with no bytes, and
  // DecodePNG rejects it as too short.
  if (data && size)
    slot.assign(data, data + size);
  else
    slot.clear();
}

void UnregisterImageResource(int id)
{
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.images.erase(id);
}

bool FindImageResource(int id, std::vector<unsigned char>* bytes)
{
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.images.find(id);
  if (it == r.images.end()) return false;
  if (bytes) *bytes = it->second;
  return true;
}

bool HasPNGExtension(const char* name)
{
  if (!name) return false;
  const char* dot = std::strrchr(name, '.');
  if (!dot) return false;
  const char* ext = dot + 1;
  if (std::strlen(ext) != 3) return false;
  return std::tolower(static_cast<unsigned char>(ext[0])) == 'p' &&
         std::tolower(static_cast<unsigned char>(ext[1])) == 'n' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'g';
}

IBitmapData* DecodePNG(const unsigned char* data, size_t size)
{
  if (!data || size <= kMissingResourceMaxBytes) return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
  {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  // Multiplied in 64 bits, as 65536 by 65536 would wrap to 0 in 32. The limit is checked before
  // the pixels are allocated; 8192 by 4096 just fits.
  const int64_t pixels = int64_t(image.width) * int64_t(image.height);
  if (image.width == 0 || image.height == 0 || pixels > kMaxImagePixels)
  {
    png_image_free(&image);
    return nullptr;
  }
  auto* bmp = new IBitmapData;
  bmp->w = static_cast<int>(image.width);
  bmp->h = static_cast<int>(image.height);
  bmp->pixels.assign(static_cast<size_t>(pixels), 0u);
  // Truncated or corrupt data fails here; libpng frees its state itself then.
  if (!png_image_finish_read(&image, nullptr, bmp->pixels.data(), 0, nullptr))
  {
    png_image_free(&image);
    delete bmp;
    return nullptr;
  }
  return bmp;
}
