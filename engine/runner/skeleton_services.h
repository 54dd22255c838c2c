// runner/skeleton_services.h: what skeleton drawing needs from the running game (the instance
// being drawn, its state, its events, the frame rate and event_data), installed at start-up.
#pragma once

// Installs the skeleton hooks.
void SkeletonServices_Install();
