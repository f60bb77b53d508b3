/*
 * Runs the blocking loops of a TcpServer on a thread of their own and talks to them as clients
 * over loopback. The fixture starts a loop, waits until it listens and later joins it for its
 * result: 1 after a stop message from a client, 0 after `send_stop_message` or when the port is
 * taken. Procedures reach the test's records through the user pointer, and as they may run on
 * other threads, the records are guarded by a mutex or are atomic. Tests that have to hold for
 * `run` with inline and with threaded procedures are parameterised; the rest cover the stop text,
 * `run_v2` with its limited slots, and shutdown.
 */
#include "net_test.h"
#include "peer.h"

#include <omrin/net/tcp_server.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace omrin::test {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

/// What the host's procedures were handed, from whichever threads.
struct Inbox {
    // `text` ends at the first zero byte and `bytes` goes by the size, so the two differ when a
    // zero lies inside the message or the size is wrong.
    struct Message {
        std::string text;
        std::string bytes; ///< All that the size counts but the terminator.
        int size;
        bool terminated;
        std::thread::id thread;
    };

    // The size has to be at least 1, as it counts the terminator: "hello" comes with size 6, so
    // `bytes` takes 5 and data[5] must be zero. Everything is copied, so no record points into the
    // server's buffer.
    void add(const unsigned char* data, int size) {
        const std::lock_guard lock(mutex);
        messages.push_back({std::string(reinterpret_cast<const char*>(data)),
                            std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size - 1)),
                            size, data[size - 1] == 0, std::this_thread::get_id()});
    }

    // Locks because a test polls this while procedures on other threads may still be adding.
    size_t count() const {
        const std::lock_guard lock(mutex);
        return messages.size();
    }

    std::vector<std::string> texts() const {
        const std::lock_guard lock(mutex);
        std::vector<std::string> result;
        for (const Message& message : messages) result.push_back(message.text);
        return result;
    }

    mutable std::mutex mutex;
    // Tests touch this directly, without the mutex, only when no procedure can run: before a
    // start, or after the loop and its threads have ended.
    std::vector<Message> messages;
};

// Must be registered with an Inbox as its user pointer, which the cast relies on.
void collect(SocketCore*, Socket*, unsigned char* data, int size, void* user) {
    static_cast<Inbox*>(user)->add(data, size);
}

class Server : public NetTest {
protected:
    // The loop uses `server` and `port`, and destroying a thread that is still joinable ends the
    // process, so it has to be joined before the members go. After `finish` it is no longer
    // joinable and this step is skipped.
    ~Server() override {
        // A test that failed half-way may leave a loop running.
        if (loop.joinable()) {
            server.send_stop_message();
            loop.join();
        }
        // `inbox` is declared after `server` and so is destroyed before it. Stopping here makes
        // the procedures' threads end while the inbox they write to still exists.
        server.stop();
    }

    /// Runs `run` (or `run_v2`) on a thread of its own and waits until it listens.
    void start(bool second_form = false) {
        // Reset so that a second start in the same test cannot pass on the result of the first.
        result = -1;
        loop = std::thread(
            [this, second_form] { result = second_form ? server.run_v2(port) : server.run(port); });
        // Kept now, because a joined thread's get_id no longer names it and the tests compare
        // after the join.
        loop_thread = loop.get_id();
        ASSERT_TRUE(wait_until([&] { return server.is_running(); })) << "the loop never listened";
    }

    /// Waits for the loop to return and gives its result.
    int finish() {
        // Blocks for as long as the loop runs, so something must already have asked it to end.
        loop.join();
        return result;
    }

    // Returns once the text is sent and the client closed, not once the server has taken it;
    // `wait_for` is there for that.
    void send(std::string_view text) { ASSERT_TRUE(send_message(port, text)) << text; }

    void wait_for(size_t messages) {
        ASSERT_TRUE(wait_until([&] { return inbox.count() >= messages; })) << inbox.count() << " arrived";
    }

