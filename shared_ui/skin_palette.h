// The colours of the standard widgets inside the skinned windows (drop-down lists, edits, list
// headers, scroll bars, progress bars, check boxes, spin arrows, tool-tips, and the message boxes
// and file dialogs the programs open): the dark tones of the skin, so that nothing light and grey
// is left between the skin's pictures. Set once for the whole program by its main window.
// User-interface thread only.
#pragma once

void ApplySkinPalette();
