// core/cd_audio.h: the back ends of the CD-audio builtins. No CD device exists behind them: a
// drive is reported present, every query answers 0 and every command does nothing.
#pragma once

void CD_Init();
// Always true.
bool CD_Present();
// The queries: always 0.
int CD_Number();
int CD_Playing();
int CD_Paused();
int CD_Track();
int CD_Length();
int CD_TrackLength(int track);
int CD_Position();
int CD_TrackPosition();
// The commands: nothing happens.
void CD_Play(int firstTrack, int lastTrack);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int position);
void CD_SetTrackPosition(int position);
void CD_OpenDoor();
void CD_CloseDoor();