    TcpServer server;
    // Can be initialised here because the base class, with its started `sockets`, is built before
    // these members. Every start in a test uses this same port.
    unsigned short port = free_port();
    Inbox inbox;
    std::thread loop;
    std::thread::id loop_thread;
    std::atomic<int> result{-1};
};

/// `run` with its procedure called inline (false) or on a thread per client (true).
class BothForms : public Server, public testing::WithParamInterface<bool> {
protected:
    BothForms() {
        server.set_client_proc(collect, &inbox);
        server.threaded_client_callback(GetParam());
    }
};

TEST_F(Server, InlineRunHandsEachMessageWithItsTerminatorUntilTheStopMessage) {
    server.set_client_proc(collect, &inbox);
    // The second round runs the same server on the same port, so a loop ended by a stop message
    // must leave both fit for use.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        inbox.messages.clear();
        start();
        send("hello");
        Socket* quiet = connect_to(port);
        sockets.kill_socket(quiet);
        // One character short of the stop text, so it has to be handed over like any other
        // message.
        send("STOP_OMRIN_TCP_SERVE");
        // The stop text only has to begin the message, so the second round adds more behind it.
        send(round == 0 ? "STOP_OMRIN_TCP_SERVER" : "STOP_OMRIN_TCP_SERVER and the rest");
        EXPECT_EQ(finish(), 1);
        EXPECT_FALSE(server.is_running());
        EXPECT_THAT(inbox.texts(), ElementsAre("hello", "STOP_OMRIN_TCP_SERVE"))
            << "a connection without data reaches no procedure; a short stop text is a message";
        ASSERT_EQ(inbox.messages.size(), 2u);
        EXPECT_EQ(inbox.messages[0].size, 6);
        EXPECT_TRUE(inbox.messages[0].terminated);
        EXPECT_EQ(inbox.messages[0].thread, loop_thread);
    }
    EXPECT_TRUE(log.has("received stop message. Exit from tcp svr loop."));
}

TEST_F(Server, StopMessageCanBeChangedAndIsCutTo127Characters) {
    server.set_client_proc(collect, &inbox);
    server.set_stop_message(std::string(200, 'q').c_str());
    EXPECT_EQ(std::string(server.get_stop_message()), std::string(127, 'q'));
    EXPECT_TRUE(log.has("new stop message: " + std::string(127, 'q') + " - length=127."));
    // Null is ignored and leaves the earlier text, here the 127 characters, in place.
    server.set_stop_message(nullptr);
    EXPECT_EQ(std::string(server.get_stop_message()), std::string(127, 'q'));

    server.set_stop_message("quit");
    start();
    // The default text loses its meaning once replaced, so it arrives as an ordinary message.
    send("STOP_OMRIN_TCP_SERVER");
    send("quit now");
    EXPECT_EQ(finish(), 1);
    EXPECT_THAT(inbox.texts(), ElementsAre("STOP_OMRIN_TCP_SERVER"));
}

TEST_F(Server, EmptyStopMessageMatchesNothing) {
    server.set_client_proc(collect, &inbox);
    // A stop text is matched against the start of a message, and every message starts with the
    // empty text. Were it not excluded, "anything" would already end the loop.
    server.set_stop_message("");
    start();
    send("anything");
    send("STOP_OMRIN_TCP_SERVER");
    wait_for(2);
    EXPECT_TRUE(server.is_running());
    EXPECT_TRUE(server.send_stop_message());
    EXPECT_EQ(finish(), 0);
    EXPECT_THAT(inbox.texts(), ElementsAre("anything", "STOP_OMRIN_TCP_SERVER"));
}

