// The socket calls that both systems spell alike, written once. Each system's sockets.cpp includes this at
// file scope, after its own socket headers and after defining, in the unnamed namespace of omrin::platform:
//
//     to_system(SocketHandle)         the system's socket of a handle
//     set_non_blocking(SocketHandle)  the one switch whose call differs
//     PollRecord, poll_readable       the record of a socket to wait for, and its flag for "readable"
//     poll_records(PollRecord*, size_t, u32 milliseconds)
//                                     the wait itself, with the system's result
//
// Opening, accepting, naming and the transfers stay with each system: their types, flags and signals differ.
#pragma once

#include "platform/sockets.h"

#include <new>
#include <vector>

namespace omrin::platform {
namespace {

sockaddr_in ipv4_address(u32 address, u16 port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    result.sin_addr.s_addr = htonl(address);
    return result;
}

int system_type(SocketKind kind) {
    return kind == SocketKind::raw ? SOCK_RAW : kind == SocketKind::datagram ? SOCK_DGRAM : SOCK_STREAM;
}

int system_protocol(SocketTransport transport) {
    return transport == SocketTransport::raw   ? IPPROTO_RAW
           : transport == SocketTransport::udp ? IPPROTO_UDP
                                               : IPPROTO_TCP;
}

bool set_int_option(SocketHandle handle, int level, int name) {
    const int on = 1;
    return setsockopt(to_system(handle), level, name, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

} // namespace

bool socket_bind_any(SocketHandle handle, u16 port) {
    const sockaddr_in address = ipv4_address(INADDR_ANY, port);
    return bind(to_system(handle), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

u16 socket_local_port(SocketHandle handle) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(to_system(handle), reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

bool socket_listen(SocketHandle handle, int backlog) {
    return listen(to_system(handle), backlog) == 0;
}

bool socket_connect(SocketHandle handle, u32 address, u16 port) {
    const sockaddr_in target = ipv4_address(address, port);
    return connect(to_system(handle), reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
}

bool socket_set(SocketHandle handle, SocketSwitch which) {
    switch (which) {
    case SocketSwitch::reuse_address: return set_int_option(handle, SOL_SOCKET, SO_REUSEADDR);
    case SocketSwitch::no_delay: return set_int_option(handle, IPPROTO_TCP, TCP_NODELAY);
    case SocketSwitch::broadcast: return set_int_option(handle, SOL_SOCKET, SO_BROADCAST);
    case SocketSwitch::non_blocking: return set_non_blocking(handle);
    }
    return false;
}

int sockets_wait_readable(WaitedSocket* sockets, size_t count, u32 milliseconds) {
    std::vector<PollRecord> records;
    try {
        records.resize(count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (size_t i = 0; i < count; ++i) {
        records[i].fd = to_system(sockets[i].handle);
        records[i].events = poll_readable;
    }
    const int found = poll_records(records.data(), count, milliseconds);
    for (size_t i = 0; i < count; ++i) sockets[i].ready = found > 0 && records[i].revents != 0;
    return found < 0 ? -1 : found;
}

} // namespace omrin::platform
