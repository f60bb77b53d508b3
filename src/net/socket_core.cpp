/*
 * Turns socket calls on Socket records into calls on the platform layer and logs most outcomes. A
 * record starts in create_socket or accept_connection, gets its port from a bind or from the
 * listening socket, and ends in kill_socket; the two server helpers chain these steps and undo
 * them on failure. A handle of 0 marks a record without an open socket, and closing sets it.
 * Failures come back as null, false or a number, and a null record is turned away before the
 * platform is reached. The caller owns each returned record, since nothing here keeps a list of
 * them.
 */
#include <omrin/core/log.h>
#include <omrin/net/socket_core.h>

#include "platform/sockets.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

namespace omrin {
namespace {

// Handles filled in by the platform layer are stored straight into Socket records, so a difference
// in type could cut a handle short without notice.
static_assert(std::is_same_v<SocketHandle, platform::SocketHandle>);

// Bounds the connections waiting to be accepted, not the clients already accepted.
constexpr int tcp_server_backlog = 10;
// What a first look at a connection takes in, and the scratch buffer that it needs.
constexpr int peek_limit = 1023;
// The log cuts a formatted line there anyway.
constexpr size_t longest_line = 65'535;

LogMgr& log() {
    return LogMgr::get();
}

// For log lines alone, whose format takes a %d. The result may be narrower than the handle, so it
// must not go back to the platform layer.
int as_int(SocketHandle handle) {
    return static_cast<int>(handle);
}

// A type without a case of its own opens a stream socket instead of failing.
platform::SocketKind kind_of(SOCKET_TYPE type) {
    switch (type) {
    case SOCKET_TYPE_RAW: return platform::SocketKind::raw;
    case SOCKET_TYPE_DGRAM: return platform::SocketKind::datagram;
    default: return platform::SocketKind::stream;
    }
}

// As with the type, a protocol that is not listed falls back, here to TCP.
platform::SocketTransport transport_of(SOCKET_PROTOCOL protocol) {
    switch (protocol) {
    case SOCKET_PROTOCOL_RAW: return platform::SocketTransport::raw;
    case SOCKET_PROTOCOL_UDP: return platform::SocketTransport::udp;
    default: return platform::SocketTransport::tcp;
    }
}

// The failure lines are whole texts, so that each can be found as it is written to the log.
struct OptionEntry {
    SOCKET_OPTION option;
    platform::SocketSwitch which;
    // Chooses the log level only. The caller of set_socket_option learns of no failure either way.
    bool failure_is_error;
    // Used as the format itself with the handle as its one argument, so it must hold exactly one
    // %d.
    const char* failure;
};

// The search stops at the first match, so an option belongs here once. One that has no entry is
// reported as unknown and changes nothing.
constexpr OptionEntry options[] = {
    {SOCKET_OPTION_REUSEADDR, platform::SocketSwitch::reuse_address, false,
     "omrin::SocketCore::set_socket_option() - socket %d - unable to set socket option SOCKET_OPTION_REUSEADDR."},
    {SOCKET_OPTION_TCPNODELAY, platform::SocketSwitch::no_delay, false,
     "omrin::SocketCore::set_socket_option() - socket %d - unable to set socket option SOCKET_OPTION_TCPNODELAY."},
    {SOCKET_OPTION_NONBLOCKING, platform::SocketSwitch::non_blocking, false,
     "omrin::SocketCore::set_socket_option() - socket %d - unable to set socket option SOCKET_OPTION_NONBLOCKING."},
    {SOCKET_OPTION_BROADCAST, platform::SocketSwitch::broadcast, true,
     "omrin::SocketCore::set_socket_option() - socket %d - unable to set socket option SOCKET_OPTION_BROADCAST."},
};

} // namespace

SocketCore::SocketCore() = default;

// After a successful stop() the flag is clear, so the platform layer is not stopped a second time
// here.
SocketCore::~SocketCore() {
    if (started_) platform::sockets_stop();
}

bool SocketCore::start() {
    bool version_granted = false;
    const int error = platform::sockets_start(version_granted);
    if (error != 0) {
        log().tracef_debug("omrin::SocketCore::start() - error initializing WinSock. Error code: %d", error);
        return false;
    }
    if (!version_granted) {
        log().trace_debug("omrin::SocketCore::start() - WinSock version not supported.");
        return false;
    }
    // Set only after both checks, because stop() and the destructor act on this flag alone.
    started_ = true;
    return true;
}

// Returns false when there is nothing to stop, as on a second call. Sockets already handed out are
// not closed here; their owners still have to kill them.
bool SocketCore::stop() {
    if (!started_) return false;
    platform::sockets_stop();
    started_ = false;
    return true;
}

Socket* SocketCore::create_socket(SOCKET_TYPE type, SOCKET_PROTOCOL protocol) {
    platform::SocketHandle handle = 0;
    if (!platform::socket_open(kind_of(type), transport_of(protocol), handle)) {
        log().trace_error("omrin::SocketCore::create_socket() - socket creation failed.");
        return nullptr;
    }
    // The non-throwing form gives a null instead of an exception, so the handle just opened can
    // still be closed before returning.
    auto* socket = new (std::nothrow) Socket;
    if (!socket) {
        platform::socket_close(handle);
        log().trace_error("omrin::SocketCore::create_socket() - socket creation failed.");
        return nullptr;
    }
    socket->handle = handle;
    socket->type = type;
    socket->protocol = protocol;
    log().tracef_debug("omrin::SocketCore::create_socket() - socket %d: creation ok.", as_int(handle));
    return socket;
}

// Keeps the record, which the caller still has to free. True means that there was a record, not
// that a socket was open.
bool SocketCore::close_socket(Socket* socket) {
    if (!socket) return false;
    if (socket->handle != 0) platform::socket_close(socket->handle);
    // Makes a second close harmless: the system may have given the same number to another socket
    // by then.
    socket->handle = 0;
    return true;
}

// Leaves the handle and the record in place, so another thread can still be using them. TcpServer
// relies on this to end a client's blocked receive while the client's own thread does the closing
// and deleting.
bool SocketCore::shutdown_socket(Socket* socket) {
    if (!socket || socket->handle == 0) return false;
    platform::socket_shutdown(socket->handle);
    return true;
}

// The order matters: shutdown needs the handle, closing sets it to 0, and the record goes last. On
// a record that is already closed, the first two steps do nothing and only the memory is freed.
// Null gives false, so TcpServer can pass on the result of a failed accept unchecked.
bool SocketCore::kill_socket(Socket* socket) {
    if (!socket) return false;
    shutdown_socket(socket);
    close_socket(socket);
    delete socket;
    return true;
}

// Only the port is read from the address; its host has no effect on the bind.
bool SocketCore::bind_socket(Socket* socket, SockAddr* address) {
    if (!socket || !address) return false;
    if (!platform::socket_bind_any(socket->handle, address->port)) {
        log().tracef_error("omrin::SocketCore::bind_socket() - bind socket %d to port %d failed.",
                           as_int(socket->handle), address->port);
        return false;
    }
    // Port 0 asks the system for a free one, and the record tells which it gave.
    socket->port = address->port != 0 ? address->port : platform::socket_local_port(socket->handle);
    log().tracef_debug("omrin::SocketCore::bind_socket() - bind socket %d to port %d ok.",
                       as_int(socket->handle), socket->port);
    return true;
}

// Expects a bound socket: the port in both log lines is the one that bind_socket recorded.
bool SocketCore::listen_socket(Socket* socket, int backlog) {
    if (!socket) return false;
    if (!platform::socket_listen(socket->handle, backlog)) {
        log().tracef_error("omrin::SocketCore::listen_socket() - listen on port %d failed.", socket->port);
        return false;
    }
    log().tracef_debug("omrin::SocketCore::listen_socket() - listen on port %d ok.", socket->port);
    return true;
}

Socket* SocketCore::create_tcp_server_socket(unsigned short port) {
    Socket* socket = create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP);
    if (socket) {
        // Has to come before the bind, which is the step it influences. A failure is logged and
        // the bind is tried all the same.
        set_socket_option(socket, SOCKET_OPTION_REUSEADDR);
        SockAddr address;
        address.port = port;
        if (bind_socket(socket, &address) && listen_socket(socket, tcp_server_backlog)) {
            log().tracef_debug("omrin::SocketCore::create_tcp_server_socket() - listening on port %d ok.",
                               socket->port);
            return socket;
        }
        // Frees the handle and the record of a socket that could not be bound or could not listen,
        // as the caller gets only null.
        kill_socket(socket);
    }
    // Also reached when no socket could be created. It names the port asked for, while the success
    // line names the one bound; for a request of port 0 these differ.
    log().tracef_error(
        "omrin::SocketCore::create_tcp_server_socket() - create server socket on port [%d] failed.", port);
    return nullptr;
}

