// tests/script/fuzz_script_text.h: the fuzz entry over the script runtime's readers of texts
// (a script's strings come from game data and from outside): ToNumber of a text, the UTF-8
// decoder and the UTF-16 copy, the number text read back, the text compiled as a regular
// expression and searched in itself, and (while the runtime runs) JSON.parse with what
// JSON.stringify writes of its value.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads the bytes (up to the first zero) as a text through every reader and checks what each
// promises; always 0.
int FuzzScriptText_Run(const uint8_t* data, size_t size);
