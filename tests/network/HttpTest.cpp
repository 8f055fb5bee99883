/*
 * Tests the engine's HTTP pieces from the bottom up: URL splitting and request text first, then
 * the reply reader fed canned bytes, then WebClient against a CannedHttpServer on loopback. A last
 * test checks that a thread acting as a save folder's owner cannot start a connecting thread. The
 * reply-reader cases feed each reply both whole and byte by byte and compare the result and the
 * body. The socket cases check that the same statuses arrive through a real connection, and also
 * cover time limits, the stop flag and downloads on the pool.
 */
#include "engine/network/HttpReplyReader.h"
#include "engine/network/HttpUrl.h"
#include "engine/network/NetworkReference.h"
#include "engine/network/WebClient.h"

#include "engine/platform/FolderOwner.h"
#include "tests/network/CannedHttpServer.h"
#include "tests/support/Latch.h"
#include "tests/support/PlayerAccount.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Vexel::IO::MemoryBuffer;
using Vexel::Network::HttpReplyReader;
using Vexel::Network::HttpUrl;
using Vexel::Network::WebClient;
using Vexel::Network::WebResponse;

namespace
{

// Each row gives a url and its expected host, port and path. The port is 80 when none is given,
// and the path keeps only the part from the query on: for host:81/some/path?x=1 the expected path
// is /?x=1. A fragment is dropped, which leaves / when nothing else remains, and an empty url
// still gives port 80 and path /.
TEST(HttpUrl, SplitsHostPortAndPath)
{
    struct Case
    {
        const char* url;
        const char* host;
        unsigned port;
        const char* path;
    };
    const Case cases[] = {
        {"http://127.0.0.1:12000/?q=abc", "127.0.0.1", 12000, "/?q=abc"},
        {"http://example.org", "example.org", 80, "/"},
        {"http://example.org/", "example.org", 80, "/"},
        {"http://host:8080/?q=a+b/c==#frag", "host", 8080, "/?q=a+b/c=="},
        {"http://host:81/some/path?x=1", "host", 81, "/?x=1"}, // the path before the query is not sent
        {"http://host:9/#only-fragment", "host", 9, "/"},
        {"", "", 80, "/"},
    };
    for (Case const& c : cases)
    {
        const HttpUrl parts = HttpUrl::Parse(c.url);
        EXPECT_EQ(c.host, parts.host) << c.url;
        EXPECT_EQ(c.port, parts.port) << c.url;
        EXPECT_EQ(c.path, parts.path) << c.url;
    }
}

TEST(HttpUrl, RequestTextEndsWithThreeLineBreaks)
{
    const HttpUrl parts = HttpUrl::Parse("http://127.0.0.1:12000/?q=abc");
    // The expected text puts the blank line after Host and then one more CRLF, which makes the
    // three line breaks the test name refers to.
    EXPECT_EQ("GET /?q=abc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n\r\n", parts.GetRequestText());
}

TEST(HttpUrl, BaseUrlForm)
{
    // By these cases a base URL is plain http with a nonempty host, an explicit port from 1 to
    // 65535, and a single trailing slash with nothing after it. https, a missing port or slash, an
    // extra path, a non-digit port and a space in the host are all refused.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:12000/", true},
        {"http://scores.example:80/", true},
        {"http://127.0.0.1:12000", false},
        {"https://127.0.0.1:12000/", false},
        {"http://127.0.0.1/", false},
        {"http://:12000/", false},
        {"http://h:0/", false},
        {"http://h:65536/", false},
        {"http://h:12000/x/", false},
        {"http://h:12a/", false},
        {"http://h st:1/", false},
        {"", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.second, HttpUrl::IsBaseUrl(c.first)) << c.first;
}

// One canned reply: the bytes fed to the reader, the expected result, and the expected body text.
struct ReplyCase
{
    const char* name;
    std::string bytes;
    WebResponse::Enum result;
    const char* body; // null: no body handed out
};

// Joins the status line, header lines that each already end in CRLF, the blank line and the body.
// For example, Reply("200 OK", "Content-Length: 5\r\n", "hello") gives the status line, one
// header, an empty line, then hello.
std::string Reply(std::string const& statusLine, std::string const& headers, std::string const& body)
{
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "\r\n" + body;
}

TEST(HttpReplyReader, StatusLinesAndFraming)
{
    // Complete needs a 200 with a positive Content-Length whose bytes have all arrived; extra
    // bytes past that length are cut off. A zero or missing length gives Incomplete, and so does a
    // length over 64 KB, with no body. A short body is Incomplete but is still handed out at its
    // declared size, the missing bytes zero. Other statuses map to their own results and never
    // give a body.
    const ReplyCase cases[] = {
        {"200 with five bytes", Reply("200 OK", "Content-Length: 5\r\n", "hello"), WebResponse::Complete,
         "hello"},
        {"lower-case header", Reply("200 OK", "content-length: 5\r\n", "hello"), WebResponse::Complete,
         "hello"},
        {"bytes past the body ignored", Reply("200 OK", "Content-Length: 2\r\n", "hello"),
         WebResponse::Complete, "he"},
        {"zero length", Reply("200 OK", "Content-Length: 0\r\n", ""), WebResponse::Incomplete, nullptr},
        {"no length", Reply("200 OK", "Server: x\r\n", "hello"), WebResponse::Incomplete, nullptr},
        {"body cut short", Reply("200 OK", "Content-Length: 9\r\n", "hel"), WebResponse::Incomplete,
         "hel\0\0\0\0\0\0"},
        {"body over 64 KB", Reply("200 OK", "Content-Length: 65537\r\n", "x"), WebResponse::Incomplete,
         nullptr},
        {"404", Reply("404 Not Found", "Content-Length: 5\r\n", "hello"), WebResponse::NotFound, nullptr},
        {"500", Reply("500 Internal Server Error", "", ""), WebResponse::ServerError, nullptr},
        {"503", Reply("503 Service Unavailable", "", ""), WebResponse::ServerError, nullptr},
        {"401", Reply("401 Unauthorized", "", ""), WebResponse::Unauthorized, nullptr},
        {"403", Reply("403 Forbidden", "", ""), WebResponse::Unauthorized, nullptr},
        {"unknown status", Reply("418 I'm a teapot", "Content-Length: 1\r\n", "x"),
         WebResponse::UnknownStatus, nullptr},
        {"status text only in a later line", "HTTP/1.1 302 Found\r\nX: 200 OK\r\n\r\n",
         WebResponse::UnknownStatus, nullptr},
        {"header never ends", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", WebResponse::Incomplete, nullptr},
        {"nothing at all", "", WebResponse::Incomplete, nullptr},
    };
    for (ReplyCase const& c : cases)
    {
        // Whole, and one byte at a time: the outcome must not depend on how the bytes arrive.
        for (int chunk : {int(c.bytes.size()) + 1, 1})
        {
            HttpReplyReader reader;
            // With chunk set to size + 1, the first pass feeds everything. With chunk 1 every byte
            // is a separate Feed, so a 40-byte reply takes 40 calls.
            for (size_t at = 0; at < c.bytes.size(); at += size_t(chunk))
            {
                const size_t count = std::min(size_t(chunk), c.bytes.size() - at);
                reader.Feed(reinterpret_cast<const uint8_t*>(c.bytes.data()) + at, int(count));
            }
            EXPECT_EQ(c.result, reader.GetResult()) << c.name;
            MemoryBuffer* body = reader.TakeBody();
            if (c.body == nullptr)
            {
                EXPECT_EQ(nullptr, body) << c.name;
            }
            else
            {
                ASSERT_NE(nullptr, body) << c.name;
                // The cut-short body contains six NUL bytes, so it is built with an explicit
                // length of 9; building it from the C string alone would stop after hel.
                const std::string expected =
                    c.name == std::string("body cut short") ? std::string(c.body, 9) : c.body;
                EXPECT_EQ(expected, std::string(reinterpret_cast<char*>(body->data), size_t(body->size)))
                    << c.name;
            }
            // TakeBody hands ownership to the caller, so the body is deleted on every path;
            // deleting null does nothing.
            delete body;
        }
    }
}

// 9000 bytes of header with no line end go past the 8 KB cap. Feed returns false at once, the
// reader reports done, and the result is Incomplete rather than a wait for more bytes.
TEST(HttpReplyReader, HeaderIsCappedAt8KB)
{
    HttpReplyReader reader;
    const std::string endless = "HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'a');
    EXPECT_FALSE(reader.Feed(reinterpret_cast<const uint8_t*>(endless.data()), int(endless.size())));
    EXPECT_TRUE(reader.IsDone());
    EXPECT_EQ(WebResponse::Incomplete, reader.GetResult());
}

// Loopback cases: a real socket, the client under test on one side.
class WebClientTest : public ::testing::Test
{
protected:
    // Runs one blocking download with its own client and time limit. It copies the body out when
    // asked (empty when none came) and frees the buffer the client handed over.
    WebResponse::Enum Get(std::string const& url, std::string* body = nullptr, int limitMs = 5000)
    {
        WebClient client;
        client.SetTimeLimit(limitMs);
        MemoryBuffer* received = nullptr;
        const WebResponse::Enum result = client.Download(url, received);
        if (body)
            *body =
                received ? std::string(reinterpret_cast<char*>(received->data), size_t(received->size)) : "";
        delete received;
        return result;
    }
};

// The recorded request must start with the exact GET text; checking that find returns 0 allows the
// extra trailing CRLF. Once the client is gone, the network reference count must be back to 0.
TEST_F(WebClientTest, FetchesABodyAndSendsTheRequestText)
{
    TestSupport::CannedHttpServer server(
        Reply("200 OK", "Content-Length: 5\r\nConnection: close\r\n", "hello"));
    std::string body;
    EXPECT_EQ(WebResponse::Complete, Get(server.Url("?q=abc"), &body));
    EXPECT_EQ("hello", body);
    const auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(0u, requests[0].find("GET /?q=abc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(0, Vexel::Network::NetworkReference::GetCount()); // released after the GET
}

TEST_F(WebClientTest, StatusesOverASocket)
{
    // Each case gets a fresh server, so each reply goes to exactly one connection. The unfinished
    // header and the short body both end when the server closes after sending, and both give
    // Incomplete.
    const std::pair<std::string, WebResponse::Enum> cases[] = {
        {Reply("200 OK", "Content-Length: 0\r\n", ""), WebResponse::Incomplete},
        {Reply("404 Not Found", "Content-Length: 5\r\n", "hello"), WebResponse::NotFound},
        {Reply("503 Service Unavailable", "", ""), WebResponse::ServerError},
        {Reply("403 Forbidden", "", ""), WebResponse::Unauthorized},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", WebResponse::Incomplete}, // header never ends: closed
        {Reply("200 OK", "Content-Length: 10\r\n", "short"), WebResponse::Incomplete},
    };
    for (auto const& c : cases)
    {
        TestSupport::CannedHttpServer server(c.first);
        EXPECT_EQ(c.second, Get(server.Url("?q=x"))) << c.first;
    }
}

TEST_F(WebClientTest, SilentServerTimesOut)
{
    // The server sends nothing and keeps the connection open, so only the 300 ms limit can end the
    // download.
    TestSupport::CannedHttpServer server("", true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebResponse::Incomplete, Get(server.Url("?q=x"), nullptr, 300));
    // Bounded by the limit, not by the server (generous margin for loaded machines).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST_F(WebClientTest, StopFlagEndsTheWait)
{
    // The stopper waits until the server has recorded the request, so the flag is raised while the
    // client is blocked waiting for a reply, not before it connects.
    TestSupport::CannedHttpServer server("", true);
    std::atomic<bool> stop{false};
    // Raised once the server holds the request: the client then waits for
    // an answer that never comes.
    std::thread stopper(
        [&]
        {
            TestSupport::YieldUntil([&] { return !server.Requests().empty(); }, TestSupport::Patience(10000));
            stop = true;
        });
    WebClient client;
    client.SetTimeLimit(3600 * 1000); // only the flag can end this early
    MemoryBuffer* body = nullptr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WebResponse::Incomplete, client.Download(server.Url("?q=x"), body, &stop));
    EXPECT_LT(std::chrono::steady_clock::now() - start, TestSupport::Patience(10000));
    EXPECT_EQ(nullptr, body);
    stopper.join();
}

TEST_F(WebClientTest, NoServerAndNoHost)
{
    int freePort;
    {
        // The probe binds a free port and closes it at the end of the block, so a connect to that
        // port is refused. The URL with no host fails as well.
        TestSupport::CannedHttpServer probe(""); // take a free port, then let it go
        freePort = probe.Port();
    }
    EXPECT_EQ(WebResponse::Incomplete, Get("http://127.0.0.1:" + std::to_string(freePort) + "/?q=x"));
    EXPECT_EQ(WebResponse::Incomplete, Get("http://:12000/?q=x")); // no host: no listening socket either
}

TEST_F(WebClientTest, BackgroundDownloadOnThePool)
{
    TestSupport::CannedHttpServer server(Reply("200 OK", "Content-Length: 3\r\n", "abc"));
    WebClient client;
    // BeginDownload returns a task that runs off this thread. Wait blocks until it finishes; item1
    // is the result and item2 is the body, which the caller owns. Release drops the test's hold on
    // the task.
    WebClient::DownloadTaskType* task = client.BeginDownload(server.Url("?q=1"));
    task->Wait();
    const WebClient::DownloadResult result = task->GetResult();
    EXPECT_EQ(WebResponse::Complete, result.item1);
    ASSERT_NE(nullptr, result.item2);
    EXPECT_EQ("abc", std::string(reinterpret_cast<char*>(result.item2->data), 3));
    delete result.item2;
    task->Release();
}

// A thread acting as the owner of a player's save folder starts no
// connecting thread: it would start, and go on, as that player. The game
// ends with one line instead.
TEST(WebClientWhileActing, StartsNoConnectingThread)
{
    // Acting as another user needs root, so without root the test is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "not root: the game acts as another user only when it runs as root";
    // The folder must be reachable and belong to the player: the base is opened to 0755, and the
    // folder is 0700 and owned by the player account.
    TempDirectory base;
    const std::string folder = base.File("cobalt-keep");
    ASSERT_EQ(chmod(base.Path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), TestSupport::Player, TestSupport::Players), 0);
    // The threadsafe style runs the death test in a freshly executed copy of the test binary
    // instead of a plain fork of this multi-threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 3 if acting fails and with 0 if Download returns. Only exit code 1,
    // with exactly the one platform line on stderr, passes.
    EXPECT_EXIT(
        {
            Platform_Acting acting;
            if (Platform_ActInFolder(folder.c_str(), (folder + "/state.sav").c_str(), &acting) != 0)
                _exit(3);
            MemoryBuffer* body = nullptr;
            WebClient client;
            client.Download("http://127.0.0.1:9/", body);
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^platform: a connecting thread was to be started by a thread acting as the save folder's owner, "
        "and would have run as that user; the game ends at once\n$");
}

} // namespace
