#include <omrin/core/log.h>
#include <omrin/core/thread.h>
#include <omrin/net/tcp_server.h>

#include "core/text.h"
#include "platform/sockets.h"
#include "platform/threads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace omrin {
namespace {

constexpr int max_client_threads = 128;
constexpr u32 loopback_address = 0x7F000001;

using Clock = std::chrono::steady_clock;

// A client of `run` that has sent nothing by then is closed, so that it cannot hold a thread or the loop's
// attention for ever.
constexpr auto silence_limit = std::chrono::seconds(5);
// The longest that any wait of `run` goes without looking for a stop request.
constexpr auto stop_check = std::chrono::milliseconds(20);

LogMgr& log() {
    return LogMgr::get();
}

// How long to wait now for an event due at `until`, at most until the next look for a stop request.
u32 milliseconds_until(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<u32>(std::clamp(left, std::chrono::milliseconds(0), stop_check).count());
}

// A client of an inline `run` that has not spoken yet. It waits beside the new connections, not before them.
struct SilentClient {
    Socket* client;
    Clock::time_point deadline;
};

} // namespace

// One client thread: its context, the message copy that `data` points into, and the thread.
struct ClientThread {
    TcpServerClientThreadParams params;
    std::vector<unsigned char> data;
    std::thread thread;
    // For a client of `run`: when it is closed unless it has spoken, and the loop that accepted it.
    Clock::time_point deadline;
    unsigned loop = 0;
    // Set as the thread's last act, so that joining it then does not wait.
    std::atomic<bool> finished{false};
};

// The lock guards every field but `id`, and the `client`, `data` and `data_size` of every context.
struct TcpServerData {
    std::mutex mutex;
    std::array<std::unique_ptr<ClientThread>, max_client_threads> client_threads;
    // The threads of `run`, which hold no slot.
    std::vector<std::unique_ptr<ClientThread>> message_threads;
    std::unique_ptr<SocketCore> core;
    Socket* server_socket = nullptr;
    const int id = GenId();
    bool running = false;
    bool stop_requested = false;
    // Whether a stop message, rather than `send_stop_message`, ended the loop.
    bool stopped_by_message = false;
    // Counts the loops run, so that a late client of an earlier one cannot stop the next.
    unsigned loop_count = 0;
    char stop_message[128] = "STOP_OMRIN_TCP_SERVER";
    int stop_message_length = 21;
    TcpServerMessageProc client_proc = nullptr;
    TcpServerConnectionProc client_proc_v2 = nullptr;
    void* user_data = nullptr;
    bool threaded = false;

    // Creates and starts the core when there is none. Null, with the error line, when it cannot start.
    SocketCore* ready_core() {
        std::lock_guard lock(mutex);
        if (!core) {
            auto created = std::make_unique<SocketCore>();
            if (!created->start()) {
                log().trace_error("omrin::TcpServer::run() - unable to start the socket core.");
                return nullptr;
            }
            core = std::move(created);
        }
        return core.get();
    }

    // The start of both loops. The listening socket, or null when the loop cannot run.
    Socket* open_loop(SocketCore*& loop_core, unsigned short port) {
        {
            std::lock_guard lock(mutex);
            running = false;
        }
        loop_core = ready_core();
        if (!loop_core) return nullptr;
        Socket* listening = loop_core->create_tcp_server_socket(port);
        if (!listening) {
            log().trace_error("omrin::TcpServer::run() - unable to create a TCP socket.");
            return nullptr;
        }
        // Published together, so that a stop request cannot fall between the reset and the socket.
        std::lock_guard lock(mutex);
        stop_requested = false;
        stopped_by_message = false;
        ++loop_count;
        server_socket = listening;
        running = true;
        return listening;
    }

    void close_loop(SocketCore* loop_core, Socket* listening) {
        {
            std::lock_guard lock(mutex);
            server_socket = nullptr;
        }
        loop_core->kill_socket(listening);
        std::lock_guard lock(mutex);
        running = false;
    }

    bool is_stop_requested() {
        std::lock_guard lock(mutex);
        return stop_requested;
    }

    bool is_stop_message(const Socket* client, const std::vector<unsigned char>& message) {
        std::lock_guard lock(mutex);
        // The empty stop message would match everything: it matches nothing.
        return stop_message_length > 0 && client->peer_address == loopback_address &&
               std::strncmp(reinterpret_cast<const char*>(message.data()), stop_message,
                            static_cast<size_t>(stop_message_length)) == 0;
    }

