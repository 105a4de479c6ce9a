#pragma once
// The module handle of the plug-in library, as the system passed it to
// DllMain. The editor registers its window class and reads the image
// resources through it.

#include <windows.h>

extern HINSTANCE gHInstance;
