// Whether a text renders to a non-empty image with the engine's fonts.
#pragma once

// True when the text's image has a positive area, or when no image can be made (no font at
// all: the answer is unknown and the text is let through). False for malformed UTF-8 and for an
// empty text.
bool textImageHasArea(const char* text);