    // A stop message ends the loop that accepted its client, unless that loop is already ending or over.
    void stop_by_message(unsigned loop) {
        {
            std::lock_guard lock(mutex);
            if (stop_requested || loop != loop_count) return;
            stop_requested = true;
            stopped_by_message = true;
        }
        log().trace_debug("omrin::TcpServer::run() - received stop message. Exit from tcp svr loop.");
    }

    // Whether a client of a threaded `run` sends something, or closes, before its deadline. A stop request
    // ends the wait, but what has already arrived is still taken.
    bool wait_for_data(Socket* client, Clock::time_point deadline) {
        for (;;) {
            platform::WaitedSocket waited{client->handle};
            const int found = platform::sockets_wait_readable(&waited, 1, milliseconds_until(deadline));
            if (found != 0) return found > 0;
            if (is_stop_requested() || Clock::now() >= deadline) return false;
        }
    }

    // The first piece that a client of `run` has sent, at most 1023 bytes, and a terminator; empty when the
    // client closed or failed instead. Does not block once the client is ready.
    static std::vector<unsigned char> take_message(SocketCore* loop_core, Socket* client) {
        const int waiting = loop_core->receive_socket_get_data_len(client);
        if (waiting <= 0) return {};
        std::vector<unsigned char> message(static_cast<size_t>(waiting) + 1);
        const int received = loop_core->receive_socket(client, message.data(), waiting);
        if (received <= 0) return {};
        message.resize(static_cast<size_t>(received) + 1);
        return message;
    }

    // The thread takes its client under the lock, so that nobody shuts down a socket it has deleted.
    void end_client_thread(ClientThread& client_thread) {
        Socket* client = nullptr;
        {
            std::lock_guard lock(mutex);
            client = std::exchange(client_thread.params.client, nullptr);
        }
        client_thread.params.core->kill_socket(client);
        client_thread.finished = true;
    }

    // A client thread of `run`: it waits for the message itself, so that a silent client holds up nobody.
    void serve_message(ClientThread& client_thread) {
        TcpServerClientThreadParams& params = client_thread.params;
        std::vector<unsigned char> message;
        if (wait_for_data(params.client, client_thread.deadline))
            message = take_message(params.core, params.client);
        if (!message.empty() && is_stop_message(params.client, message)) {
            stop_by_message(client_thread.loop);
        } else if (!message.empty()) {
            {
                std::lock_guard lock(mutex);
                client_thread.data = std::move(message);
                params.data = client_thread.data.data();
                params.data_size = static_cast<int>(client_thread.data.size());
            }
            if (params.client_proc)
                params.client_proc(params.core, params.client, params.data, params.data_size,
                                   params.user_data);
        }
        end_client_thread(client_thread);
    }

    void serve_connection(ClientThread& client_thread) {
        // The loop holds the lock until the context has this thread's handle.
        { std::lock_guard lock(mutex); }
        TcpServerClientThreadParams& params = client_thread.params;
        if (params.client_proc_v2)
            params.client_proc_v2(params.core, params.client, &params, params.user_data);
        end_client_thread(client_thread);
    }

    // A client of an inline `run` that has spoken or closed: its message goes to the procedure on the loop's
    // thread, and the client is closed.
    void serve_inline(SocketCore* loop_core, Socket* client, unsigned loop) {
        std::vector<unsigned char> message = take_message(loop_core, client);
        if (!message.empty() && is_stop_message(client, message)) {
            stop_by_message(loop);
        } else if (!message.empty()) {
            std::unique_lock lock(mutex);
            const TcpServerMessageProc procedure = client_proc;
            void* const user = user_data;
            lock.unlock();
            if (procedure)
                procedure(loop_core, client, message.data(), static_cast<int>(message.size()), user);
        }
        loop_core->kill_socket(client);
    }

    // Joins the finished threads of `run`, which would otherwise pile up over a long run.
    void reap_message_threads() {
        std::vector<std::unique_ptr<ClientThread>> finished;
        {
            std::lock_guard lock(mutex);
            auto done =
                std::stable_partition(message_threads.begin(), message_threads.end(),
                                      [](const auto& client_thread) { return !client_thread->finished; });
            std::move(done, message_threads.end(), std::back_inserter(finished));
            message_threads.erase(done, message_threads.end());
        }
        for (auto& client_thread : finished) client_thread->thread.join();
    }

    // Shuts the clients down, so that a procedure blocked in a receive returns, and waits for the threads.
    template <typename Threads>
    void join(Threads& threads) {
        for (auto& client_thread : threads) {
            if (!client_thread) continue;
            if (client_thread->thread.joinable()) client_thread->thread.join();
            if (client_thread->params.client)
                client_thread->params.core->kill_socket(client_thread->params.client);
            client_thread.reset();
        }
    }