TEST_F(Server, StopMessageFromAnotherPeerIsAnOrdinaryMessage) {
    server.set_client_proc(collect, &inbox);
    start();
    ASSERT_TRUE(send_from("127.0.0.2", port, "STOP_OMRIN_TCP_SERVER"));
    wait_for(1);
    EXPECT_TRUE(server.is_running());
    EXPECT_THAT(inbox.texts(), ElementsAre("STOP_OMRIN_TCP_SERVER"));
    send("STOP_OMRIN_TCP_SERVER");
    EXPECT_EQ(finish(), 1);
}

TEST_F(Server, SendStopMessageEndsABlockedRunAndNeedsOne) {
    EXPECT_FALSE(server.send_stop_message()) << "no loop";
    start();
    // No client has connected, so the request itself has to wake the loop.
    EXPECT_TRUE(server.send_stop_message());
    EXPECT_EQ(finish(), 0);
    EXPECT_FALSE(server.is_running());
    EXPECT_FALSE(server.send_stop_message()) << "the loop has ended";
}

TEST_P(BothForms, SilentClientGivesWayToAStopRequestAtOnce) {
    start();
    Socket* silent = connect_to(port);
    ASSERT_NE(silent, nullptr);
    // Gives the server time to accept the client and start waiting for its data, which is the wait
    // that the request must break.
    std::this_thread::sleep_for(100ms);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(server.send_stop_message());
    EXPECT_EQ(finish(), 0);
    EXPECT_TRUE(closed_by_peer(silent, 2s));
    // Well below the 5 s after which a silent client is closed anyway, so the request must have
    // been the cause.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
    sockets.kill_socket(silent);
    EXPECT_EQ(inbox.count(), 0u);
}

TEST_P(BothForms, SilentClientIsClosedAfterFiveSeconds) {
    start();
    Socket* silent = connect_to(port);
    ASSERT_NE(silent, nullptr);
    const auto connected = std::chrono::steady_clock::now();
    send("after the silence");
    // The limit lies above the upper bound checked below, so a close that is somewhat late fails
    // on its measured time.
    EXPECT_TRUE(closed_by_peer(silent, 8s));
    const auto waited = std::chrono::steady_clock::now() - connected;
    // The margin below 5 s is needed because the clock here starts after the connect, when the
    // server's may already be running.
    EXPECT_GE(waited, 4500ms);
    EXPECT_LT(waited, 7500ms);
    sockets.kill_socket(silent);
    wait_for(1);
    EXPECT_THAT(inbox.texts(), ElementsAre("after the silence"));
    send("STOP_OMRIN_TCP_SERVER");
    EXPECT_EQ(finish(), 1);
}

TEST_P(BothForms, SilentClientsHoldUpNoOtherClient) {
    start();
    Socket* silent[] = {connect_to(port), connect_to(port)};
    ASSERT_TRUE(silent[0] && silent[1]);
    std::this_thread::sleep_for(50ms);
    // Each client waits until the server has taken its message and closed. Were the silent ones waited for
    // first, they would cost 5 s each.
    std::chrono::duration<double> longest{};
    for (int c = 0; c < 5; ++c) {
        const auto began = std::chrono::steady_clock::now();
        ASSERT_TRUE(send_message(port, "client " + std::to_string(c), true));
        // The type is spelled out because `longest` holds seconds as a double while the clock's
        // difference has another type, and std::max needs both to be the same.
        longest = std::max<std::chrono::duration<double>>(longest, std::chrono::steady_clock::now() - began);
    }
    // Waiting out both silent clients one after the other would take 10 s, so 1 s tells the cases
    // apart even on a slow machine.
    EXPECT_LT(longest.count(), 1.0) << "seconds that a client waited behind the silent ones";
    wait_for(5);

    const auto asked = std::chrono::steady_clock::now();
    send("STOP_OMRIN_TCP_SERVER");
    EXPECT_EQ(finish(), 1);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count(), 1.0)
        << "seconds that the stop message waited behind the silent clients";
    for (Socket* client : silent) {
        EXPECT_TRUE(closed_by_peer(client, 2s)) << "the end of the loop leaves no silent client open";
        sockets.kill_socket(client);
    }
    // Neither the silent clients nor the stop message may have reached the procedure.
    EXPECT_EQ(inbox.count(), 5u);
}

