#include <omrin/core/log.h>
#include <omrin/core/thread.h>
#include <omrin/net/tcp_server.h>

#include "core/text.h"
#include "platform/sockets.h"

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
// A client of `run` that has sent nothing by then is closed, so that it cannot hold the loop.
constexpr auto silence_limit = std::chrono::seconds(5);
// How often that wait looks for a stop request.
constexpr u32 stop_check_milliseconds = 20;

LogMgr& log() {
    return LogMgr::get();
}

} // namespace

// One client thread: its context, the message copy that `data` points into, and the thread.
struct ClientThread {
    TcpServerClientThreadParams params;
    std::vector<unsigned char> data;
    std::thread thread;
    // Set as the thread's last act, so that joining it then does not wait.
    std::atomic<bool> finished{false};
};

// The lock guards every field but `id`, and the `client` of every context.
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

    // The bytes that have arrived from a new client of `run`, at most 1023. 0 when it closed, stayed silent
    // too long or a stop was requested meanwhile; -1 on error.
    int wait_for_message(SocketCore* loop_core, Socket* client) {
        const auto deadline = std::chrono::steady_clock::now() + silence_limit;
        for (;;) {
            if (is_stop_requested()) return 0;
            const int ready = platform::socket_wait_readable(client->handle, stop_check_milliseconds);
            if (ready < 0) return -1;
            if (ready > 0) return loop_core->receive_socket_get_data_len(client);
            if (std::chrono::steady_clock::now() >= deadline) return 0;
        }
    }

    bool is_stop_message(const Socket* client, const std::vector<unsigned char>& message) {
        std::lock_guard lock(mutex);
        // The empty stop message would match everything: it matches nothing.
        return stop_message_length > 0 && client->peer_address == loopback_address &&
               std::strncmp(reinterpret_cast<const char*>(message.data()), stop_message,
                            static_cast<size_t>(stop_message_length)) == 0;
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

    void serve_message(ClientThread& client_thread) {
        const TcpServerClientThreadParams& params = client_thread.params;
        if (params.client_proc)
            params.client_proc(params.core, params.client, params.data, params.data_size, params.user_data);
        end_client_thread(client_thread);
    }

    void serve_connection(ClientThread& client_thread) {
        TcpServerClientThreadParams& params = client_thread.params;
        if (params.client_proc_v2)
            params.client_proc_v2(params.core, params.client, &params, params.user_data);
        end_client_thread(client_thread);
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
            if (core) shut_down_clients(*core, message_threads);
            taken.swap(message_threads);
        }
        join(taken);
    }

    // Hands a message of `run` to the procedure, inline or on a new thread, and closes the client.
    void dispatch_message(SocketCore* loop_core, Socket* listening, Socket* client,
                          std::vector<unsigned char> message) {
        std::unique_lock lock(mutex);
        const TcpServerMessageProc procedure = client_proc;
        void* const user = user_data;
        if (!threaded) {
            lock.unlock();
            if (procedure)
                procedure(loop_core, client, message.data(), static_cast<int>(message.size()), user);
            loop_core->kill_socket(client);
            return;
        }
        lock.unlock();
        reap_message_threads();
        auto client_thread = std::make_unique<ClientThread>();
        client_thread->data = std::move(message);
        client_thread->params = {nullptr,
                                 loop_core,
                                 listening,
                                 listening->port,
                                 client,
                                 procedure,
                                 nullptr,
                                 user,
                                 static_cast<int>(client_thread->data.size()),
                                 client_thread->data.data()};
        lock.lock();
        // Room first: once the thread runs, its record must find a place.
        message_threads.reserve(message_threads.size() + 1);
        if (!start_thread(*client_thread, &TcpServerData::serve_message, *this)) {
            lock.unlock();
            loop_core->kill_socket(client);
            return;
        }
        message_threads.push_back(std::move(client_thread));
    }

    // False, and the client stays the caller's, when the thread cannot start.
    static bool start_thread(ClientThread& client_thread, void (TcpServerData::*serve)(ClientThread&),
                             TcpServerData& self) {
        try {
            client_thread.thread = std::thread(serve, &self, std::ref(client_thread));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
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
    for (;;) {
        if (Socket* client = core->accept_connection(listening)) {
            const int waiting = d.wait_for_message(core, client);
            std::vector<unsigned char> message(static_cast<size_t>(std::max(waiting, 0)) + 1);
            const int received = waiting > 0 ? core->receive_socket(client, message.data(), waiting) : 0;
            if (received <= 0) {
                core->kill_socket(client);
            } else if (message.resize(static_cast<size_t>(received) + 1);
                       d.is_stop_message(client, message)) {
                log().trace_debug("omrin::TcpServer::run() - received stop message. Exit from tcp svr loop.");
                {
                    std::lock_guard lock(d.mutex);
                    d.stop_requested = true;
                }
                core->kill_socket(client);
                d.close_loop(core, listening);
                return 1;
            } else {
                d.dispatch_message(core, listening, client, std::move(message));
            }
        }
        if (d.is_stop_requested()) {
            d.close_loop(core, listening);
            return 0;
        }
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
        params = {this,        core, listening, listening->port, client, nullptr, d.client_proc_v2,
                  d.user_data, 0,    nullptr};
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
