#pragma once
// An editor without a window: draws into its backbuffer on request and
// writes it as PNG. For tests, screenshots and hosts without a display.

#include "graphics/IGraphics.h"

#include <string>
#include <vector>

class IGraphicsOffscreen : public IGraphics
{
public:
  IGraphicsOffscreen(IPlugBase* plug, int width, int height, int frameRate = 0)
    : IGraphics(plug, width, height, frameRate)
  {
  }

  // What the timer of a windowed editor does: redraws the dirty area.
  // Returns the bounds of the area drawn (empty when nothing was).
  IRECT RedrawDirty();
  // Draws everything, dirty or not.
  void RedrawAll();
  bool WritePNG(const char* path) const;

  // Nothing is opened; the URLs are kept for inspection.
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr) override;
  const std::vector<std::string>& OpenedURLs() const { return mURLs; }

private:
  std::vector<std::string> mURLs;
  std::vector<IRECT> mAreas;
};
