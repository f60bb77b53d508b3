#pragma once

#include "support/library_test.h"

#include <omrin/net/socket_core.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace omrin::test {

/// Polls until the condition holds or the time is up; says whether it held.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// A started library and a started socket core of the test's own, for the client side.
class NetTest : public LibraryTest {
protected:
    NetTest() { EXPECT_TRUE(sockets.start()); }

    /// A port that nothing listens on, found by letting the system choose one. Several builds test at once,
    /// so no port is fixed.
    unsigned short free_port() {
        Socket* probe = sockets.create_tcp_server_socket(0);
        EXPECT_NE(probe, nullptr);
        const unsigned short port = probe ? probe->port : 0;
        sockets.kill_socket(probe);
        return port;
    }

    /// A client connected to the port on 127.0.0.1, or null.
    Socket* connect_to(unsigned short port) {
        Socket* client = sockets.create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP);
        if (client && !sockets.connect_socket(client, "127.0.0.1", port)) {
            sockets.kill_socket(client);
            return nullptr;
        }
        return client;
    }

    /// Sends the whole text and closes; with `until_closed`, only once the server has closed its end (or
    /// reset it, having left bytes untaken), as a client does that waits for its message to be taken.
    bool send_message(unsigned short port, std::string_view text, bool until_closed = false) {
        Socket* client = connect_to(port);
        if (!client) return false;
        std::string copy(text);
        const int sent = sockets.send_socket(client, reinterpret_cast<unsigned char*>(copy.data()),
                                             static_cast<int>(copy.size()));
        unsigned char byte = 0;
        const bool closed = !until_closed || sockets.receive_socket(client, &byte, 1) <= 0;
        sockets.kill_socket(client);
        return sent == static_cast<int>(copy.size()) && closed;
    }

    /// Whether the peer closes the connection within the time, having read all that was sent. Leaves the
    /// client non-blocking.
    bool closed_by_peer(Socket* client, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        sockets.set_socket_option(client, SOCKET_OPTION_NONBLOCKING);
        unsigned char byte = 0;
        return wait_until([&] { return sockets.receive_socket(client, &byte, 1) == 0; }, limit);
    }

    SocketCore sockets;
};

} // namespace omrin::test
