// Waits on the user-interface thread that keep the program alive: the time passes in a nested
// event loop, so windows keep painting, timers keep ticking and posted messages keep arriving
// while a handler waits. Handlers that wait must expect other handlers to run meanwhile (check
// their state again afterwards). User-interface thread only.
#pragma once

// Returns after `ms` milliseconds (at once for ms <= 0).
void WaitPumping(int ms);
