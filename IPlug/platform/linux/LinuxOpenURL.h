#pragma once
// Starts the desktop's URL opener (xdg-open) for one URL and returns at
// once. The URL is the opener's single argument; no shell is involved, and
// the opener is not our child, so nothing is left to reap.

// False when the URL is empty or starts with '-' (it would read as an
// option), when no opener is found on PATH, or when it cannot be started.
bool LaunchURLOpener(const char* url);
