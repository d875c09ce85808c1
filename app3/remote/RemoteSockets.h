// Socket helpers of the remote-control service. Session sockets are
// non-blocking and receive by overlapped calls; every receive and send has a
// deadline (GetTickCount64 time).
#pragma once
#include <cstdint>

// UDP socket bound to any address and port (0: a free one), ICMP
// port-unreachable reports off. The socket or INVALID_SOCKET.
SOCKET CreateUdpSocket(uint16_t port);

// Listening TCP socket on port (0: a free one), largest backlog.
SOCKET CreateTcpListenSocket(uint16_t port);

// Keep-alive on: first probe after 5000 ms of silence, then every 1000 ms.
// 0 or -1.
int EnableKeepAlive(SOCKET s);

// Receives exactly 256 bytes: 256, or 0 when the peer closed, or
// SOCKET_ERROR on failure or when the deadline passed (WSAETIMEDOUT).
int ReceivePacket(SOCKET s, void* buffer, unsigned long long deadline);

// Sends all length bytes: length, or SOCKET_ERROR on failure or when the
// deadline passed (some bytes may have gone; the stream is then broken).
int SendAll(SOCKET s, const void* buffer, int length, unsigned long long deadline);

// Waits until s can be read (or written) or the deadline passes.
bool WaitSocket(SOCKET s, bool write, unsigned long long deadline);

// The local port of a bound socket, host order; 0 when unknown.
uint16_t BoundPort(SOCKET s);
