// runner/runner_boxes.h: the runner's own boxes, About (Ctrl+Shift+F1) and Debug
// (Ctrl+Shift+F12), drawn in the game's window over its frames instead of desktop message boxes
// (a modal desktop box froze the game, kept a terminate signal waiting and outlived a kill in
// its helper process). Neither holds the game: the game runs, or stays paused, under the box;
// the window's close button and the process's signals end it as ever. The Debug box's buttons
// run, pause, single-step or stop the game (Platform_DebugWindowAction) and the box stays open
// until Stop or Close; the About box shows the game's name, version and notice until OK. While a
// box is open the pointer is its own (shown, never moved by the game, its moves not given to the
// game); a left press and its release over the box are the box's, and so are Return, keypad Enter
// and Escape, which close it (OK, Close), with their repeats and releases; every other event goes
// to the game. A game the Debug box runs again (Run, Single step) gets none of the presses made
// while it was paused.
#pragma once
#include <cstdint>

struct EngineSteps;

enum RunnerBox : int32_t { kRunnerBoxNone = 0, kRunnerBoxAbout, kRunnerBoxDebug };

// Opens the About box, or closes it when it is the box open (nothing without a window).
void RunnerBoxes_ToggleAbout();
// Opens the Debug box over the step machine whose game it drives, or closes it when it is the
// box open (nothing without a window).
void RunnerBoxes_ToggleDebug(EngineSteps& steps);
// Closes the open box (the game's end, a new game).
void RunnerBoxes_Close();
// The box open.
RunnerBox RunnerBoxes_Open();
// Offers an input event (SDL's record) to the open box first; true when it is the box's (a
// pointer move, a left press over the box or the release of such a press, or a key the box
// takes), which then acts on a button released over the button it was pressed on.
bool RunnerBoxes_TakeEvent(const void* event);
// After a tick: draws the open box over the frame the tick drew (kept, to be drawn under the box
// while no frame is), or, when the tick drew none (a paused game), over the frame kept.
void RunnerBoxes_Draw(bool frameDrawn);
// The open box's rectangle (x, y, width, height) and its buttons' rectangles in order, for the
// render size; the number of buttons (0 without a box).
int32_t RunnerBoxes_Layout(float box[4], float buttons[5][4]);
