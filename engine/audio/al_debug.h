// audio/al_debug.h: the mixer's "Audio Debug!" overlay, drawn through the debug text and
// rectangle functions that the graphics back end installs.
#pragma once
#include <cstdint>

// The debug drawing the overlay uses (colours 0xAABBGGRR).
struct AudioDebugDraw {
    // Outlined text: drawn in the outline colour around, then in the text colour.
    void (*printOutlined)(uint32_t outline, uint32_t colour, float x, float y, const char* text);
    // An untextured filled rectangle.
    void (*fillRect)(uint32_t colour, float x, float y, float width, float height);
    // Width of a text in the debug font (at most maxChars characters).
    int32_t (*textWidth)(const char* text, int32_t maxChars);
    // Height of one line of the debug font.
    int32_t lineHeight;
};
// Installs the drawing functions (null: the overlay draws nothing).
void AL_SetDebugDraw(const AudioDebugDraw* draw);
// The installed drawing functions, or null.
const AudioDebugDraw* AL_GetDebugDraw();
// Lists the context's sources and their queues on screen.
void AL_DrawDebugSources();