// A datagram socket needs no listen step: once bound, it is ready for receive_udp.
Socket* SocketCore::create_udp_server_socket(unsigned short port) {
    Socket* socket = create_socket(SOCKET_TYPE_DGRAM, SOCKET_PROTOCOL_UDP);
    if (socket) {
        SockAddr address;
        address.port = port;
        if (bind_socket(socket, &address)) {
            log().tracef_debug(
                "omrin::SocketCore::create_udp_server_socket() - bind server socket [%d] to port [%d] ok.",
                as_int(socket->handle), socket->port);
            return socket;
        }
        kill_socket(socket);
    }
    log().tracef_error(
        "omrin::SocketCore::create_udp_server_socket() - create server socket on port [%d] failed.", port);
    return nullptr;
}

// Null covers a missing record, a failed accept and a lack of memory alike, and none of them is
// logged. TcpServer simply goes on with its loop.
Socket* SocketCore::accept_connection(Socket* socket) {
    if (!socket) return nullptr;
    platform::SocketHandle handle = 0;
    u32 peer_address = 0;
    if (!platform::socket_accept(socket->handle, handle, peer_address)) return nullptr;
    auto* client = new (std::nothrow) Socket;
    if (!client) {
        platform::socket_close(handle);
        return nullptr;
    }
    client->handle = handle;
    client->type = socket->type;
    client->protocol = socket->protocol;
    // This is the local port that the client reached, not the port at its own end.
    client->port = socket->port;
    client->peer_address = peer_address;
    log().tracef_debug("omrin::SocketCore::accept_connection() - accept client socket %d on port %d ok.",
                       as_int(handle), socket->port);
    return client;
}

