/*
 * Drives a started SocketCore over loopback and checks the results of its calls together with the
 * lines it logs. The tests share a fixture that owns the sockets handed to `keep` and kills them
 * at the end, also when a test stops early. Stream tests get a listener, a client and the accepted
 * end from `connect_pair`; datagram tests use one or two bound UDP sockets, in places one that
 * sends to itself. Server ports are chosen by the system and read back from the socket.
 */
#include "net_test.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace omrin::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

// The cast would turn a negative size, such as the -1 of a failed receive, into a huge length, so
// the tests assert the received count first and pass it as a literal.
std::string text_of(const unsigned char* bytes, int size) {
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
}

class Sockets : public NetTest {
protected:
    // Runs before the base class destroys `sockets`, so the core still exists for these calls. A
    // socket that a test has already closed is still in the list and is killed here as well.
    ~Sockets() override {
        for (Socket* socket : owned) sockets.kill_socket(socket);
    }

    // Takes over the socket and hands it back, so that a create or accept can be wrapped where it
    // is made. Null fails the test without ending it and stays out of the list.
    Socket* keep(Socket* socket) {
        EXPECT_NE(socket, nullptr);
        if (socket) owned.push_back(socket);
        return socket;
    }

    /// A listening socket on a free port, a client connected to it and the server's end of that connection.
    void connect_pair() {
        listener = keep(sockets.create_tcp_server_socket(0));
        ASSERT_NE(listener, nullptr);
        client = keep(connect_to(listener->port));
        ASSERT_NE(client, nullptr);
        // One thread is enough for both ends: the system completes the handshake for a listening
        // socket, so the client's connect returns before anything accepts it.
        served = keep(sockets.accept_connection(listener));
        ASSERT_NE(served, nullptr);
    }

    // Taken by value because send_socket wants a pointer to writable bytes; the copy lives until
    // the call has returned.
    int send_text(Socket* to, std::string text) {
        return sockets.send_socket(to, reinterpret_cast<unsigned char*>(text.data()),
                                   static_cast<int>(text.size()));
    }

    std::vector<Socket*> owned;
    Socket* listener = nullptr;
    Socket* client = nullptr;
    Socket* served = nullptr;
};

TEST_F(Sockets, TcpOverLoopbackCarriesBytesBothWays) {
    connect_pair();
    EXPECT_NE(listener->port, 0) << "port 0 should have taken a free port";
    EXPECT_EQ(served->port, listener->port);
    EXPECT_EQ(served->peer_address, 0x7F000001u);
    EXPECT_EQ(served->type, SOCKET_TYPE_STREAM);
    EXPECT_EQ(served->protocol, SOCKET_PROTOCOL_TCP);
    EXPECT_STREQ(served->host, "localhost");
    EXPECT_TRUE(log.has("listening on port " + std::to_string(listener->port) + " ok."));

    sockets.set_socket_option(client, SOCKET_OPTION_TCPNODELAY);
    ASSERT_EQ(send_text(client, "hello"), 5);
    ASSERT_EQ(sockets.receive_socket_get_data_len(served), 5);
    EXPECT_EQ(sockets.receive_socket_get_data_len(served), 5) << "a look must not consume";
    unsigned char buffer[16] = {};
    ASSERT_EQ(sockets.receive_socket(served, buffer, sizeof buffer), 5);
    EXPECT_EQ(text_of(buffer, 5), "hello");
    EXPECT_TRUE(log.has("received 5 bytes on socket " + std::to_string(served->handle) + " - buffer: hello"));

    ASSERT_EQ(send_text(served, "back"), 4);
    ASSERT_EQ(sockets.receive_socket(client, buffer, sizeof buffer), 4);
    EXPECT_EQ(text_of(buffer, 4), "back");

    // `served` has taken all 5 bytes by now. Closing a socket with unread bytes can send a reset,
    // and the client would then see an error in place of the 0 that marks an orderly end.
    EXPECT_TRUE(sockets.close_connection(served));
    EXPECT_EQ(served->handle, 0u);
    EXPECT_FALSE(sockets.shutdown_socket(served)) << "a closed socket has nothing to shut down";
    EXPECT_EQ(sockets.receive_socket(client, buffer, sizeof buffer), 0) << "the peer has closed";
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR), testing::IsEmpty());
}

