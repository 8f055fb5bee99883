// A one-connection-at-a-time HTTP stand-in on a free loopback port: it reads
// each request up to its blank line, keeps its text, and answers with the
// canned bytes; then it closes, or keeps the connection open without a word
// until it is destroyed (holdOpen). For the client's status and framing
// cases, which a real server would never produce on demand.
#pragma once

#include "engine/core/Mutex.h"
#include "tests/support/TestTime.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport
{

// Owns a listening loopback socket and one serving thread. The thread and the test share the
// stopping flag and the request list, and the list is guarded by the mutex; reply and holdOpen are
// set before the thread starts and are only read afterwards.
class CannedHttpServer
{
public:
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back. If
    // socket, bind or listen fails, the constructor returns early: port stays 0, no thread starts,
    // and Url then names port 0.
    explicit CannedHttpServer(std::string reply, bool holdOpen = false)
        : reply(std::move(reply)), holdOpen(holdOpen)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener, 8) != 0)
            return;
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { Serve(); });
    }

    // Setting stopping first lets Serve leave within one 20 ms poll, or leave a held-open
    // connection. The join has to come before the listener is closed, because the thread may still
    // be polling it.
    ~CannedHttpServer()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
        if (listener >= 0)
            close(listener);
    }

    int Port() const { return port; }
    std::string Url(std::string const& rest = "") const
    {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + rest;
    }

    // Returns a copy taken under the mutex, since Serve appends to the list from its own thread.
    std::vector<std::string> Requests()
    {
        Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
        return requests;
    }

private:
    // True only when poll reports the descriptor readable within ms milliseconds; a timeout and an
    // error both give false.
    bool Ready(int fd, int ms)
    {
        pollfd pfd{fd, POLLIN, 0};
        return poll(&pfd, 1, ms) > 0;
    }

    // A connection is read until the blank line that ends the header, the peer closes, stopping is
    // set, or 5 s pass. Whatever arrived is recorded, even if partial, and the reply is sent
    // either way. Connections are served one at a time.
    void Serve()
    {
        while (!stopping)
        {
            if (!Ready(listener, 20))
                continue;
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            const auto deadline = TestSupport::DeadlineIn(5000);
            while (!stopping && request.find("\r\n\r\n") == std::string::npos &&
                   std::chrono::steady_clock::now() < deadline)
            {
                if (!Ready(connection, 20))
                    continue;
                char buffer[1024];
                const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                request.append(buffer, size_t(got));
            }
            {
                Vexel::Threading::ScopedLock<Vexel::Threading::Mutex> lock(mutex);
                requests.push_back(request);
            }
            // MSG_NOSIGNAL keeps a client that has already hung up from raising SIGPIPE in the
            // test process.
            send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            // With holdOpen the connection stays silent until destruction, and no further
            // connection is accepted meanwhile.
            while (holdOpen && !stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            close(connection);
        }
    }

    std::string reply;
    bool holdOpen;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    Vexel::Threading::Mutex mutex;
    std::vector<std::string> requests;
    std::thread thread;
};

} // namespace TestSupport
