/*
 * Opens plain POSIX sockets beside the library under test, so that a test can choose the address a
 * connection comes from, and compares a thread handle with the calling thread through pthreads.
 */
#include "peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace omrin::test {

bool send_from(const char* source_address, unsigned short port, std::string_view text) {
    const int peer = socket(AF_INET, SOCK_STREAM, 0);
    if (peer < 0) return false;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, source_address, &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The source port is still 0, so bind fixes the address only and the system picks a port.
    const bool sent = bind(peer, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                      connect(peer, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
                      send(peer, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    close(peer);
    return sent;
}

bool is_calling_thread(void* handle) {
    return handle && pthread_equal(reinterpret_cast<pthread_t>(handle), pthread_self());
}

} // namespace omrin::test