TEST_F(Sockets, LookingAtALongMessageSeesAtMost1023BytesAndTakesNone) {
    connect_pair();
    std::string long_message(5000, 'x');
    ASSERT_EQ(send_text(client, long_message), 5000);
    // The 5000 bytes may arrive in several pieces, so the look is repeated until it reports its
    // limit.
    ASSERT_TRUE(wait_until([&] { return sockets.receive_socket_get_data_len(served) == 1023; }));

    std::vector<unsigned char> buffer(6000);
    int total = 0;
    // A stream may hand the message over in parts: each pass appends at `total` and offers only
    // the room left. A result of 0 or less also ends the wait, so a lost connection shows at once
    // as a short total and not as a timeout.
    ASSERT_TRUE(wait_until([&] {
        const int got = sockets.receive_socket(served, buffer.data() + total, 6000 - total);
        total += got > 0 ? got : 0;
        return total >= 5000 || got <= 0;
    }));
    EXPECT_EQ(total, 5000);
}

TEST_F(Sockets, UnknownTypeAndProtocolGiveATcpStreamThatKeepsTheirValues) {
    listener = keep(sockets.create_tcp_server_socket(0));
    // Reading both values back shows that they are stored unchanged; the connect to a TCP listener
    // shows that a stream was made all the same.
    Socket* odd = keep(sockets.create_socket(SOCKET_TYPE(7), SOCKET_PROTOCOL(9)));
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->type, 7);
    EXPECT_EQ(odd->protocol, 9);
    EXPECT_TRUE(sockets.connect_socket(odd, "localhost", listener->port));
}

TEST_F(Sockets, BindingIgnoresTheHostAndTakesEveryInterface) {
    Socket* socket = keep(sockets.create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP));
    SockAddr address;
    // An address from a block reserved for documentation, so the machine should not own it and a
    // bind that used it would fail.
    std::strcpy(address.host, "203.0.113.9");
    ASSERT_TRUE(sockets.bind_socket(socket, &address)) << "a host that is not ours must not matter";
    ASSERT_TRUE(sockets.listen_socket(socket, 1));
    SockAddr loopback;
    // The port is read back from the bound socket, as the test never chose one.
    loopback.port = socket->port;
    std::strcpy(loopback.host, "127.0.0.1");
    EXPECT_TRUE(sockets.connect_socket(keep(sockets.create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP)),
                                       &loopback));
}

TEST_F(Sockets, HostThatFillsItsWholeFieldIsReadNoFurther) {
    listener = keep(sockets.create_tcp_server_socket(0));
    // 127.0.0.1 with its last part padded with zeros (octal 1) to all 128 bytes, unterminated. A digit after
    // the field would name another address; with nothing after it, a longer read leaves the allocation.
    const std::string name = "127.0.0." + std::string(sizeof(SockAddr::host) - 9, '0') + "1";
    // The 8 characters of "127.0.0.", 119 zeros and the final 1 fill the 128 bytes exactly. A 7
    // read as well would make the last part octal 17, so the name would mean 127.0.0.15.
    struct Followed {
        SockAddr address;
        char after[2] = "7";
    };
    // Rules out padding, so that `after` starts on the very byte behind the address.
    static_assert(offsetof(Followed, after) == sizeof(SockAddr));
    auto followed = std::make_unique<Followed>();
    auto alone = std::make_unique<SockAddr>();
    for (SockAddr* address : {&followed->address, alone.get()}) {
        std::memcpy(address->host, name.data(), sizeof address->host);
        address->port = listener->port;
        Socket* socket = keep(sockets.create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP));
        EXPECT_TRUE(sockets.connect_socket(socket, address));
        EXPECT_TRUE(log.has("socket connection to server " + name + " on port " +
                            std::to_string(listener->port) + " ok."));
        // Takes the connection off the listener's queue before the next round, and fails the test
        // if none arrived.
        keep(sockets.accept_connection(listener));
    }
}

TEST_F(Sockets, UdpDatagramNamesItsSender) {
    Socket* receiver = keep(sockets.create_udp_server_socket(0));
    Socket* sender = keep(sockets.create_udp_server_socket(0));
    ASSERT_TRUE(receiver && sender);
    EXPECT_TRUE(log.has("bind server socket [" + std::to_string(receiver->handle) + "] to port [" +
                        std::to_string(receiver->port) + "] ok."));

    unsigned char ping[] = {'p', 'i', 'n', 'g'};
    EXPECT_EQ(sockets.send_udp(sender, "localhost", receiver->port, ping, 4), 4);
    unsigned char buffer[16] = {};
    SockAddr from;
    from.port = 1;
    std::strcpy(from.host, "stale host text");
    ASSERT_EQ(sockets.receive_udp(receiver, &from, buffer, sizeof buffer), 4);
    EXPECT_EQ(text_of(buffer, 4), "ping");
    EXPECT_STREQ(from.host, "127.0.0.1");
    EXPECT_EQ(from.port, sender->port);
    EXPECT_TRUE(log.has("received 4 bytes from 127.0.0.1."));

    EXPECT_EQ(sockets.send_udp(sender, "127.0.0.1", receiver->port, ping, 2), 2);
    // The sender is optional: with null the datagram is still taken, and the log line leaves the
    // address out.
    EXPECT_EQ(sockets.receive_udp(receiver, nullptr, buffer, sizeof buffer), 2);
    EXPECT_TRUE(log.has("received 2 bytes."));

    sockets.set_socket_option(sender, SOCKET_OPTION_BROADCAST);
    // The outcome of the option is visible here only in the log, so success is the absence of the
    // failure line.
    EXPECT_FALSE(log.has("unable to set socket option"));
}