/// A message of the length whose bytes tell it from the others as far as the length allows. No zero byte.
std::string message_body(int number, size_t length) {
    // One byte leaves room for a letter only, so numbers 26 apart give the same body: 0 and 26 are
    // both "A".
    if (length == 1) return std::string(1, char('A' + number % 26));
    // For 3 the body is "3:" followed by v, w, x and so on, since 3 * 7 = 21 and 'a' + 21 is 'v';
    // after z it goes on with a.
    std::string body = std::to_string(number) + ":";
    for (int i = 0; body.size() < length; ++i) body += char('a' + (number * 7 + i) % 26);
    return body.substr(0, length);
}

TEST_P(BothForms, EveryMessageOfManyClientsArrivesOnceAndWholeUpTo1023Bytes) {
    constexpr int clients = 32, messages = 2000;
    // Picked by m % 4, so 500 messages have each length: the shortest, exactly the limit, one byte
    // over it and far over it.
    constexpr size_t lengths[] = {1, 1023, 1024, 4000};
    start();
    std::atomic<int> failures{0};
    std::vector<std::thread> senders;
    for (int c = 0; c < clients; ++c)
        senders.emplace_back([&, c] {
            // Client c sends c, c + 32, c + 64 and so on, so the 2000 messages are shared out
            // without overlap. As 32 is a multiple of 4, a client keeps to one length.
            for (int m = c; m < messages; m += clients)
                if (!send_message(port, message_body(m, lengths[m % 4]), true)) ++failures;
        });
    for (std::thread& sender : senders) sender.join();
    EXPECT_EQ(failures, 0);
    wait_for(messages);
    send("STOP_OMRIN_TCP_SERVER");
    EXPECT_EQ(finish(), 1);
    // Waits for the procedures' threads, after which the messages can be read without the lock.
    server.stop();

    // Multisets, because the 500 one-byte messages fall on just 13 letters; a plain set would hide
    // lost or repeated ones.
    std::multiset<std::string> expected, arrived;
    for (int m = 0; m < messages; ++m)
        expected.insert(message_body(m, std::min<size_t>(lengths[m % 4], 1023)));
    for (const Inbox::Message& message : inbox.messages) {
        arrived.insert(message.bytes);
        EXPECT_EQ(message.size, int(message.bytes.size()) + 1);
        EXPECT_TRUE(message.terminated);
    }
    EXPECT_TRUE(arrived == expected)
        << arrived.size() << " arrived of " << expected.size()
        << ": a message was lost, repeated, altered or cut elsewhere than at 1023";
    std::set<std::thread::id> threads;
    for (const Inbox::Message& message : inbox.messages) threads.insert(message.thread);
    // No other thread can have the loop's id while the loop runs. The number of ids is not checked
    // for the threaded form, as a system may reuse the id of a thread that has ended.
    if (GetParam())
        EXPECT_EQ(threads.count(loop_thread), 0u) << "threaded procedures ran inline";
    else
        EXPECT_THAT(threads, ElementsAre(loop_thread)) << "inline procedures ran on another thread";
}

// Names the two variants in the test output, where they would otherwise appear as 0 and 1.
INSTANTIATE_TEST_SUITE_P(Run, BothForms, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "Threaded" : "Inline";
});

struct SlowHost {
    std::atomic<bool> done{false};
};

// Sleeps so that the loop can end first, and then still uses the core and the client. `done` is
// set last, so it tells that the whole procedure has run.
void answer_slowly(SocketCore* core, Socket* client, unsigned char*, int, void* user) {
    std::this_thread::sleep_for(300ms);
    unsigned char reply[] = {'o', 'k'};
    core->send_socket(client, reply, 2);
    static_cast<SlowHost*>(user)->done = true;
}

