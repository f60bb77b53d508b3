#include "platform/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace omrin::platform {
namespace {

// 0 means no socket in the records, so it must not reach the standard input.
int to_system(SocketHandle handle) {
    return handle == 0 ? -1 : static_cast<int>(handle);
}

// With the standard streams closed a socket could get 0, which the records cannot hold.
bool keep(int descriptor, SocketHandle& handle) {
    if (descriptor < 0) return false;
    if (descriptor == 0) {
        const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        close(descriptor);
        if (moved < 0) return false;
        descriptor = moved;
    }
    handle = static_cast<SocketHandle>(descriptor);
    return true;
}

bool set_non_blocking(SocketHandle handle) {
    int on = 1;
    return ioctl(to_system(handle), FIONBIO, &on) == 0;
}

using PollRecord = pollfd;
constexpr short poll_readable = POLLIN;

int poll_records(pollfd* records, size_t count, u32 milliseconds) {
    int found = 0;
    do {
        found = poll(records, count, static_cast<int>(milliseconds));
        // A signal that cuts the wait short is no error: wait again.
    } while (found < 0 && errno == EINTR);
    return found;
}

} // namespace
} // namespace omrin::platform

#include "platform/bsd_socket_calls.h"

namespace omrin::platform {

int sockets_start(bool& version_granted) {
    version_granted = true;
    return 0;
}

void sockets_stop() {}

bool socket_open(SocketKind kind, SocketTransport transport, SocketHandle& handle) {
    return keep(socket(AF_INET, system_type(kind) | SOCK_CLOEXEC, system_protocol(transport)), handle);
}

void socket_close(SocketHandle handle) {
    close(to_system(handle));
}

void socket_shutdown(SocketHandle handle) {
    shutdown(to_system(handle), SHUT_RDWR);
}

bool socket_accept(SocketHandle listening, SocketHandle& client, u32& peer_address) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (!keep(accept4(to_system(listening), reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC), client))
        return false;
    peer_address = ntohl(peer.sin_addr.s_addr);
    return true;
}

bool resolve_ipv4(const char* host, u32& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

void ipv4_text(u32 address, char* text, size_t size) {
    if (!text || size == 0) return;
    in_addr value{};
    value.s_addr = htonl(address);
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &value, dotted, sizeof dotted);
    text[0] = '\0';
    std::strncat(text, dotted, size - 1);
}

int socket_send(SocketHandle handle, const u8* data, int length) {
    return static_cast<int>(send(to_system(handle), data, static_cast<size_t>(length), MSG_NOSIGNAL));
}

int socket_receive(SocketHandle handle, u8* buffer, int length, bool peek) {
    return static_cast<int>(
        recv(to_system(handle), buffer, static_cast<size_t>(length), peek ? MSG_PEEK : 0));
}

int socket_send_to(SocketHandle handle, u32 address, u16 port, const u8* data, int length) {
    const sockaddr_in target = ipv4_address(address, port);
    return static_cast<int>(sendto(to_system(handle), data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&target), sizeof target));
}

int socket_receive_from(SocketHandle handle, u8* buffer, int length, u32& address, u16& port) {
    sockaddr_in source{};
    socklen_t size = sizeof source;
    const auto received = recvfrom(to_system(handle), buffer, static_cast<size_t>(length), 0,
                                   reinterpret_cast<sockaddr*>(&source), &size);
    if (received >= 0) {
        address = ntohl(source.sin_addr.s_addr);
        port = ntohs(source.sin_port);
    }
    return static_cast<int>(received);
}

} // namespace omrin::platform
