// core/cd_audio.cpp: the CD-audio back ends with their fixed answers.
#include "core/cd_audio.h"

// Nothing to set up.
void CD_Init() {}
// A drive is reported present.
bool CD_Present() { return true; }
// No tracks, nothing playing.
int CD_Number() { return 0; }
int CD_Playing() { return 0; }
int CD_Paused() { return 0; }
int CD_Track() { return 0; }
int CD_Length() { return 0; }
int CD_TrackLength(int) { return 0; }
int CD_Position() { return 0; }
int CD_TrackPosition() { return 0; }
// Commands to a drive that does not exist.
void CD_Play(int, int) {}
void CD_Stop() {}
void CD_Pause() {}
void CD_Resume() {}
void CD_SetPosition(int) {}
void CD_SetTrackPosition(int) {}
void CD_OpenDoor() {}
void CD_CloseDoor() {}
