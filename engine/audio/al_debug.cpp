// audio/al_debug.cpp: the "Audio Debug!" overlay: one line per playing, paused or stopped
// source with its buffer, counts, gain, name and position, and a cell per queued buffer.
#include "audio/al_debug.h"

#include "audio/al_state.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Held by pointer, not copied, so the installed table must stay alive while the overlay can draw.
// Print uses it unchecked and relies on AL_DrawDebugSources having tested it for null.
const AudioDebugDraw* s_draw = nullptr;

// printf-style outlined text.
void Print(uint32_t outline, uint32_t colour, float x, float y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void Print(uint32_t outline, uint32_t colour, float x, float y, const char* format, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, format);
    // Longer text is cut to 255 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    s_draw->printOutlined(outline, colour, x, y, text);
}
}  // namespace

void AL_SetDebugDraw(const AudioDebugDraw* draw) { s_draw = draw; }

const AudioDebugDraw* AL_GetDebugDraw() { return s_draw; }

void AL_DrawDebugSources()
{
    ALCcontext* ctx = AL_CurrentContext();
    if (!ctx || !s_draw)
        return;
    // Held until the last row is drawn, so the source list and queues cannot be changed under the
    // walk by al calls; the drawing callbacks run inside the lock.
    MutexGuard hold(ctx->mutex);
    const float a = float(s_draw->textWidth("MMM", 3));
    const float b = float(s_draw->textWidth("MMMMM", 5));
    const float c = float(s_draw->textWidth("MMMMMMMM", 8));
    const float lh = float(s_draw->lineHeight);
    const uint32_t outline = 0x0FF00000;
    Print(outline, 0xFFFFFFFF, 10, 100, "Audio Debug!");
    Print(outline, 0xFFFFFFFF, 10, 100 + lh, "Active Sources");
    float y = 100 + 2 * lh;
    for (const MixerSource* s = ctx->sourceHead; s; s = s->next) {
        uint32_t colour;
        // In 0xAABBGGRR order these are white, yellow and red.
        switch (s->state) {
        case AL_PLAYING: colour = 0xFFFFFFFF; break;
        case AL_PAUSED: colour = 0xFF00FFFF; break;
        case AL_STOPPED: colour = 0xFF0000FF; break;
        // Continues the source loop, skipping the y step too, so a source in another state leaves
        // no blank row.
        default: continue;
        }
        const MixerBuffer* cur = s->buffer;
        Print(outline, colour, 10, y, "%d", s->id);
        Print(outline, colour, 10 + a, y, "%d", cur ? cur->id : -1);
        Print(outline, colour, 10 + 2 * a, y, "%d", s->processed);
        Print(outline, colour, 10 + 3 * a, y, "%d", s->queued);
        // Gain as 16.16 fixed point: 0.5 prints 32768.
        Print(outline, colour, 10 + 4 * a, y, "%d", int32_t(s->gain * 65536.0f));
        Print(outline, colour, 10 + 4 * a + b, y, "%-10s", cur ? (cur->name ? cur->name : "test") : "none");
        Print(outline, colour, 10 + 4 * a + b + 2 * c, y, "%08x", s->pos);
        float x = 10 + 4 * a + b + 3 * c;
        for (const MixerBuffer* q = s->queueHead; q; q = q->queueNext) {
            s_draw->fillRect(colour, x, y, 100, lh);
            Print(0, 0xFFFF0000, x + 40, y, "%d", q->id);
            // Position marker, scaled to the 100-wide cell: pos 11025 in a buffer of length 44100
            // lands at x + 25. The length test prevents a division by zero.
            if (q == cur && q->length > 0)
                s_draw->fillRect(0xFFFF0000, x + float(s->pos) * 100.0f / float(q->length), y, 1, lh);
            // Cell width plus a gap of 5.
            x += 105;
        }
        y += lh;
    }
}
