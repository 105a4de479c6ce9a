#pragma once
// PNG writing through libpng's simplified API, in a library of its own: the
// editor saves its pictures with it, and tools that only save pictures
// (qvhost's screenshots) use it without linking the framework.

#include <cstdint>
#include <vector>

// The pixels are w * h words, row after row, each word's bytes in memory
// R, G, B, A (8 bits each, straight alpha: IBitmapData's layout).

// Writes the pixels as a PNG file; false on failure.
bool WritePNG(const char* path, const uint32_t* pixels, int w, int h);
// Encodes the pixels as PNG bytes; empty on failure.
std::vector<unsigned char> EncodePNG(const uint32_t* pixels, int w, int h);