TEST_F(Sockets, FailedUdpReceiveLeavesTheSenderEmpty) {
    Socket* receiver = keep(sockets.create_udp_server_socket(0));
    // Nothing is ever sent to this socket, so a blocking receive would not return.
    sockets.set_socket_option(receiver, SOCKET_OPTION_NONBLOCKING);
    unsigned char buffer[16];
    std::memset(buffer, 0xAB, sizeof buffer);
    SockAddr from;
    from.port = 4242;
    // Fills all but the last byte, so that the host starts as the longest terminated text the
    // field can hold.
    std::memset(from.host, 'z', sizeof from.host - 1);
    from.host[sizeof from.host - 1] = '\0';

    EXPECT_EQ(sockets.receive_udp(receiver, &from, buffer, sizeof buffer), -1) << "nothing is waiting";
    EXPECT_STREQ(from.host, "");
    EXPECT_EQ(from.port, 0);
}

TEST_F(Sockets, LengthsOfZeroOrLessMoveNothing) {
    connect_pair();
    Socket* receiver = keep(sockets.create_udp_server_socket(0));
    unsigned char data[8] = {'a', 'b', 'c', 'd', 'e'};
    // The socket sends to itself, so one datagram is waiting on it throughout the loop below.
    ASSERT_EQ(sockets.send_udp(receiver, "127.0.0.1", receiver->port, data, 5), 5);
    ASSERT_EQ(send_text(client, "abcde"), 5);
    // The bytes must be there before the loop starts; otherwise a receive could move nothing
    // merely because nothing had arrived.
    ASSERT_TRUE(wait_until([&] { return sockets.receive_socket_get_data_len(served) == 5; }));

    // 0 is the limit itself. The negative ones would become huge if they reached a system call
    // that takes an unsigned size.
    for (const int length : {0, -1, -100000}) {
        SCOPED_TRACE(length);
        SockAddr from;
        // A receive that fails empties the sender; one refused for its length has to leave it
        // alone.
        std::strcpy(from.host, "kept");
        EXPECT_EQ(sockets.send_socket(client, data, length), 0);
        EXPECT_EQ(sockets.receive_socket(served, data, length), 0);
        EXPECT_EQ(sockets.send_udp(receiver, "127.0.0.1", receiver->port, data, length), 0);
        EXPECT_EQ(sockets.receive_udp(receiver, &from, data, length), 0);
        EXPECT_STREQ(from.host, "kept");
    }
    unsigned char buffer[8] = {};
    EXPECT_EQ(sockets.receive_udp(receiver, nullptr, buffer, sizeof buffer), 5)
        << "the datagram is still there";
    EXPECT_EQ(sockets.receive_socket(served, buffer, sizeof buffer), 5) << "the bytes are still there";
}

TEST_F(Sockets, FailuresAreRefusedWithTheirLines) {
    const unsigned short unused = free_port();
    Socket* socket = keep(sockets.create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP));
    EXPECT_FALSE(sockets.connect_socket(socket, "127.0.0.1", unused));
    EXPECT_TRUE(
        log.has("socket connection to server 127.0.0.1 on port " + std::to_string(unused) + " failed."));
    // Names under .invalid are reserved never to resolve, so this fails at the lookup and not at
    // the connect.
    EXPECT_FALSE(sockets.connect_socket(socket, "no-such-host.invalid", 80));
    EXPECT_TRUE(log.has("socket connection to server no-such-host.invalid on port 80 failed."));
    EXPECT_EQ(sockets.accept_connection(socket), nullptr) << "the socket does not listen";

    // The holder is a UDP socket because TCP and UDP ports are separate: a TCP one on the same
    // number would not stop the second create.
    Socket* holder = keep(sockets.create_udp_server_socket(0));
    const std::string held = std::to_string(holder->port);
    EXPECT_EQ(sockets.create_udp_server_socket(holder->port), nullptr);
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR), Contains(HasSubstr("to port " + held + " failed.")));
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR),
                Contains(HasSubstr("create server socket on port [" + held + "] failed.")));

    EXPECT_FALSE(sockets.listen_socket(holder, 1)) << "datagram sockets do not listen";
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR), Contains(HasSubstr("listen on port " + held + " failed.")));
    unsigned char byte = 'b';
    // A host that cannot be resolved counts as 0 bytes sent, not as -1.
    EXPECT_EQ(sockets.send_udp(holder, "no-such-host.invalid", 9, &byte, 1), 0);
}