bool SocketCore::connect_socket(Socket* socket, SockAddr* address) {
    if (!socket || !address) return false;
    // The record's host need not be terminated: the name is at most the field, never what lies beyond it.
    char host[sizeof address->host + 1] = {};
    std::memcpy(host, address->host, strnlen(address->host, sizeof address->host));
    return connect_socket(socket, host, address->port);
}

bool SocketCore::connect_socket(Socket* socket, const char* host, unsigned short port) {
    if (!socket || !host) return false;
    u32 address = 0;
    // The connect is skipped when the name does not resolve, and both failures share one log line.
    // The socket stays open either way, so the caller still has to kill it.
    if (!platform::resolve_ipv4(host, address) || !platform::socket_connect(socket->handle, address, port)) {
        log().tracef_error(
            "omrin::SocketCore::connect_socket() - socket connection to server %s on port %d failed.", host,
            port);
        return false;
    }
    log().tracef_debug("omrin::SocketCore::connect_socket() - socket connection to server %s on port %d ok.",
                       host, port);
    return true;
}

bool SocketCore::close_connection(Socket* socket) {
    if (!socket) return false;
    // Logged before the close, which sets the handle to 0 and would make the line name socket 0.
    log().tracef_debug("omrin::SocketCore::close_connection() - socket %d closed ok.",
                       as_int(socket->handle));
    return close_socket(socket);
}

// A result of 0 can mean that the arguments were refused; otherwise the platform's result is
// passed on unchanged.
int SocketCore::send_socket(Socket* socket, unsigned char* data, int length) {
    if (!socket || !data || length <= 0) return 0;
    return platform::socket_send(socket->handle, data, length);
}

