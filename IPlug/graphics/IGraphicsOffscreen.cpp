/*
 * Redraws into a backbuffer allocated at first need and hands those same pixels to the PNG writer.
 */
#include "graphics/IGraphicsOffscreen.h"

#include "graphics/png/PNGWrite.h"

IRECT IGraphicsOffscreen::RedrawDirty()
{
  if (!GetBits()) PrepDraw();
  if (!GetDirtyAreas(&mAreas)) return IRECT();
  // Runs even when the list is empty, since this pass is what makes dirty controls with nothing on
  // screen clean.
  Draw(mAreas);
  IRECT bounds;
  for (const IRECT& a : mAreas) bounds = bounds.Union(a);
  return bounds;
}

void IGraphicsOffscreen::RedrawAll()
{
  if (!GetBits()) PrepDraw();
  const IRECT full(0, 0, Width(), Height());
  Draw(&full);
}

bool IGraphicsOffscreen::WritePNG(const char* path) const
{
  return ::WritePNG(path, GetBits(), Width(), Height());
}

bool IGraphicsOffscreen::OpenURL(const char* url, const char*, const char*, const char*)
{
  mURLs.emplace_back(url ? url : "");
  return false;
}
