/// \file
/// A small blocking TCP server that hands short messages, or whole connections, to the host.
#pragma once

#include <omrin/core/base.h>
#include <omrin/net/socket_core.h>

#include <memory>

namespace omrin {

class TcpServer;
struct TcpServerData;

/// Receives one message. `data` is a zero-terminated copy that the server frees after the call; `size` counts
/// the terminator (the message's bytes + 1). The client is the server's and closed after the call.
using TcpServerMessageProc = void (*)(SocketCore* core, Socket* client, unsigned char* data, int size,
                                      void* user);

/// Serves one connection on a thread of its own. The client is the server's and closed after the call;
/// `context` is the thread's `TcpServerClientThreadParams`.
using TcpServerConnectionProc = void (*)(SocketCore* core, Socket* client, void* context, void* user);

/// What a client thread works with. Owned by the server, which frees it when it has waited for the thread.
struct TcpServerClientThreadParams {
    TcpServer* owner = nullptr; ///< Set for the threads of `run_v2` only.
    SocketCore* core = nullptr;
    Socket* server_socket = nullptr; ///< The listening socket; gone once the loop has returned.
    u16 port = 0;                    ///< The port the server listens on.
    u8 reserved_a = 0;               ///< Always 0.
    int reserved_b = 0;              ///< Always 0.
    /// The system's handle of this thread (on Windows, a thread handle for the system's thread calls), there
    /// before the procedure is called. The server's: valid until the server has waited for the thread, and
    /// never to be closed by the host.
    void* thread = nullptr;
    Socket* client = nullptr; ///< Null once the thread has closed it.
    TcpServerMessageProc client_proc = nullptr;
    TcpServerConnectionProc client_proc_v2 = nullptr;
    void* user_data = nullptr;
    int data_size = 0; ///< The message copy of `run`, with its terminator; 0 in `run_v2`.
    unsigned char* data = nullptr;
};

/// Listens on one port, on every interface, and hands what clients send to the host.
///
/// A client connects and sends one message; the server sends nothing. `run` takes the first piece that has
/// arrived (at most 1023 bytes) and hands it to the message procedure, inline or on a thread. A client that
/// is slow to speak holds up no other: on a thread, each client waits for its own message; inline, the loop
/// goes on accepting and serving the clients that speak meanwhile, one procedure call at a time. `run_v2`
/// hands each connection to the connection procedure on a thread of its own, in one of 128 slots; a slot is
/// freed only by `cleanup_client_threads` or `stop`, so `run_v2` serves at most 128 connections between two
/// clean-ups and closes the others unserved.
///
/// A loop ends on a message that begins with the stop message and comes from 127.0.0.1 itself (`run` only;
/// from any other peer it is an ordinary message), or when another thread calls `send_stop_message`. The
/// procedures run concurrently with each other and with the loop. Every operation may be called from any
/// thread; `stop` and destruction wait for every client thread, so they belong after the loop has returned.
class OMRIN_API TcpServer {
public:
    TcpServer();
    /// Waits for the client threads, then ends the sockets.
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    /// A process-wide id, taken at construction.
    int getid() const;
    /// True while a loop accepts connections.
    bool is_running() const;

    /// Makes the socket core ready, which the loops otherwise do at their start. False, with an error line,
    /// when the system's sockets cannot start.
    bool init();

    /// \name Procedures
    /// Null calls nothing. Each also sets the user pointer that both procedures receive.
    ///@{
    void set_client_proc(TcpServerMessageProc procedure, void* user);
    void set_client_proc_v2(TcpServerConnectionProc procedure, void* user);
    ///@}

    /// Whether `run` gives each new client a thread that waits for its message and calls the message
    /// procedure, and whether `run_v2` serves connections at all (without it, it closes them unserved). Read
    /// at each new connection; off at construction.
    void threaded_client_callback(bool threaded);

    /// The text that ends `run`: at most 127 characters, "STOP_OMRIN_TCP_SERVER" at construction. Null keeps
    /// it; the empty text stops nothing.
    void set_stop_message(const char* message);
    /// Valid until the next `set_stop_message`.
    const char* get_stop_message() const;

    /// \name Loops
    /// Block on the calling thread until the loop ends. A client of `run` that is still silent 5 seconds
    /// after connecting is closed unserved, as are the silent ones when the loop ends. 0 at once, with an
    /// error line, when the sockets cannot start or the port cannot be listened on. `run` gives 1 when a stop
    /// message ended it and 0 when `send_stop_message` did; `run_v2` always 0. A loop may be run again after
    /// it has returned.
    ///@{
    int run(unsigned short port);
    int run_v2(unsigned short port);
    ///@}

    /// Ends a running loop from another thread, and wakes the connection threads blocked in a receive by
    /// shutting their clients down. False when no loop is listening or no socket can be made.
    bool send_stop_message();

    /// Shuts the `run_v2` clients down, waits for their threads and frees every slot. False when the sockets
    /// have never started.
    bool cleanup_client_threads();

    /// Waits for every client thread, then ends the sockets, which the next loop starts again. Always true.
    bool stop();

private:
    std::unique_ptr<TcpServerData> data_;
};

} // namespace omrin
