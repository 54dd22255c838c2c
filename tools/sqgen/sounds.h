// sqgen/sounds.h: the game's synthesised sound effects (16-bit mono WAV) and music loops (Ogg
// Vorbis), each a file named as the content description refers to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sqgen {

struct SoundFile {
    std::string file;  // e.g. "snd_jump.wav"
    std::vector<uint8_t> data;
};

// The sound effects as WAV images.
std::vector<SoundFile> Sounds_MakeEffects();
// The music loops, encoded as Ogg Vorbis; empty with `error` set when the encoder fails.
std::vector<SoundFile> Sounds_MakeMusic(std::string& error);
// A WAV image of 16-bit mono samples (-1..1) at `rate`.
std::vector<uint8_t> Sounds_Wav(const std::vector<float>& samples, uint32_t rate);

}  // namespace sqgen
