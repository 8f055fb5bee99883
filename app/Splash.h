// The splash frame shown while the game starts: "default_pot.png" stretched
// upright over the whole screen.
#pragma once

namespace Vexel
{
namespace App
{

// Starts decoding the splash image on the thread pool, so that it is ready
// by the time the GL context is (no GL needed).
void PrefetchSplash();

// Draws the splash into the back buffer (the caller swaps). Expects the
// fixed GL state of start-up and an identity matrix.
void DrawSplash();

// Frees the splash image once it is shown: nothing draws it again.
void ReleaseSplash();

} // namespace App
} // namespace Vexel
