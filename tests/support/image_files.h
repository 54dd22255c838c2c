// tests/support/image_files.h: image files made in memory for decoder tests: JPEG and GIF
// through libjpeg and giflib, and the small hostile files whose headers promise images far
// larger than the decoders allow (a GIF canvas of 65535 x 65535, a JPEG frame of 65500 x 65500,
// a PNG text chunk whose length says 1.95 GB).
#pragma once
#include <cstdint>
#include <vector>

// A JPEG of w x h with the given components (1 grey, 3 RGB) of value v.
std::vector<uint8_t> MakeJpeg(int w, int h, int components, uint8_t v);
// A GIF of frames (each w x h indices), eight colours, index transparent marked (or -1); the
// frames' lines stored in the four interlaced passes when asked.
std::vector<uint8_t> MakeGif(int w, int h, const std::vector<std::vector<uint8_t>>& frames, int transparent,
                             bool interlaced = false);
// 35 bytes: a 65535 x 65535 canvas with one 1 x 1 frame.
std::vector<uint8_t> HostileGif();
// An 8 x 8 grey JPEG whose frame header is patched to 65500 x 65500.
std::vector<uint8_t> HostileJpeg();
// A 1 x 1 PNG whose tEXt chunk's length field says 0x7CE66C00 bytes, followed by 200 bytes.
std::vector<uint8_t> HostilePng();
// Small files whose headers declare a w x h image (sides below 65536): a GIF canvas holding one
// 1 x 1 frame (35 bytes), an 8 x 8 grey JPEG whose frame header says w x h, and a PNG of a
// header and two bytes of pixel data.
std::vector<uint8_t> DeclaringGif(uint16_t w, uint16_t h);
std::vector<uint8_t> DeclaringJpeg(uint16_t w, uint16_t h);
std::vector<uint8_t> DeclaringPng(uint32_t w, uint32_t h);
