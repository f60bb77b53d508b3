/// \file
/// IPv4 sockets: TCP and UDP servers and clients, built from the operations of `SocketCore`.
#pragma once

#include <omrin/core/base.h>

namespace omrin {

/// The system's handle of a socket. 0 stands for none.
using SocketHandle = u64;

/// The kind of socket. Any other value gives a stream socket.
enum SOCKET_TYPE : int {
    SOCKET_TYPE_STREAM = 1,
    SOCKET_TYPE_RAW = 2,
    SOCKET_TYPE_DGRAM = 3,
};

/// The transport protocol. `SOCKET_PROTOCOL_RAW` is protocol number 255; any other value gives TCP.
enum SOCKET_PROTOCOL : int {
    SOCKET_PROTOCOL_TCP = 1,
    SOCKET_PROTOCOL_RAW = 2,
    SOCKET_PROTOCOL_UDP = 3,
};

/// What `SocketCore::set_socket_option` switches on.
enum SOCKET_OPTION : int {
    SOCKET_OPTION_REUSEADDR = 1,   ///< Bind a port whose earlier connections are still winding down.
    SOCKET_OPTION_TCPNODELAY = 2,  ///< Send small pieces at once instead of gathering them.
    SOCKET_OPTION_NONBLOCKING = 3, ///< Accepts and receives return -1 or null at once when nothing is there.
    SOCKET_OPTION_BROADCAST = 4,   ///< Allow datagrams to broadcast addresses.
};

/// A port and a host: a host name or a dotted IPv4 address of at most 127 characters.
struct SockAddr {
    u16 port = 0;
    char host[128] = "";
};

/// The record of one socket. Made by `SocketCore`, which also deletes it in `kill_socket`.
struct Socket {
    /// 0 once the socket has been closed.
    SocketHandle handle = 0;
    /// As given to `create_socket`, even when the value was not one of the named ones.
    SOCKET_TYPE type = SOCKET_TYPE_STREAM;
    SOCKET_PROTOCOL protocol = SOCKET_PROTOCOL_TCP;
    /// The local port after `bind_socket`; an accepted socket has its listening socket's.
    u16 port = 0;
    /// The peer's IPv4 address of an accepted socket, most significant byte first as written (127.0.0.1 is
    /// 0x7F000001); 0 for the others.
    u32 peer_address = 0;
    /// Not used by the library.
    char host[128] = "localhost";
};

/// Starts and stops the system's sockets and carries every socket operation.
///
/// Every operation logs a line naming the class and itself; failures are reported by the result and at the
/// error or debug level as noted, and nothing throws. A null socket makes an operation return false, null or
/// 0 without a system call. Operations on different sockets may run on different threads; the core holds no
/// state but whether it has started. Sockets stay valid until `kill_socket`, whatever happens to the core.
class OMRIN_API SocketCore {
public:
    SocketCore();
    /// Undoes the start, when there is one.
    virtual ~SocketCore();
    SocketCore(const SocketCore&) = delete;
    SocketCore& operator=(const SocketCore&) = delete;

    /// Readies the system's sockets for version 2.2. False, with a debug line, when the system refuses or
    /// grants another version. The system counts every start, but the core only whether it has started: after
    /// two starts, `stop` (or the destructor) undoes one, and the other stays until the process ends.
    virtual bool start();
    /// False when not started.
    virtual bool stop();

    /// A new IPv4 socket, or null with an error line when the system refuses or memory runs out.
    virtual Socket* create_socket(SOCKET_TYPE type, SOCKET_PROTOCOL protocol);
    /// Ends the handle, keeping the record. Always true.
    virtual bool close_socket(Socket* socket);
    /// Ends both directions; a receive blocked on another thread returns. False when closed.
    virtual bool shutdown_socket(Socket* socket);
    /// Shuts down, closes and deletes the record. True but for null.
    virtual bool kill_socket(Socket* socket);

    /// Binds every local interface on the address's port; the host is not used. Port 0 takes a free port,
    /// which the socket's `port` then holds.
    virtual bool bind_socket(Socket* socket, SockAddr* address);
    /// Listens with room for `backlog` waiting connections. False, with an error line naming the socket's
    /// port, when the system refuses.
    virtual bool listen_socket(Socket* socket, int backlog);
    /// A stream socket listening on every interface with a backlog of 10, able to reuse the port at once.
    /// Null with an error line on failure.
    virtual Socket* create_tcp_server_socket(unsigned short port);
    /// A datagram socket bound to the port on every interface. Null with an error line on failure.
    virtual Socket* create_udp_server_socket(unsigned short port);
    /// Waits for a peer, unless the socket does not block. The new socket is the caller's; null on failure,
    /// memory running out included, which closes the connection.
    virtual Socket* accept_connection(Socket* socket);

    /// Connects to the address's host and port. The host is read up to its terminator or to the end of its
    /// 128 bytes, whichever comes first.
    virtual bool connect_socket(Socket* socket, SockAddr* address);
    /// Connects to the first IPv4 address of a host name or a dotted address. False, with an error line,
    /// when the name does not resolve or nobody answers.
    virtual bool connect_socket(Socket* socket, const char* host, unsigned short port);
    /// Ends the handle, keeping the record. Always true.
    virtual bool close_connection(Socket* socket);

    /// The bytes sent, or -1. 0 without sending for null data or a length of 0 or less.
    virtual int send_socket(Socket* socket, unsigned char* data, int length);
    /// How many bytes are waiting, at most 1023, without taking them: 0 when the peer has closed, -1 on
    /// error. A blocking socket waits for the first byte.
    virtual int receive_socket_get_data_len(Socket* socket);
    /// The bytes received into the buffer, at most `length`; 0 when the peer has closed, -1 on error. 0 for a
    /// null buffer or a length of 0 or less. The buffer is not terminated.
    virtual int receive_socket(Socket* socket, unsigned char* buffer, int length);

    /// Sends one datagram to the first IPv4 address of the host. The bytes sent, or -1; 0 without sending for
    /// a null host or data, a length of 0 or less, or a name that does not resolve.
    virtual int send_udp(Socket* socket, const char* host, unsigned short port, unsigned char* data,
                         int length);
    /// Takes one datagram into the buffer. The bytes received, or -1; a datagram longer than the buffer is
    /// cut, and the system may then report -1. `from` (optional) then holds the sender's dotted address and
    /// port; after a failure its host is empty and its port 0. 0 for a null buffer or a length of 0 or less,
    /// with `from` untouched.
    virtual int receive_udp(Socket* socket, SockAddr* from, unsigned char* buffer, int length);

    /// Switches the option on. A failure is logged, at the error level for `SOCKET_OPTION_BROADCAST` and an
    /// unknown option, at the debug level for the others.
    virtual void set_socket_option(Socket* socket, SOCKET_OPTION option);

private:
    bool started_ = false;
};

} // namespace omrin