    template <typename Threads>
    static void shut_down_clients(SocketCore& socket_core, Threads& threads) {
        for (auto& client_thread : threads)
            if (client_thread && client_thread->params.client)
                socket_core.shutdown_socket(client_thread->params.client);
    }

    void join_message_threads() {
        std::vector<std::unique_ptr<ClientThread>> taken;
        {
            std::lock_guard lock(mutex);
            // Only a procedure can be blocked in a receive. A thread still waiting for its message ends by
            // itself on the stop request, and shutting its client down could lose a message just arrived.
            if (core)
                for (auto& client_thread : message_threads)
                    if (client_thread->params.data && client_thread->params.client)
                        core->shutdown_socket(client_thread->params.client);
            taken.swap(message_threads);
        }
        join(taken);
    }

    // A new client of `run`: on a thread of its own, which waits for its message, or else among the loop's
    // silent clients. False when it could be neither, and the client stays the caller's.
    bool take_client(SocketCore* loop_core, Socket* listening, Socket* client,
                     std::vector<SilentClient>& silent) {
        const Clock::time_point deadline = Clock::now() + silence_limit;
        std::unique_lock lock(mutex);
        if (!threaded) {
            lock.unlock();
            silent.push_back({client, deadline});
            return true;
        }
        lock.unlock();
        reap_message_threads();
        auto client_thread = std::make_unique<ClientThread>();
        client_thread->deadline = deadline;
        TcpServerClientThreadParams& params = client_thread->params;
        params.core = loop_core;
        params.server_socket = listening;
        params.port = listening->port;
        params.client = client;
        lock.lock();
        params.client_proc = client_proc;
        params.user_data = user_data;
        client_thread->loop = loop_count;
        // Room first: once the thread runs, its record must find a place.
        message_threads.reserve(message_threads.size() + 1);
        if (!start_thread(*client_thread, &TcpServerData::serve_message, *this)) return false;
        message_threads.push_back(std::move(client_thread));
        return true;
    }

    // Called under the lock, which a thread takes before its procedure may read the context, so that the
    // handle is there by then. False, and the client stays the caller's, when the thread cannot start.
    static bool start_thread(ClientThread& client_thread, void (TcpServerData::*serve)(ClientThread&),
                             TcpServerData& self) {
        try {
            client_thread.thread = std::thread(serve, &self, std::ref(client_thread));
        } catch (const std::system_error&) {
            return false;
        }
        client_thread.params.thread = platform::native_thread_handle(client_thread.thread);
        return true;
    }
};

TcpServer::TcpServer() : data_(std::make_unique<TcpServerData>()) {}

TcpServer::~TcpServer() {
    cleanup_client_threads();
    data_->join_message_threads();
}

int TcpServer::getid() const {
    return data_->id;
}

bool TcpServer::is_running() const {
    std::lock_guard lock(data_->mutex);
    return data_->running;
}

bool TcpServer::init() {
    std::lock_guard lock(data_->mutex);
    if (!data_->core) data_->core = std::make_unique<SocketCore>();
    if (data_->core->start()) return true;
    log().trace_error("omrin::TcpServer::run() - unable to start the socket core.");
    return false;
}

void TcpServer::set_client_proc(TcpServerMessageProc procedure, void* user) {
    std::lock_guard lock(data_->mutex);
    data_->client_proc = procedure;
    data_->user_data = user;
}

void TcpServer::set_client_proc_v2(TcpServerConnectionProc procedure, void* user) {
    std::lock_guard lock(data_->mutex);
    data_->client_proc_v2 = procedure;
    data_->user_data = user;
}

void TcpServer::threaded_client_callback(bool threaded) {
    std::lock_guard lock(data_->mutex);
    data_->threaded = threaded;
}

void TcpServer::set_stop_message(const char* message) {
    if (!message) return;
    char copy[sizeof data_->stop_message] = {};
    copy_text(copy, message);
    const int length = static_cast<int>(std::strlen(copy));
    {
        std::lock_guard lock(data_->mutex);
        std::memcpy(data_->stop_message, copy, sizeof copy);
        data_->stop_message_length = length;
    }
    log().tracef_debug("omrin::TcpServer::set_stop_message() - new stop message: %s - length=%d.", copy,
                       length);
}

const char* TcpServer::get_stop_message() const {
    return data_->stop_message;
}

