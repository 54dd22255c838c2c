// graphics/opaque_draws.h: opaque draws held back and drawn nearest first. A draw of a frozen
// vertex buffer whose pixels replace what lies behind them (depth tested and written, nothing
// blended, every colour written, no stencil) under a game program that places vertices by the
// matrices gives the same picture whatever the order among such draws, but the depth test can
// only spare the shading of a hidden pixel when the nearer draw came first. So a run of them is
// held, each with the state it was made in, and drawn nearest first (the draws of one instance
// together, in their order) as soon as anything else is to touch the target: another draw, a
// clear, a read, a change of target, viewport, texture, buffer or program, the frame's end.
#pragma once

struct VertexBufferEntry;

// Holds a frozen entry's draw (its batch already drawn) when it may wait; false when it is to be
// drawn now (the run held so far drawn first).
bool OpaqueDraws_Hold(const VertexBufferEntry* e, int kind, void* texture);
// Draws what is held, nearest first, and puts the state back as it was.
void OpaqueDraws_Flush();
// Drops what is held without drawing it (the device going away).
void OpaqueDraws_Drop();
// Holding on (the default) or off, for comparisons; turning it off draws what is held.
void OpaqueDraws_SetOn(bool on);
// Tags the draws by who makes them (the room drawing's instance), so an instance's draws stay
// together and in their order, and who made a draw is who makes it again when it is drawn.
void OpaqueDraws_SetTagHooks(void* (*current)(), void (*set)(void* tag));
