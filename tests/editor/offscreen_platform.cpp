// Link seam: the plug-in asks the platform for its editor object; here the
// platform is the offscreen editor, which draws into memory and records the
// URLs it is asked to open instead of starting a browser.
#include "graphics/IGraphicsOffscreen.h"

IGraphics* MakePlatformGraphics(IPlugBase* plug, int width, int height, int frameRate)
{
  return new IGraphicsOffscreen(plug, width, height, frameRate);
}