int TcpServer::run(unsigned short port) {
    TcpServerData& d = *data_;
    SocketCore* core = nullptr;
    Socket* listening = d.open_loop(core, port);
    if (!listening) return 0;
    unsigned loop = 0;
    {
        std::lock_guard lock(d.mutex);
        loop = d.loop_count;
    }
    std::vector<SilentClient> silent;
    std::vector<platform::WaitedSocket> waited;
    for (;;) {
        // One wait for a new connection and for every silent client, until the nearest deadline at most.
        Clock::time_point until = Clock::now() + stop_check;
        waited.assign(1, {listening->handle});
        for (const SilentClient& waiting : silent) {
            waited.push_back({waiting.client->handle});
            until = std::min(until, waiting.deadline);
        }
        if (platform::sockets_wait_readable(waited.data(), waited.size(), milliseconds_until(until)) < 0)
            platform::sleep_milliseconds(static_cast<u32>(stop_check.count()));

        // The clients that have spoken are served in the order they connected, until one stops the loop.
        const Clock::time_point now = Clock::now();
        size_t kept = 0;
        for (size_t i = 0; i < silent.size(); ++i) {
            if (waited[i + 1].ready && !d.is_stop_requested())
                d.serve_inline(core, silent[i].client, loop);
            else if (waited[i + 1].ready || now >= silent[i].deadline)
                core->kill_socket(silent[i].client);
            else
                silent[kept++] = silent[i];
        }
        silent.resize(kept);

        Socket* client = waited[0].ready ? core->accept_connection(listening) : nullptr;
        if (d.is_stop_requested()) {
            core->kill_socket(client);
            for (const SilentClient& waiting : silent) core->kill_socket(waiting.client);
            std::unique_lock lock(d.mutex);
            const int stopped_by_message = d.stopped_by_message ? 1 : 0;
            lock.unlock();
            d.close_loop(core, listening);
            return stopped_by_message;
        }
        if (client && !d.take_client(core, listening, client, silent)) core->kill_socket(client);
    }
}

int TcpServer::run_v2(unsigned short port) {
    TcpServerData& d = *data_;
    SocketCore* core = nullptr;
    Socket* listening = d.open_loop(core, port);
    if (!listening) return 0;
    for (;;) {
        Socket* client = core->accept_connection(listening);
        if (d.is_stop_requested()) {
            core->kill_socket(client);
            d.close_loop(core, listening);
            return 0;
        }
        if (!client) continue;
        std::unique_lock lock(d.mutex);
        if (!d.threaded) {
            lock.unlock();
            core->kill_socket(client);
            continue;
        }
        auto slot = std::find(d.client_threads.begin(), d.client_threads.end(), nullptr);
        if (slot == d.client_threads.end()) {
            lock.unlock();
            log().tracef_error(
                "omrin::TcpServer::run() - unable to handle new TCP connection: max client threads (%d) reached.",
                max_client_threads);
            core->kill_socket(client);
            continue;
        }
        auto client_thread = std::make_unique<ClientThread>();
        TcpServerClientThreadParams& params = client_thread->params;
        params.owner = this;
        params.core = core;
        params.server_socket = listening;
        params.port = listening->port;
        params.client = client;
        params.client_proc_v2 = d.client_proc_v2;
        params.user_data = d.user_data;
        if (!TcpServerData::start_thread(*client_thread, &TcpServerData::serve_connection, d)) {
            lock.unlock();
            core->kill_socket(client);
            continue;
        }
        *slot = std::move(client_thread);
    }
}

bool TcpServer::send_stop_message() {
    TcpServerData& d = *data_;
    SocketCore* core = nullptr;
    unsigned short port = 0;
    {
        std::lock_guard lock(d.mutex);
        if (!d.core || !d.server_socket) return false;
        core = d.core.get();
        port = d.server_socket->port;
        TcpServerData::shut_down_clients(*core, d.client_threads);
    }
    Socket* waker = core->create_socket(SOCKET_TYPE_STREAM, SOCKET_PROTOCOL_TCP);
    if (!waker) return false;
    {
        std::lock_guard lock(d.mutex);
        d.stop_requested = true;
    }
    // The loop is blocked in accept: a connection wakes it, and it then finds the request.
    core->connect_socket(waker, "localhost", port);
    core->kill_socket(waker);
    return true;
}

bool TcpServer::cleanup_client_threads() {
    TcpServerData& d = *data_;
    std::array<std::unique_ptr<ClientThread>, max_client_threads> taken;
    {
        std::lock_guard lock(d.mutex);
        if (!d.core) return false;
        TcpServerData::shut_down_clients(*d.core, d.client_threads);
        taken.swap(d.client_threads);
    }
    d.join(taken);
    return true;
}

bool TcpServer::stop() {
    cleanup_client_threads();
    data_->join_message_threads();
    std::lock_guard lock(data_->mutex);
    if (data_->core) {
        data_->core->stop();
        data_->core.reset();
    }
    return true;
}

} // namespace omrin
