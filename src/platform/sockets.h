// IPv4 sockets of the system. Addresses are in host byte order (127.0.0.1 is 0x7F000001), ports too.
#pragma once

#include <omrin/core/base.h>

namespace omrin::platform {

/// The system's socket. 0 is never one: the records use it for "no socket".
using SocketHandle = u64;

enum class SocketKind : u8 { stream, raw, datagram };
enum class SocketTransport : u8 { tcp, raw, udp };
enum class SocketSwitch : u8 { reuse_address, no_delay, non_blocking, broadcast };

/// Readies the system's sockets, asking for version 2.2 where there are versions. 0, or the system's error
/// code; `version_granted` says whether the version given is the one asked for.
int sockets_start(bool& version_granted);
/// Undoes one successful start.
void sockets_stop();

/// False when the system refuses.
bool socket_open(SocketKind kind, SocketTransport transport, SocketHandle& handle);
void socket_close(SocketHandle handle);
/// Ends both directions, which wakes a receive blocked on another thread.
void socket_shutdown(SocketHandle handle);

/// Binds every local interface.
bool socket_bind_any(SocketHandle handle, u16 port);
/// The local port the socket is bound to, 0 when it is not.
u16 socket_local_port(SocketHandle handle);
bool socket_listen(SocketHandle handle, int backlog);
/// Blocks until a peer connects, unless the socket does not block.
bool socket_accept(SocketHandle listening, SocketHandle& client, u32& peer_address);
bool socket_connect(SocketHandle handle, u32 address, u16 port);

/// The first IPv4 address of a host name or a dotted address. Safe from any thread.
bool resolve_ipv4(const char* host, u32& address);
/// The dotted form, such as "192.168.0.7", cut to fit and always terminated.
void ipv4_text(u32 address, char* text, size_t size);

/// \name Transfers
/// The bytes moved, 0 when the peer has closed, or -1. Sending to a closed peer never raises a signal.
///@{
int socket_send(SocketHandle handle, const u8* data, int length);
int socket_receive(SocketHandle handle, u8* buffer, int length, bool peek);
int socket_send_to(SocketHandle handle, u32 address, u16 port, const u8* data, int length);
int socket_receive_from(SocketHandle handle, u8* buffer, int length, u32& address, u16& port);
///@}

/// Turns the switch on. False when the system refuses.
bool socket_set(SocketHandle handle, SocketSwitch which);

/// A socket to wait for, and whether it has data or the end of its connection, or, when it listens, a peer
/// to accept.
struct WaitedSocket {
    SocketHandle handle = 0;
    bool ready = false;
};

/// Waits at most `milliseconds` until one of the sockets is ready, and marks each. The number ready, 0 when
/// the time ran out, -1 on error (memory running out included).
int sockets_wait_readable(WaitedSocket* sockets, size_t count, u32 milliseconds);

} // namespace omrin::platform
