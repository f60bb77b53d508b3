/*
 * Does over Winsock what the tests need beside the library: a connection from a chosen local
 * address, and a comparison of a thread handle with the calling thread.
 */
#include "peer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace omrin::test {

bool send_from(const char* source_address, unsigned short port, std::string_view text) {
    // Winsock counts its startups per process, so the matching WSACleanup below ends this one
    // alone.
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    const SOCKET peer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    bool sent = false;
    if (peer != INVALID_SOCKET) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = inet_addr(source_address);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sent = bind(peer, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
               connect(peer, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
               send(peer, text.data(), static_cast<int>(text.size()), 0) == static_cast<int>(text.size());
        closesocket(peer);
    }
    WSACleanup();
    return sent;
}

// Compares ids, since GetCurrentThread gives a pseudo handle that equals no real one.
bool is_calling_thread(void* handle) {
    return handle && GetThreadId(static_cast<HANDLE>(handle)) == GetCurrentThreadId();
}

} // namespace omrin::test
