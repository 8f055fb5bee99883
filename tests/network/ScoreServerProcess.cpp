/*
 * Starts a score server script as a child process, learns the port and server process id from the
 * first line the child writes to stdout, and shuts the server down again. The constructor builds
 * the argument list, wires two pipes onto the child's stdout and stdin, and spawns the child. It
 * reads one line of the form "PORT p PID q" and calls Stop if the line does not match. Control and
 * PlainHttpGet talk plain HTTP to that port on the loopback address. Stop, which the destructor
 * also calls, closes the stdin pipe, signals both processes and reaps the child, leaving every
 * handle at -1.
 */
#include "tests/network/ScoreServerProcess.h"

#include "tests/support/TestTime.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport
{

namespace
{
using Clock = std::chrono::steady_clock;

// The result is clamped at zero once the deadline has passed, because a negative timeout passed to
// poll means wait forever.
int MillisecondsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// The first line the child writes, within the time limit.
std::string ReadFirstLine(int fd, int timeoutMs)
{
    // Reads one byte per read so that nothing after the newline is consumed; a timeout, EOF, a
    // read error or output that ends without a newline all return an empty string.
    const Clock::time_point deadline = Clock::now() + TestSupport::Patience(timeoutMs);
    std::string line;
    while (MillisecondsLeft(deadline) > 0)
    {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, MillisecondsLeft(deadline)) <= 0)
            break;
        char c;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0)
            break;
        if (c == '\n')
            return line;
        line.push_back(c);
    }
    return std::string();
}

// Polls waitpid without blocking every 5 ms; ECHILD counts as exited, because the child was
// already reaped or is not a child of this process.
bool WaitForExit(pid_t pid, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + TestSupport::Patience(timeoutMs);
    while (true)
    {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return true;
        if (MillisecondsLeft(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
} // namespace

ScoreServerProcess::ScoreServerProcess(std::vector<std::string> const& arguments)
{
    std::vector<std::string> words = {COBALT_PYTHON, COBALT_SCORE_SERVER_SCRIPT, "--port", "0",
                                      "--control",   "--exit-with-stdin"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers point into the strings held by words, so words must outlive argv and must not
    // be resized before the spawn.
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    // stdout: the line with the port. stdin: held open by this process only,
    // so that the server stops when the test ends, however it ends.
    int pipeFds[2];
    int lifeline[2];
    // O_CLOEXEC keeps the extra pipe ends out of the child; the dup2 copies on fds 0 and 1 do not
    // inherit that flag, so the child keeps only those.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    if (pipe2(lifeline, O_CLOEXEC) != 0)
    {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, lifeline[0], STDIN_FILENO);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a usable path to the interpreter.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends so that lifeline[1] is the only writer on the child's
    // stdin and the stdout pipe reaches EOF when the child exits.
    close(pipeFds[1]);
    close(lifeline[0]);
    if (spawned != 0)
    {
        close(pipeFds[0]);
        close(lifeline[1]);
        return;
    }
    // These are stored before the line is read so that Stop can still kill and reap the child if
    // the line is bad.
    lifelineFd = lifeline[1];
    childPid = pid;
    const std::string line = ReadFirstLine(pipeFds[0], 20000);
    close(pipeFds[0]);
    int readPort = 0;
    int readPid = 0;
    // For example "PORT 43125 PID 812" gives port 43125 and serverPid 812; both numbers must be
    // positive or the server is stopped.
    if (std::sscanf(line.c_str(), "PORT %d PID %d", &readPort, &readPid) == 2 && readPort > 0 && readPid > 0)
    {
        port = readPort;
        serverPid = readPid;
    }
    else
    {
        Stop();
    }
}

ScoreServerProcess::~ScoreServerProcess()
{
    Stop();
}

std::string ScoreServerProcess::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

std::string ScoreServerProcess::Control(std::string const& query) const
{
    if (!IsRunning())
        return std::string();
    const std::string reply = PlainHttpGet(port, "/?" + query);
    // The body starts after the first blank line: "HTTP/1.1 200 OK\r\nA: b\r\n\r\nok" yields "ok";
    // a reply with no header end yields an empty string.
    const size_t bodyStart = reply.find("\r\n\r\n");
    return bodyStart == std::string::npos ? std::string() : reply.substr(bodyStart + 4);
}

void ScoreServerProcess::Stop()
{
    // Closing the last writer gives the child EOF on stdin, which the --exit-with-stdin flag asks
    // it to act on.
    if (lifelineFd >= 0)
        close(lifelineFd);
    lifelineFd = -1;
    // The server is signalled directly when its id differs from the child's, since a signal to the
    // child alone may not reach it.
    if (serverPid > 0 && serverPid != childPid)
        kill(serverPid, SIGTERM);
    if (childPid > 0)
    {
        kill(childPid, SIGTERM);
        if (!WaitForExit(childPid, 5000))
        {
            kill(childPid, SIGKILL);
            WaitForExit(childPid, 5000);
        }
    }
    if (serverPid > 0 && serverPid != childPid)
        kill(serverPid, SIGKILL); // gone already unless a launcher stood in between
    // Resetting every id makes a second call, such as the destructor after a failed start, do
    // nothing.
    serverPid = -1;
    childPid = -1;
}

// The request asks for Connection: close, so the loop ends when recv returns 0 at EOF, or when the
// deadline passes, returning whatever has arrived. A failed socket, connect or send gives an empty
// string, and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
std::string PlainHttpGet(int port, std::string const& path, int timeoutMs)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return std::string();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
    {
        const std::string request =
            "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size()))
        {
            const Clock::time_point deadline = Clock::now() + TestSupport::Patience(timeoutMs);
            char buffer[4096];
            while (MillisecondsLeft(deadline) > 0)
            {
                pollfd pfd{fd, POLLIN, 0};
                if (poll(&pfd, 1, MillisecondsLeft(deadline)) <= 0)
                    break;
                const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
                if (got <= 0)
                    break;
                reply.append(buffer, size_t(got));
            }
        }
    }
    close(fd);
    return reply;
}

} // namespace TestSupport
