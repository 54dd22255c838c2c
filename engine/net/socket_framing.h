// net/socket_framing.h: what the engine's sockets put on the wire and take off it again: the
// 12-byte framing header {u32 0xDEADC0DE, u32 12, u32 payload size} in front of framed
// packets, the login handshake between a framed client and a server (greeting, answer,
// confirmation, refusal), the reassembly of framed packets from a TCP stream, the reading of
// datagrams, and the delivery of received bytes to scripts as a buffer with a data event.
// All words are little-endian.
#pragma once
#include <cstdint>

struct qxSocket;
struct qxServer;

inline constexpr uint32_t kFrameMagic = 0xDEADC0DEu;
inline constexpr int32_t kFrameHeaderBytes = 12;
// The head of a remote debugger's packet: magic, 44, then the whole packet's size.
inline constexpr uint32_t kDebugPacketMagic = 0xBE11C0DEu;
inline constexpr uint32_t kDebugPacketHeadWord = 44;

// The greeting a server sends right after accepting (with its terminating zero), and the
// refusal a client gets when the server is full (without one).
inline constexpr char kGreetingText[] = "CL:Vantor-Connect";
inline constexpr int32_t kGreetingBytes = 18;
inline constexpr char kRefusalText[] = "CL:BYE";
inline constexpr int32_t kRefusalBytes = 6;
// The client's 16-byte answer {word 1, word 2, 16, 0} and the server's 12-byte confirmation
// {word 1, word 2, 12}: fixed words that prove each side to the other.
inline constexpr uint32_t kLoginAnswerWords[2] = {0xC1A55E5Du, 0x5D0A7A11u};
inline constexpr uint32_t kLoginConfirmWords[2] = {0xA11C1EA2u, 0x5C0FF1E5u};
inline constexpr int32_t kLoginAnswerBytes = 16;
inline constexpr int32_t kLoginConfirmBytes = 12;
// How long the blocking handshake waits for each of the server's records.
inline constexpr int32_t kHandshakeWaitMs = 5000;

// The assembly states of a stream socket's expected size besides a known size.
enum : int32_t { kExpectNothing = 0, kExpectUnframed = -1, kExpectHeaderRest = -2 };

// A little-endian word of a byte block.
uint32_t Frame_Word(const uint8_t* bytes);
// Writes the framing header for a payload of size bytes.
void Frame_WriteHeader(uint8_t* out, uint32_t size);
// Whether the first three words of bytes (at least 12 of them) are a, b and c.
bool Frame_Words(const uint8_t* bytes, int64_t length, uint32_t a, uint32_t b, uint32_t c);

// network_send_packet's send: the payload behind a framing header; send's result (bytes
// including the header, or -1).
int32_t Socket_SendFramed(qxSocket* s, const void* bytes, int32_t length);
// A datagram to a host, framed or not: a negative send result, else the bytes handed over.
int32_t Socket_SendDatagram(qxSocket* s, const char* host, int32_t port, const void* bytes, int32_t length, bool framed);
// network_connect's connect and client handshake: 0 when connected (or left to the tick),
// the connect's failure value, or -1 when the handshake failed (the socket is then closed).
int32_t Socket_ConnectFramed(qxSocket* s, const char* host, int32_t port);
// One step of the non-blocking client handshake: 1 go on waiting, 2 connected, 0 failed
// (the socket is closed).
int32_t Socket_HandshakeStep(qxSocket* s);
// Reads what is waiting, at most n bytes, into the receive buffer from its start; the bytes
// read (0 without a receive buffer).
int32_t Socket_ReadAvailable(qxSocket* s, int32_t n);
// Repeats Socket_ReadAvailable(n), running the servers after every empty try, until bytes
// arrive or more than limitMs have passed; the bytes read.
int32_t Socket_WaitRead(qxSocket* s, int32_t limitMs, int32_t n);
// Starts (or goes on with) the header of a new packet of a stream socket; false when nothing
// was read. known: the bytes known to wait (from an earlier FIONREAD less what was read since;
// 0 asks the descriptor), lowered by what this read takes.
bool Socket_ReadHeader(qxSocket* s, int64_t* known);
// Reads a stream socket, handing whole framed packets (or unframed bytes as they come) to the
// server, or to scripts without one; true when anything was read.
bool Socket_StreamRead(qxSocket* s, qxServer* server);
// Reads the waiting datagrams of a socket that has no server.
void Socket_DatagramRead(qxSocket* s);
// Hands received bytes (the receive buffer for null) to scripts: a framing header is stripped
// (its payload cut to the bytes there), the payload goes into a new buffer for the data event,
// and the buffer is deleted after it.
void Socket_DeliverData(qxSocket* s, int32_t length, const uint8_t* bytes);