TEST_F(Sockets, OptionFailuresAreLoggedAtTheirLevel) {
    Socket broken;
    // The handle is 1073741824, far above what a process normally has open, so the system refuses
    // the options. The struct is a local that never goes through `keep`, so the fixture does not
    // try to kill it.
    broken.handle = 1u << 30;
    const std::string prefix =
        "omrin::SocketCore::set_socket_option() - socket " + std::to_string(1 << 30) + " - ";
    // The level is part of the contract: the first three failures are debug lines, while broadcast
    // and an unknown option are errors.
    const struct {
        SOCKET_OPTION option;
        LOG_LEVEL level;
        const char* line;
    } cases[] = {
        {SOCKET_OPTION_REUSEADDR, LOG_LEVEL_DEBUG, "unable to set socket option SOCKET_OPTION_REUSEADDR."},
        {SOCKET_OPTION_TCPNODELAY, LOG_LEVEL_DEBUG, "unable to set socket option SOCKET_OPTION_TCPNODELAY."},
        {SOCKET_OPTION_NONBLOCKING, LOG_LEVEL_DEBUG,
         "unable to set socket option SOCKET_OPTION_NONBLOCKING."},
        {SOCKET_OPTION_BROADCAST, LOG_LEVEL_ERROR, "unable to set socket option SOCKET_OPTION_BROADCAST."},
        {SOCKET_OPTION(9), LOG_LEVEL_ERROR, "unknown option (9)."},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.line);
        log.clear();
        sockets.set_socket_option(&broken, entry.option);
        EXPECT_THAT(log.lines(entry.level), Contains(prefix + entry.line));
    }
}

// A refusal gives false, null or 0 according to the return type. An int result of 0 also tells it
// from the -1 of a receive that the system failed.
TEST_F(Sockets, NullArgumentsAreRefusedWithoutACall) {
    SockAddr address;
    unsigned char byte = 0;
    EXPECT_FALSE(sockets.close_socket(nullptr));
    EXPECT_FALSE(sockets.kill_socket(nullptr));
    EXPECT_FALSE(sockets.bind_socket(nullptr, &address));
    EXPECT_EQ(sockets.accept_connection(nullptr), nullptr);
    EXPECT_FALSE(sockets.connect_socket(nullptr, &address));
    EXPECT_EQ(sockets.send_socket(nullptr, &byte, 1), 0);
    EXPECT_EQ(sockets.receive_socket_get_data_len(nullptr), 0);
    EXPECT_EQ(sockets.receive_udp(nullptr, &address, &byte, 1), 0);
    sockets.set_socket_option(nullptr, SOCKET_OPTION_REUSEADDR);

    // From here on the socket is real and another pointer is null, so each argument is checked for
    // itself.
    Socket* socket = keep(sockets.create_socket(SOCKET_TYPE_DGRAM, SOCKET_PROTOCOL_UDP));
    EXPECT_FALSE(sockets.bind_socket(socket, nullptr));
    EXPECT_FALSE(sockets.connect_socket(socket, nullptr, 1));
    EXPECT_EQ(sockets.send_socket(socket, nullptr, 1), 0);
    EXPECT_EQ(sockets.send_udp(socket, nullptr, 1, &byte, 1), 0);
    EXPECT_EQ(sockets.receive_udp(socket, &address, nullptr, 1), 0);
    // Stands last so that it covers all the calls above: refusing null logs no error.
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR), testing::IsEmpty());
}

TEST_F(Sockets, StoppingOneCoreLeavesAnotherWorking) {
    {
        SocketCore other;
        EXPECT_FALSE(other.stop()) << "not started";
        EXPECT_TRUE(other.start());
        EXPECT_TRUE(other.start()) << "starts count";
        EXPECT_TRUE(other.stop());
        EXPECT_FALSE(other.stop());
    }
    // `other` has been destroyed by now, not just stopped. The socket sends to itself, so one
    // socket shows that both directions of the fixture's core still work.
    Socket* socket = keep(sockets.create_udp_server_socket(0));
    unsigned char byte = 'b';
    EXPECT_EQ(sockets.send_udp(socket, "127.0.0.1", socket->port, &byte, 1), 1);
    EXPECT_EQ(sockets.receive_udp(socket, nullptr, &byte, 1), 1);
}

} // namespace
} // namespace omrin::test