// Peeks, so the bytes stay queued for the next receive, and waits if the socket blocks and nothing
// has arrived. With 40 bytes queued it gives 40; with 5000 it gives at most 1023, so the result is
// a size for the next read and not the length of a message.
int SocketCore::receive_socket_get_data_len(Socket* socket) {
    if (!socket) return 0;
    u8 scratch[peek_limit + 1] = {};
    return platform::socket_receive(socket->handle, scratch, peek_limit, true);
}

int SocketCore::receive_socket(Socket* socket, unsigned char* buffer, int length) {
    if (!socket || !buffer || length <= 0) return 0;
    const int received = platform::socket_receive(socket->handle, buffer, length, false);
    if (received >= 1) {
        // The buffer is not terminated: the line shows a terminated copy of what arrived, as much as a line
        // can hold. Without memory for it, the line is left out rather than the bytes lost.
        try {
            // The check for at least 1 comes first because a negative result would turn into a
            // huge size here. Of 70000 bytes received, the copy takes 65535, while the buffer and
            // the returned count still cover them all.
            const std::string text(reinterpret_cast<const char*>(buffer),
                                   std::min(static_cast<size_t>(received), longest_line));
            log().tracef_debug(
                "omrin::SocketCore::receive_socket() - received %d bytes on socket %d - buffer: %s", received,
                as_int(socket->handle), text.c_str());
        } catch (const std::bad_alloc&) {
        }
    }
    return received;
}

int SocketCore::send_udp(Socket* socket, const char* host, unsigned short port, unsigned char* data,
                         int length) {
    if (!socket || !host || !data || length <= 0) return 0;
    u32 address = 0;
    // The name is resolved again on each call, and one that does not resolve gives 0 without a log
    // line.
    if (!platform::resolve_ipv4(host, address)) return 0;
    const int sent = platform::socket_send_to(socket->handle, address, port, data, length);
    log().tracef_debug("omrin::SocketCore::send_udp() - sent %d bytes on socket %d.", sent,
                       as_int(socket->handle));
    return sent;
}

// The sender's record is optional. Without it the bytes are still delivered, but who sent them is
// lost.
int SocketCore::receive_udp(Socket* socket, SockAddr* from, unsigned char* buffer, int length) {
    if (!socket || !buffer || length <= 0) return 0;
    u32 address = 0;
    u16 port = 0;
    const int received = platform::socket_receive_from(socket->handle, buffer, length, address, port);
    if (!from) {
        log().tracef_debug("omrin::SocketCore::receive_udp() - socket %d - received %d bytes.",
                           as_int(socket->handle), received);
        return received;
    }
    // Nothing of a failed receive may reach the caller's record.
    std::memset(from->host, 0, sizeof from->host);
    from->port = 0;
    // Zero counts as success, because an empty datagram is valid and has a sender. After a
    // negative result the host stays empty and the port 0.
    if (received >= 0) {
        platform::ipv4_text(address, from->host, sizeof from->host);
        from->port = port;
    }
    log().tracef_debug("omrin::SocketCore::receive_udp() - socket %d - received %d bytes from %s.",
                       as_int(socket->handle), received, from->host);
    return received;
}

void SocketCore::set_socket_option(Socket* socket, SOCKET_OPTION option) {
    if (!socket) return;
    for (const OptionEntry& entry : options) {
        if (entry.option != option) continue;
        if (platform::socket_set(socket->handle, entry.which)) return;
        if (entry.failure_is_error)
            log().tracef_error(entry.failure, as_int(socket->handle));
        else
            log().tracef_debug(entry.failure, as_int(socket->handle));
        return;
    }
    // Reached only when no table entry matched, since a match returns from inside the loop whether
    // or not the option could be set.
    log().tracef_error("omrin::SocketCore::set_socket_option() - socket %d - unknown option (%d).",
                       as_int(socket->handle), static_cast<int>(option));
}

} // namespace omrin