TEST_F(Server, StopWaitsForTheThreadsOfRun) {
    SlowHost host;
    server.set_client_proc(answer_slowly, &host);
    server.threaded_client_callback(true);
    start();
    send("work");
    send("STOP_OMRIN_TCP_SERVER");
    EXPECT_EQ(finish(), 1);
    // The loop has returned, but the procedure may still be in its 300 ms sleep, so `stop` has to
    // wait for it. `host` is a local that the procedure writes to, which makes that wait necessary
    // here too.
    server.stop();
    EXPECT_TRUE(host.done) << "stop returned while a procedure still used the sockets";
}

TEST_F(Server, DestructionWaitsForTheThreadsOfRun) {
    // Declared outside the block so that it outlives the server whose thread writes to it.
    SlowHost host;
    {
        TcpServer doomed;
        doomed.set_client_proc(answer_slowly, &host);
        doomed.threaded_client_callback(true);
        std::thread doomed_loop([&] { doomed.run(port); });
        ASSERT_TRUE(wait_until([&] { return doomed.is_running(); }));
        send("work");
        send("STOP_OMRIN_TCP_SERVER");
        doomed_loop.join();
    }
    EXPECT_TRUE(host.done) << "the server was destroyed under a running procedure";
}

/// What the connection procedure saw.
struct Connections {
    void add(std::string text, const TcpServerClientThreadParams* context) {
        // Has to be asked on the procedure's own thread, as the answer depends on who calls.
        const bool handle_is_own = is_calling_thread(context->thread);
        const std::lock_guard lock(mutex);
        texts.push_back(std::move(text));
        // Stores a copy, so that the checks do not depend on how long the server keeps the
        // context.
        contexts.push_back(*context);
        handles_named_their_thread.push_back(handle_is_own);
    }

    size_t count() const {
        const std::lock_guard lock(mutex);
        return texts.size();
    }

    // One lock covers all three vectors, so the same index means the same connection in each.
    mutable std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<TcpServerClientThreadParams> contexts;
    std::vector<bool> handles_named_their_thread;
};

void read_connection(SocketCore* core, Socket* client, void* context, void* user) {
    unsigned char buffer[64] = {};
    // Leaves the last of the 64 zeroed bytes alone, so even a full read of 63 is terminated. A
    // result of 0 or less is recorded as "(nothing)", so a connection without data counts too.
    const int received = core->receive_socket(client, buffer, sizeof buffer - 1);
    static_cast<Connections*>(user)->add(received > 0 ? reinterpret_cast<char*>(buffer) : "(nothing)",
                                         static_cast<TcpServerClientThreadParams*>(context));
}

TEST_F(Server, RunV2ServesEachConnectionOnAThread) {
    Connections connections;
    server.set_client_proc_v2(read_connection, &connections);
    server.threaded_client_callback(true);
    start(true);
    send("first");
    send("second");
    ASSERT_TRUE(wait_until([&] { return connections.count() == 2; }));
    EXPECT_TRUE(server.send_stop_message());
    EXPECT_EQ(finish(), 0);
    // Besides its result, this matters for what follows: the vectors are read without the lock
    // once the threads are done.
    EXPECT_TRUE(server.stop());

    // Each connection has its own thread, so either may be recorded first.
    EXPECT_THAT(connections.texts, testing::UnorderedElementsAre("first", "second"));
    for (const TcpServerClientThreadParams& context : connections.contexts) {
        EXPECT_EQ(context.owner, &server);
        EXPECT_EQ(context.port, port);
        EXPECT_EQ(context.user_data, &connections);
        EXPECT_EQ(context.client_proc_v2, &read_connection);
        EXPECT_EQ(context.reserved_a, 0);
        EXPECT_EQ(context.reserved_b, 0);
    }
    EXPECT_THAT(connections.handles_named_their_thread, ElementsAre(true, true))
        << "the context's handle must be its own thread's, there before the procedure runs";
}

