// tests/net/fuzz_network.h: the fuzz entry over what the networking area reads from peers:
// the first byte picks a reader (a stream socket's reassembly, framed or not; a framed
// server's client from its login on; a datagram's delivery; reliable UDP's checks) and the
// rest is the bytes a peer sends, cut into pieces as the input says.
#pragma once
#include <cstddef>
#include <cstdint>

// Feeds one input through the reader it picks; always 0.
int FuzzNetwork_Run(const uint8_t* data, size_t size);
