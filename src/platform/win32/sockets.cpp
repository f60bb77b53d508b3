#include "platform/sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

namespace omrin::platform {
namespace {

SOCKET to_system(SocketHandle handle) {
    return static_cast<SOCKET>(handle);
}

bool set_non_blocking(SocketHandle handle) {
    u_long on = 1;
    return ioctlsocket(to_system(handle), FIONBIO, &on) == 0;
}

using PollRecord = WSAPOLLFD;
constexpr short poll_readable = POLLRDNORM;

int poll_records(WSAPOLLFD* records, size_t count, u32 milliseconds) {
    return WSAPoll(records, static_cast<ULONG>(count), static_cast<INT>(milliseconds));
}

} // namespace
} // namespace omrin::platform

#include "platform/bsd_socket_calls.h"

namespace omrin::platform {

int sockets_start(bool& version_granted) {
    WSADATA data{};
    const int error = WSAStartup(MAKEWORD(2, 2), &data);
    version_granted = error == 0 && LOBYTE(data.wVersion) == 2 && HIBYTE(data.wVersion) == 2;
    // A start that granted the wrong version still counts, and is undone here.
    if (error == 0 && !version_granted) WSACleanup();
    return error;
}

void sockets_stop() {
    WSACleanup();
}

bool socket_open(SocketKind kind, SocketTransport transport, SocketHandle& handle) {
    const SOCKET opened = socket(AF_INET, system_type(kind), system_protocol(transport));
    if (opened == INVALID_SOCKET) return false;
    handle = static_cast<SocketHandle>(opened);
    return true;
}

void socket_close(SocketHandle handle) {
    closesocket(to_system(handle));
}

// Shutting down alone does not end a receive that another thread is blocked in; cancelling its I/O does.
void socket_shutdown(SocketHandle handle) {
    shutdown(to_system(handle), SD_BOTH);
    CancelIoEx(reinterpret_cast<HANDLE>(to_system(handle)), nullptr);
}

bool socket_accept(SocketHandle listening, SocketHandle& client, u32& peer_address) {
    sockaddr_in peer{};
    int size = sizeof peer;
    const SOCKET accepted = accept(to_system(listening), reinterpret_cast<sockaddr*>(&peer), &size);
    if (accepted == INVALID_SOCKET) return false;
    client = static_cast<SocketHandle>(accepted);
    peer_address = ntohl(peer.sin_addr.s_addr);
    return true;
}

// WinSock keeps the host record of gethostbyname per thread.
bool resolve_ipv4(const char* host, u32& address) {
    const hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list || !entry->h_addr_list[0]) return false;
    in_addr first{};
    std::memcpy(&first, entry->h_addr_list[0], sizeof first);
    address = ntohl(first.s_addr);
    return true;
}

// WinSock keeps the text of inet_ntoa per thread.
void ipv4_text(u32 address, char* text, size_t size) {
    if (!text || size == 0) return;
    in_addr value{};
    value.s_addr = htonl(address);
    const char* dotted = inet_ntoa(value);
    text[0] = '\0';
    if (dotted) std::strncat(text, dotted, size - 1);
}

int socket_send(SocketHandle handle, const u8* data, int length) {
    return send(to_system(handle), reinterpret_cast<const char*>(data), length, 0);
}

int socket_receive(SocketHandle handle, u8* buffer, int length, bool peek) {
    return recv(to_system(handle), reinterpret_cast<char*>(buffer), length, peek ? MSG_PEEK : 0);
}

int socket_send_to(SocketHandle handle, u32 address, u16 port, const u8* data, int length) {
    const sockaddr_in target = ipv4_address(address, port);
    return sendto(to_system(handle), reinterpret_cast<const char*>(data), length, 0,
                  reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

int socket_receive_from(SocketHandle handle, u8* buffer, int length, u32& address, u16& port) {
    sockaddr_in source{};
    int size = sizeof source;
    const int received = recvfrom(to_system(handle), reinterpret_cast<char*>(buffer), length, 0,
                                  reinterpret_cast<sockaddr*>(&source), &size);
    if (received >= 0) {
        address = ntohl(source.sin_addr.s_addr);
        port = ntohs(source.sin_port);
    }
    return received;
}

} // namespace omrin::platform