TEST_F(Server, RunV2WithoutThreadsClosesConnectionsUnserved) {
    Connections connections;
    server.set_client_proc_v2(read_connection, &connections);
    // Threads were not asked for, and unlike `run`, this form does not call its procedure inline
    // instead.
    start(true);
    Socket* client = connect_to(port);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(closed_by_peer(client));
    sockets.kill_socket(client);
    EXPECT_TRUE(server.send_stop_message());
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(connections.count(), 0u);
}

TEST_F(Server, RunV2HoldsAt128ConnectionsUntilTheSlotsAreFreed) {
    Connections connections;
    server.set_client_proc_v2(read_connection, &connections);
    server.threaded_client_callback(true);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        log.clear();
        start(true);
        // Each client waits for the server to close, so they come one after another and are never
        // 128 at once. The slots fill up all the same, because a slot stays taken after its
        // connection has ended.
        for (int c = 0; c < 128; ++c) ASSERT_TRUE(send_message(port, "c", true));
        // The records are kept across the rounds, so the count to reach is 128 and then 256.
        ASSERT_TRUE(wait_until([&] { return connections.count() == size_t(128 * (round + 1)); }));
        EXPECT_FALSE(log.has("max client threads"));

        Socket* extra = connect_to(port);
        ASSERT_NE(extra, nullptr);
        EXPECT_TRUE(closed_by_peer(extra));
        sockets.kill_socket(extra);
        EXPECT_THAT(
            log.lines(LOG_LEVEL_ERROR),
            Contains("omrin::TcpServer::run() - unable to handle new TCP connection: max client threads "
                     "(128) reached."));
        EXPECT_TRUE(server.send_stop_message());
        EXPECT_EQ(finish(), 0);
        if (round == 0) {
            // Frees the slots of the finished threads; without it the second round would be
            // refused from its first client on.
            EXPECT_TRUE(server.cleanup_client_threads());
        }
    }
    EXPECT_EQ(connections.count(), 256u) << "the connection beyond the slots was served";
}

TEST_F(Server, StopWakesAConnectionThreadBlockedInAReceive) {
    Connections connections;
    server.set_client_proc_v2(read_connection, &connections);
    server.threaded_client_callback(true);
    start(true);
    Socket* silent = connect_to(port);
    ASSERT_NE(silent, nullptr);
    // Time for the connection's thread to start and block in its receive.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(server.send_stop_message());
    EXPECT_EQ(finish(), 0);
    EXPECT_TRUE(server.stop());
    // The client neither sends nor closes before this point, so the receive can only have been
    // ended from the server's side. The record shows that the procedure then ran on to its end.
    EXPECT_THAT(connections.texts, ElementsAre("(nothing)"));
    sockets.kill_socket(silent);
}

TEST_F(Server, LoopEndsAtOnceWhenThePortIsTaken) {
    Socket* holder = sockets.create_tcp_server_socket(0);
    ASSERT_NE(holder, nullptr);
    // Called on the test's own thread, as a failed create returns without looping; a loop that did
    // start would hang here.
    EXPECT_EQ(server.run(holder->port), 0);
    EXPECT_EQ(server.run_v2(holder->port), 0);
    EXPECT_FALSE(server.is_running());
    EXPECT_THAT(log.lines(LOG_LEVEL_ERROR),
                Contains("omrin::TcpServer::run() - unable to create a TCP socket."));
    sockets.kill_socket(holder);
}

TEST_F(Server, IdsDifferAndCleanupNeedsSockets) {
    TcpServer other;
    EXPECT_NE(other.getid(), server.getid());
    EXPECT_FALSE(other.cleanup_client_threads()) << "nothing has started";
    EXPECT_TRUE(other.init());
    // `init` is enough for this to succeed, though no loop has run and there are no threads to
    // clean up.
    EXPECT_TRUE(other.cleanup_client_threads());
    EXPECT_TRUE(other.stop());
}

} // namespace
} // namespace omrin::test
