// HTTP requests against a real server: Python's http.server on loopback, started by the test. The
// results arrive as event 62 through the step's dispatch; the worker threads, their bound of eight
// and the waiting statuses; schemes, header and method checks, the response bound; a slow server, a
// dropped connection, an unreachable one and redirects (of HEAD requests too); URLs as a browser
// sends them, and TLS on port 443.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <utility>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/net/Http.h"
#include "host/os/LastError.h"
#include "host/os/OsThread.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Function/Function_DS.h"
#include "runner/Function/Function_Data.h"
#include "runner/Networking/HttpRequests.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/Thread.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/Paths.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Function/LoopbackHttpServer.h"

namespace http_builtins_test {

namespace fs = std::filesystem;

// The server: one thread per connection; each path one behaviour.
constexpr const char* kServer = R"PY(
import http.server, random, socketserver, sys, time, threading
class H(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *a): pass
    def send(self, code, body, extra=()):
        self.send_response(code)
        for k, v in extra: self.send_header(k, v)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self): self.route()
    def do_POST(self): self.route()
    def do_PUT(self): self.route()
    def do_DELETE(self): self.route()
    def do_PATCH(self): self.route()
    def do_HEAD(self):
        n = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(n) if n else b''
        p = self.path
        if p.startswith('/head-moved-'):
            # /head-moved-<code>[-spaces|-scheme]: a redirect's head announcing a page it does not send
            to = '/head'
            if p.endswith('-spaces'): to = '/path/a b/' + '\u00fc'.encode().decode('latin-1')
            if p.endswith('-scheme'): to = '//127.0.0.1:%d/path/no-scheme' % self.server.server_address[1]
            self.send_response(int(p[12:15])); self.send_header('Location', to)
            self.send_header('Content-Length', '20'); self.end_headers()
            return
        self.send_response(200); self.send_header('X-Test', 'head|' + body.decode() + ('' if p == '/head' else '|' + p))
        self.send_header('Content-Length', '11'); self.end_headers()
    def hop(self): return self.command + ' ' + '|'.join(k + '=' + v for k, v in sorted(self.headers.items()))
    def route(self):
        n = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(n) if n else b''
        p = self.path
        if p == '/hello': self.send(200, b'hello world', [('X-Test', 'yes')])
        elif p == '/missing': self.send(404, b'nope')
        elif p == '/redirect': self.send(302, b'', [('Location', '/hello')])
        elif p.startswith('/moved-'):
            # /moved-<code>[-empty|-none]: a Location to /hello, an empty one, or none
            extra = [('X-Test', 'moved')]
            if not p.endswith('-none'): extra.append(('Location', '' if p.endswith('-empty') else '/hello'))
            self.send(int(p[7:10]), b'moved page', extra)
        elif p.startswith('/path/'): self.send(200, p.encode())
        elif p == '/request-headers':
            self.send(200, '|'.join(k + '=' + v for k, v in self.headers.items()).encode())
        elif p == '/echo':
            text = '|'.join([self.command, self.headers.get('Content-Type') or '-', self.headers.get('X-Custom') or '-',
                             self.headers.get('User-Agent') or '-']).encode() + b'|' + body
            self.send(200, text)
        elif p == '/slow':
            self.send_response(200); self.send_header('Content-Length', '30'); self.end_headers()
            for i in range(3):
                self.wfile.write(b'0123456789'); self.wfile.flush(); time.sleep(0.4)
        elif p == '/drop':
            self.send_response(200); self.send_header('Content-Length', '1000'); self.end_headers()
            self.wfile.write(b'partial...'); self.wfile.flush()
            self.close_connection = True
        elif p == '/stall':
            self.send_response(200); self.send_header('Content-Length', '10'); self.end_headers()
            self.wfile.write(b'st'); self.wfile.flush(); time.sleep(6)
        elif p == '/wait':
            time.sleep(1.0); self.send(200, b'waited')
        elif p == '/big':
            self.send(200, b'x' * 5000)
        elif p == '/chunked-big':
            self.send_response(200); self.send_header('Transfer-Encoding', 'chunked'); self.end_headers()
            for i in range(5): self.wfile.write(b'3e8\r\n' + b'y' * 1000 + b'\r\n')
            self.wfile.write(b'0\r\n\r\n')
        elif p.startswith('/raw-'):
            # Answers written by hand: sizes that lie, an interim answer, a body cut inside a chunk.
            self.close_connection = True
            self.wfile.write({
                '/raw-negative-length': b'HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello',
                '/raw-huge-length': b'HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc',
                '/raw-short-length': b'HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef',
                '/raw-cut-chunk': b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n10\r\nabc',
                '/raw-interim': b'HTTP/1.1 100 Continue\r\nX-Test: interim\r\n\r\n'
                                b'HTTP/1.1 201 Created\r\nX-Test: final\r\nContent-Length: 2\r\n\r\nok',
                '/raw-not-modified-huge-length': b'HTTP/1.1 304 Not Modified\r\nX-Test: cached\r\n'
                                                 b'Content-Length: 99999999999999\r\n\r\n',
                '/raw-chunked-huge-length': b'HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n'
                                            b'Content-Length: 99999999999999\r\n\r\n3\r\nabc\r\n0\r\n\r\n',
                '/raw-status-like-header': b'HTTP/1.1 200 OK\r\nHTTP/2 404: x\r\n'
                                           b'X-Test: kept\r\nContent-Length: 2\r\n\r\nok',
            }[p])
        elif p.startswith('/junk-'):
            # /junk-<seed>: pieces of answers (status lines, header lines, lengths that lie, chunks,
            # interim answers) and stray bytes in a seeded order, then the connection ends.
            self.close_connection = True
            r = random.Random(int(p[6:]))
            pieces = [b'HTTP/1.1 ', b'200 OK', b'HTTP/1.0 301 Moved\r\n', b'100 Continue\r\n\r\n', b'\r\n',
                      b'\r\n\r\n', b': ', b'Content-Length: ', b'Content-Length: 99999999999999999999\r\n',
                      b'Transfer-Encoding: chunked\r\n', b'Location: /hello\r\n', b'X-Test: ' + b'y' * 3000 + b'\r\n',
                      b'5\r\nabcde\r\n', b'0\r\n\r\n', b'\x00', b'\xff' * 10]
            out = b'HTTP/1.1 200 OK\r\n' if r.random() < 0.5 else b''
            while len(out) < r.randrange(1, 20000):
                out += r.choice(pieces) if r.random() < 0.7 else bytes([r.randrange(256)])
            self.wfile.write(out)
        elif p.startswith('/go-'):
            # /go-<code>[-away]: a redirect to /echo, or (away) to /request-headers under another host name
            to = '/echo'
            if p.endswith('-here'): to = '/request-headers'
            if p.endswith('-away'): to = 'http://localhost:%d/request-headers' % self.server.server_address[1]
            self.send(int(p[4:7]), b'moved page', [('Location', to)])
        elif p.startswith('/hop-'):
            # /hop-<code>-<tag>: remembers what it was sent and redirects to /hops-<code>-<tag>, which answers
            # with the method and request headers (sorted by name) of both hops, a line each
            hops[p[5:]] = self.hop()
            self.send(int(p[5:8]), b'moved page', [('Location', '/hops-' + p[5:])])
        elif p.startswith('/hops-'):
            self.send(200, (hops.pop(p[6:], '-') + '\n' + self.hop()).encode())
        elif p.startswith('/odd-'):
            # /odd-<code>-<kind>: a Location with spaces and UTF-8 bytes, or one without a scheme
            to = ('/path/a b/' + '\u00fc'.encode().decode('latin-1')) if p.endswith('-spaces') else \
                 '//127.0.0.1:%d/path/no-scheme' % self.server.server_address[1]
            self.send(int(p[5:8]), b'moved page', [('Location', to)])
        elif p == '/to-file': self.send(302, b'', [('Location', 'file:///etc/hostname')])
        elif p == '/to-ftp': self.send(302, b'', [('Location', 'ftp://127.0.0.1/x')])
        elif p == '/loop': self.send(302, b'', [('Location', '/loop')])
        elif p == '/quit':
            self.send(200, b'bye'); threading.Thread(target=self.server.shutdown).start()
        else: self.send(500, b'?')
hops = {}
class S(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
s = S(('127.0.0.1', 0), H)
open(sys.argv[1] + '.tmp', 'w').write(str(s.server_address[1]))
import os; os.rename(sys.argv[1] + '.tmp', sys.argv[1])
threading.Timer(180, s.shutdown).start()
s.serve_forever()
)PY";

struct Event {
  int id = -1;
  int status = 0;
  int httpStatus = 0;
  std::string url;
  std::string result;
  double resultNumber = 0;
  std::string header;  // "X-Test" of the response headers
  double contentLength = -2;
};

class HttpTest : public RoomWorldTest {
 protected:
  static void SetUpTestSuite() {
    server = new LoopbackHttpServer("http_server");
    server->Start(kServer);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  static std::string Url(const std::string& path) { return server->Url(path); }

  void SetUp() override {
    RoomWorldTest::SetUp();
    ASSERT_GT(server->port(), 0) << "the local server did not start";
    g_ErrorState.headless = true;
    int index = -1;
    if (!Code_Function_Find("http_get", &index)) Http_RegisterBuiltins();
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    if (!Code_Function_Find("ds_map_create", &index)) DS_RegisterBuiltins();
    Http_ResetForTests();
    Async_ResetForTests();
    Buffer_FreeAll();
    fs::create_directories(dir.path() / "save");
    root = fs::weakly_canonical(dir.path()).string();
    Paths_SetSavePrePend((root + "/save/").c_str());
    LoadAndBuild({Obj("obj_http", -1, {Ev(7, 62, 0)})});
    Make(0);
    actions[0] = [this](CInstance*, CInstance*) { events.push_back(Read()); };
    consoles.Clear();
  }
  void TearDown() override {
    Http_ResetForTests();
    Async_ResetForTests();
    host::SetHttpStallSeconds(60);
    Buffer_FreeAll();
    Paths_SetSavePrePend("");
    RoomWorldTest::TearDown();
  }

  static Event Read() {
    const int32_t map = Async_GetLoadMap();
    Event e;
    auto number = [&](const char* key) {
      const RValue* v = MapValue(map, key);
      return v != nullptr && RValue_Kind(v) == VALUE_REAL ? v->val : -1000.0;
    };
    auto text = [&](int32_t m, const char* key) {
      const RValue* v = MapValue(m, key);
      const char* t = v != nullptr ? RValue_GetText(v) : nullptr;
      return std::string(t != nullptr ? t : "<none>");
    };
    e.id = static_cast<int>(number("id"));
    e.status = static_cast<int>(number("status"));
    e.httpStatus = static_cast<int>(number("http_status"));
    e.url = text(map, "url");
    e.result = text(map, "result");
    e.resultNumber = number("result");
    e.contentLength = number("contentLength");
    const RValue* headers = MapValue(map, "response_headers");
    e.header = headers != nullptr ? text(static_cast<int32_t>(headers->val), "X-Test") : "<no map>";
    return e;
  }
  // Steps until every id has its final event (status other than 1), at most ten seconds.
  void RunUntilDone(const std::vector<int>& ids) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      AsyncEvent_Dispatch();
      bool all = true;
      for (int id : ids) all = all && Final(id) != nullptr;
      if (all) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "requests did not finish";
  }
  const Event* Final(int id) const {
    for (const Event& e : events) {
      if (e.id == id && e.status != 1) return &e;
    }
    return nullptr;
  }
  int Start(const char* name, std::initializer_list<Val> args) { return static_cast<int>(Call(name, args).num()); }
  // http_get of every case's path at once; their final events in the cases' order.
  template <typename Case>
  std::vector<const Event*> GetEach(const std::vector<Case>& cases) {
    std::vector<int> ids;
    for (const Case& c : cases) ids.push_back(Start("http_get", {Url(c.path).c_str()}));
    RunUntilDone(ids);
    std::vector<const Event*> finals;
    for (int id : ids) finals.push_back(Final(id));
    return finals;
  }
  // A path's final event: its status, HTTP status, result and "X-Test" header.
  struct FinalCase {
    const char* path;
    int status;
    int httpStatus;
    const char* result;
    const char* header;
  };
  void ExpectEachFinal(const std::vector<FinalCase>& cases) {
    const std::vector<const Event*> finals = GetEach(cases);
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].path);
      const Event* e = finals[i];
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->status, cases[i].status);
      EXPECT_EQ(e->httpStatus, cases[i].httpStatus);
      EXPECT_EQ(e->result, cases[i].result);
      EXPECT_EQ(e->header, cases[i].header);
    }
  }
  static int32_t StatusOf(int id) {
    Http_Lock();
    int32_t status = -1;
    for (HTTP_REQ_CONTEXT* r = g_pHttpHead; r != nullptr; r = r->next) {
      if (r->id == id) status = r->status;
    }
    Http_Unlock();
    return status;
  }

  static inline LoopbackHttpServer* server = nullptr;
  testkit::ScratchDir dir{"http"};
  std::string root;
  std::vector<Event> events;
};

TEST_F(HttpTest, GetPostAndRedirectDeliverEvent62) {
  const int get = Start("http_get", {Url("/hello").c_str()});
  const int second = Start("http_get", {Url("/missing").c_str()});
  EXPECT_EQ(second, get + 1);  // two calls in one step: consecutive ids
  const int post = Start("http_post_string", {Url("/echo").c_str(), "a=1&b=2"});
  const int moved = Start("http_get", {Url("/redirect").c_str()});
  RunUntilDone({get, second, post, moved});
  const Event* hello = Final(get);
  EXPECT_EQ(hello->status, 0);
  EXPECT_EQ(hello->httpStatus, 200);
  EXPECT_EQ(hello->result, "hello world");
  EXPECT_EQ(hello->url, Url("/hello"));
  EXPECT_EQ(hello->header, "yes");
  EXPECT_EQ(Final(second)->httpStatus, 404);
  EXPECT_EQ(Final(second)->result, "nope");
  EXPECT_EQ(Final(second)->status, 0);
  EXPECT_EQ(Final(post)->result, "POST|application/x-www-form-urlencoded|-|Loamwright HTTP|a=1&b=2");
  EXPECT_EQ(Final(moved)->httpStatus, 200);
  EXPECT_EQ(Final(moved)->result, "hello world");
  EXPECT_EQ(Final(moved)->header, "yes");  // the headers of the final answer
  EXPECT_EQ(Async_GetLoadMap(), -1);
  EXPECT_EQ(consoles.Debug(), "");
}

TEST_F(HttpTest, OnlyHttpAndHttpsUrlsStartARequest) {
  const int32_t next = Http_NextRequestId();
  for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "HTTP://127.0.0.1/", "gopher://x", "", " http://x"}) {
    EXPECT_EQ(Start("http_get", {url}), -1) << url;
    EXPECT_EQ(Start("http_post_string", {url, "x"}), -1) << url;
    EXPECT_EQ(Start("http_get_file", {url, "f.txt"}), -1) << url;
    EXPECT_EQ(Start("http_request", {url, "GET", -1, ""}), -1) << url;
  }
  EXPECT_EQ(Http_NextRequestId(), next);
  EXPECT_TRUE(HttpRequestsUsed);
  EXPECT_EQ(Call("http_get_request_crossorigin", {}).str(), "");
}

TEST_F(HttpTest, GeneralRequestsSendTheirMethodHeadersAndBody) {
  const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {headers, "X-Custom", "custom value"});
  Call("ds_map_add", {headers, "Content-Type", "text/plain"});
  const int put = Start("http_request", {Url("/echo").c_str(), "PUT", headers, "the body"});
  // A buffer body, shortened by a "Content-Length" entry.
  const auto body = static_cast<int32_t>(Call("buffer_create", {16, eBuffer_Grow, 1}).num());
  Call("buffer_write", {body, eBuffer_Text, "0123456789"});
  const int32_t shortening = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {shortening, "Content-Length", "4"});
  const int cut = Start("http_request", {Url("/echo").c_str(), "POST", shortening, body});
  // An empty buffer (nothing written yet) receives the response, growing to hold it.
  const auto target = static_cast<int32_t>(Call("buffer_create", {4, eBuffer_Grow, 1}).num());
  const int into = Start("http_request", {Url("/hello").c_str(), "GET", -1, target});
  // A number that names no buffer: the response comes back as text.
  const int nowhere = Start("http_request", {Url("/hello").c_str(), "GET", -1, 777});
  RunUntilDone({put, cut, into, nowhere});
  EXPECT_EQ(Final(put)->result, "PUT|text/plain|custom value|Loamwright HTTP|the body");
  EXPECT_EQ(Final(cut)->result, "POST|-|-|Loamwright HTTP|0123");
  const Event* buffered = Final(into);
  EXPECT_EQ(buffered->status, 0);
  EXPECT_EQ(buffered->resultNumber, 11);
  EXPECT_EQ(buffered->contentLength, 11);
  IBuffer* b = Buffer_Get(target);
  ASSERT_NE(b, nullptr);
  ASSERT_GE(b->m_Size, 11);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b->m_pData), 11), "hello world");
  EXPECT_EQ(b->m_Position, 11);
  EXPECT_EQ(Final(nowhere)->result, "hello world");
}

// A request's body goes out with the content type its header map names, or with none; only the
// form post names one itself.
TEST_F(HttpTest, ABodyGoesWithTheContentTypeTheGameNamesOrNone) {
  const int32_t json = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {json, "Content-Type", "application/json"});
  const int32_t lower = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {lower, "content-type", "text/csv"});
  const int32_t other = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {other, "X-Custom", "x"});
  const auto body = static_cast<int32_t>(Call("buffer_create", {8, eBuffer_Grow, 1}).num());
  Call("buffer_write", {body, eBuffer_Text, "bytes"});
  struct Case {
    int id;
    const char* result;
  };
  const Case cases[] = {
      {Start("http_request", {Url("/echo").c_str(), "POST", -1, "{}"}), "POST|-|-|Loamwright HTTP|{}"},
      {Start("http_request", {Url("/echo").c_str(), "PUT", other, body}), "PUT|-|x|Loamwright HTTP|bytes"},
      {Start("http_request", {Url("/echo").c_str(), "POST", json, "{}"}), "POST|application/json|-|Loamwright HTTP|{}"},
      {Start("http_request", {Url("/echo").c_str(), "POST", lower, "a,b"}), "POST|text/csv|-|Loamwright HTTP|a,b"},
      {Start("http_post_string", {Url("/echo").c_str(), "a=1"}),
       "POST|application/x-www-form-urlencoded|-|Loamwright HTTP|a=1"},
  };
  std::vector<int> ids;
  for (const Case& c : cases) ids.push_back(c.id);
  RunUntilDone(ids);
  for (const Case& c : cases) EXPECT_EQ(Final(c.id)->result, c.result);
}

TEST_F(HttpTest, HeadersWithEmptyValuesAreSentEmpty) {
  const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {headers, "X-Empty", ""});
  Call("ds_map_add", {headers, "X-Custom", "v"});
  const int get = Start("http_request", {Url("/request-headers").c_str(), "GET", headers, ""});
  const int post = Start("http_request", {Url("/request-headers").c_str(), "POST", headers, "body"});
  RunUntilDone({get, post});
  for (const int id : {get, post}) {
    SCOPED_TRACE(id);
    const std::string sent = "|" + Final(id)->result + "|";
    EXPECT_THAT(sent, ::testing::HasSubstr("|X-Empty=|"));
    EXPECT_THAT(sent, ::testing::HasSubstr("|X-Custom=v|"));
  }
}

// The game may delete the buffer a response is meant for while the request runs; a buffer it makes
// next can take the same index, and is not the one that asked.
TEST_F(HttpTest, AResponseGoesOnlyIntoTheBufferThatAskedForIt) {
  const auto target = static_cast<int32_t>(Call("buffer_create", {4, eBuffer_Grow, 1}).num());
  const int id = Start("http_request", {Url("/wait").c_str(), "GET", -1, target});
  Call("buffer_delete", {target});
  const auto later = static_cast<int32_t>(Call("buffer_create", {8, eBuffer_Grow, 1}).num());
  ASSERT_EQ(later, target);
  Call("buffer_write", {later, eBuffer_Text, "mine"});
  Call("buffer_seek", {later, 0, 0});
  RunUntilDone({id});
  EXPECT_EQ(Final(id)->resultNumber, -1);
  const IBuffer* b = Buffer_Get(later);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_Position, 0);
  EXPECT_EQ(b->m_UsedSize, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->m_pData), 4), "mine");
}

// A HEAD answer announces a length but brings no body, also when the request carried one.
TEST_F(HttpTest, HeadRequestsEndWithTheirHeaders) {
  host::SetHttpStallSeconds(2);
  const int plain = Start("http_request", {Url("/head").c_str(), "HEAD", -1, -1});
  const int withBody = Start("http_request", {Url("/head").c_str(), "HEAD", -1, "the body"});
  RunUntilDone({plain, withBody});
  for (const int id : {plain, withBody}) {
    ASSERT_NE(Final(id), nullptr);
    EXPECT_EQ(Final(id)->httpStatus, 200) << id;
    EXPECT_EQ(Final(id)->result, "") << id;
  }
  EXPECT_EQ(Final(plain)->header, "head|");
  EXPECT_EQ(Final(withBody)->header, "head|the body");
  EXPECT_EQ(consoles.Debug(), "");
}

// A redirected HEAD request ends alike with a body and without: each answer ends with its head
// (the page a redirect's head announces never comes), and the result is the final answer's.
TEST_F(HttpTest, RedirectedHeadRequestsEndWithTheFinalAnswersHeaders) {
  host::SetHttpStallSeconds(2);
  struct Case {
    const char* path;
    const char* header;  // the final answer's "X-Test": what the server was sent, and where
  };
  const Case cases[] = {
      {"/head-moved-301", "head|"},
      {"/head-moved-302", "head|"},
      {"/head-moved-303", "head|"},
      {"/head-moved-307", "head|"},
      {"/head-moved-308", "head|"},
      {"/head-moved-302-spaces", "head||/path/a%20b/%c3%bc"},
      {"/head-moved-307-scheme", "head||/path/no-scheme"},
  };
  std::vector<int> plain, withBody;
  for (const Case& c : cases) {
    plain.push_back(Start("http_request", {Url(c.path).c_str(), "HEAD", -1, -1}));
    withBody.push_back(Start("http_request", {Url(c.path).c_str(), "HEAD", -1, "the body"}));
  }
  std::vector<int> ids = plain;
  ids.insert(ids.end(), withBody.begin(), withBody.end());
  RunUntilDone(ids);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    const std::string expected = cases[i].header;
    for (const int id : {plain[i], withBody[i]}) {
      ASSERT_NE(Final(id), nullptr);
      EXPECT_EQ(Final(id)->httpStatus, 200) << id;
      EXPECT_EQ(Final(id)->result, "") << id;
    }
    EXPECT_EQ(Final(plain[i])->header, expected);
    EXPECT_EQ(Final(withBody[i])->header, "head|the body" + expected.substr(5));
  }
  EXPECT_EQ(consoles.Debug(), "");
}

TEST_F(HttpTest, HeaderNamesAndValuesWithLineBreaksAreRefused) {
  const int32_t next = Http_NextRequestId();
  for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"X-Bad", "v\r\nInjected: 1"}, {"X-Bad\nInjected", "v"}, {"X-Bad", "v\rx"}}) {
    const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
    Call("ds_map_add", {headers, key, value});
    EXPECT_EQ(Start("http_request", {Url("/echo").c_str(), "POST", headers, "body"}), -1) << key << value;
  }
  EXPECT_EQ(Http_NextRequestId(), next);
}

TEST_F(HttpTest, MethodsWithSpacesOrControlCharactersAreRefused) {
  const int32_t next = Http_NextRequestId();
  const auto body = static_cast<int32_t>(Call("buffer_create", {16, eBuffer_Grow, 1}).num());
  Call("buffer_write", {body, eBuffer_Text, "0123456789"});
  const auto target = static_cast<int32_t>(Call("buffer_create", {4, eBuffer_Grow, 1}).num());
  // An empty method would leave the request line starting with a space.
  for (const char* method : {"GET /echo HTTP/1.1\r\nX-Custom: injected\r\nX-Pad:", "PO\r\nST", "PUT\n", "\rPUT",
                             "GET /echo", "PUT\t", "DEL\x01ETE", "DELETE\x7f", " ", ""}) {
    // Every kind of body: text, a buffer to send, a buffer to receive into, none.
    EXPECT_EQ(Start("http_request", {Url("/echo").c_str(), method, -1, "body"}), -1) << method;
    EXPECT_EQ(Start("http_request", {Url("/echo").c_str(), method, -1, body}), -1) << method;
    EXPECT_EQ(Start("http_request", {Url("/echo").c_str(), method, -1, target}), -1) << method;
    EXPECT_EQ(Start("http_request", {Url("/echo").c_str(), method, -1, ""}), -1) << method;
  }
  EXPECT_EQ(Http_NextRequestId(), next);
  // Plain methods still go out as they are.
  const int put = Start("http_request", {Url("/echo").c_str(), "PUT", -1, "x"});
  const int remove = Start("http_request", {Url("/echo").c_str(), "DELETE", -1, ""});
  RunUntilDone({put, remove});
  EXPECT_EQ(Final(put)->result, "PUT|-|-|Loamwright HTTP|x");
  EXPECT_EQ(Final(remove)->result, "DELETE|-|-|Loamwright HTTP|");
}

TEST_F(HttpTest, UrlsAreSentAsABrowserSendsThem) {
  struct Case {
    const char* path;  // as the game gives it
    const char* sent;  // the path the server sees
  };
  const std::vector<Case> cases = {
      {"/path/echo a b", "/path/echo%20a%20b"},
      {"/path/a%20b c", "/path/a%20b%20c"},  // an encoded byte stays as it is
      {"/path/100%25 sure", "/path/100%25%20sure"},
      {"/path/x y/../z", "/path/z"},
      {"/path/q a?k=%41&v=1", "/path/q%20a?k=%41&v=1"},
      {"/path/frag b#part c", "/path/frag%20b"},  // the fragment stays home
  };
  const std::vector<const Event*> finals = GetEach(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    const Event* e = finals[i];
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->status, 0);
    EXPECT_EQ(e->httpStatus, 200);
    EXPECT_EQ(e->result, cases[i].sent);
    EXPECT_EQ(e->url, Url(cases[i].path));  // the event names the URL as it was given
  }
  EXPECT_EQ(consoles.Debug(), "");
}

TEST_F(HttpTest, EveryFollowedRedirectGivesTheFinalAnswer) {
  struct Case {
    const char* path;
    int httpStatus;
    const char* result;
    const char* header;
  };
  const std::vector<Case> cases = {
      {"/moved-300", 200, "hello world", "yes"},
      {"/moved-307", 200, "hello world", "yes"},
      {"/moved-301", 200, "hello world", "yes"},
      {"/moved-399", 200, "hello world", "yes"},
      // Nowhere to go: the 3xx itself is the answer.
      {"/moved-300-none", 300, "moved page", "moved"},
      {"/moved-301-empty", 301, "moved page", "moved"},
  };
  const std::vector<const Event*> finals = GetEach(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    const Event* e = finals[i];
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->status, 0);
    EXPECT_EQ(e->httpStatus, cases[i].httpStatus);
    EXPECT_EQ(e->result, cases[i].result);
    EXPECT_EQ(e->header, cases[i].header);
  }
}

// A redirected request keeps its method and body, or goes on as a GET without a body where the answer
// calls for one (303 for every method but GET and HEAD; 301 and 302 for a POST); never a mix of both.
TEST_F(HttpTest, RedirectsKeepTheMethodWithItsBodyOrTurnIntoAGet) {
  struct Case {
    const char* path;
    const char* method;
    const char* body;
    int status;
    int httpStatus;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"/go-303", "PUT", "data", 0, 200, "GET|-|-|Loamwright HTTP|"},
      {"/go-303", "DELETE", "", 0, 200, "GET|-|-|Loamwright HTTP|"},
      {"/go-303", "PATCH", "data", 0, 200, "GET|-|-|Loamwright HTTP|"},
      {"/go-303", "POST", "data", 0, 200, "GET|-|-|Loamwright HTTP|"},
      {"/go-303", "GET", "", 0, 200, "GET|-|-|Loamwright HTTP|"},
      {"/go-301", "PUT", "data", 0, 200, "PUT|-|-|Loamwright HTTP|data"},
      {"/go-302", "PUT", "data", 0, 200, "PUT|-|-|Loamwright HTTP|data"},
      {"/go-302", "DELETE", "", 0, 200, "DELETE|-|-|Loamwright HTTP|"},
      {"/go-307", "PUT", "data", 0, 200, "PUT|-|-|Loamwright HTTP|data"},
      {"/go-308", "PATCH", "data", 0, 200, "PATCH|-|-|Loamwright HTTP|data"},
      {"/go-302", "POST", "data", 0, 200, "GET|-|-|Loamwright HTTP|"},
      {"/go-307", "POST", "data", 0, 200, "POST|-|-|Loamwright HTTP|data"},
      // Nowhere a request may go, or round and round: a failure, as for a GET.
      {"/to-ftp", "PUT", "data", -1, 200, ""},
      {"/to-file", "DELETE", "", -1, 200, ""},
      {"/loop", "PUT", "data", -1, 200, ""},
      {"/to-file", "POST", "data", -1, 200, ""},
      {"/loop", "POST", "data", -1, 200, ""},
  };
  std::vector<int> ids;
  for (const Case& c : cases) ids.push_back(Start("http_request", {Url(c.path).c_str(), c.method, -1, c.body}));
  // Credentials go on to the same server only.
  const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {headers, "Authorization", "Bearer secret"});
  Call("ds_map_add", {headers, "X-Custom", "kept"});
  Call("ds_map_add", {headers, "Content-Type", "text/plain"});
  const int here = Start("http_request", {Url("/go-302-here").c_str(), "PUT", headers, "data"});
  const int away = Start("http_request", {Url("/go-302-away").c_str(), "PUT", headers, "data"});
  const int awayAsGet = Start("http_request", {Url("/go-303-away").c_str(), "PUT", headers, "data"});
  ids.push_back(here);
  ids.push_back(away);
  ids.push_back(awayAsGet);
  RunUntilDone(ids);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].method) + " " + cases[i].path);
    const Event* e = Final(ids[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->status, cases[i].status);
    EXPECT_EQ(e->httpStatus, cases[i].httpStatus);
    EXPECT_EQ(e->result, cases[i].result);
  }
  EXPECT_THAT(Final(here)->result, testing::HasSubstr("Authorization=Bearer secret"));
  EXPECT_THAT(Final(here)->result, testing::HasSubstr("X-Custom=kept"));
  EXPECT_THAT(Final(away)->result, testing::Not(testing::HasSubstr("Authorization")));
  EXPECT_THAT(Final(away)->result, testing::HasSubstr("X-Custom=kept"));
  EXPECT_THAT(Final(away)->result, testing::HasSubstr("Content-Type=text/plain"));
  // Off the first server and without the body: neither the credentials nor the body's type go on.
  EXPECT_THAT(Final(awayAsGet)->result, testing::Not(testing::HasSubstr("Authorization")));
  EXPECT_THAT(Final(awayAsGet)->result, testing::Not(testing::HasSubstr("Content-")));
  EXPECT_THAT(Final(awayAsGet)->result, testing::HasSubstr("X-Custom=kept"));
}

// Where a Location leads is worked out alike whoever follows it: spaces and bytes above 127 are
// percent-encoded, and a Location without a scheme keeps the request's.
TEST_F(HttpTest, RedirectLocationsLeadAlikeForEveryMethod) {
  struct Case {
    const char* path;
    const char* method;
    const char* body;
    const char* sent;  // the path the server sees last
  };
  const std::vector<Case> cases = {
      {"/odd-302-spaces", "GET", "", "/path/a%20b/%c3%bc"},
      {"/odd-302-spaces", "POST", "data", "/path/a%20b/%c3%bc"},
      {"/odd-307-spaces", "POST", "data", "/path/a%20b/%c3%bc"},
      {"/odd-308-spaces", "PUT", "data", "/path/a%20b/%c3%bc"},
      {"/odd-302-spaces", "DELETE", "", "/path/a%20b/%c3%bc"},
      {"/odd-301-scheme", "GET", "", "/path/no-scheme"},
      {"/odd-303-scheme", "POST", "data", "/path/no-scheme"},
      {"/odd-307-scheme", "PUT", "data", "/path/no-scheme"},
  };
  std::vector<int> ids;
  for (const Case& c : cases) ids.push_back(Start("http_request", {Url(c.path).c_str(), c.method, -1, c.body}));
  RunUntilDone(ids);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].method) + " " + cases[i].path);
    const Event* e = Final(ids[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->status, 0);
    EXPECT_EQ(e->httpStatus, 200);
    EXPECT_EQ(e->result, cases[i].sent);
  }
}

// A redirect loop ends with the same error whoever follows the redirects.
TEST_F(HttpTest, ARedirectLoopFailsAlikeForEveryMethod) {
  const std::vector<int> ids = {
      Start("http_get", {Url("/loop").c_str()}),
      Start("http_post_string", {Url("/loop").c_str(), "data"}),
      Start("http_request", {Url("/loop").c_str(), "PUT", -1, "data"}),
      Start("http_request", {Url("/loop").c_str(), "DELETE", -1, ""}),
  };
  RunUntilDone(ids);
  for (const int id : ids) EXPECT_EQ(Final(id)->status, -1);
  const std::string log = consoles.Debug();
  const std::string line = "HttpError:HttpSendRequest: Maximum (10) redirects followed\n";
  size_t found = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
  EXPECT_EQ(found, ids.size()) << log;
}

// A redirect that turns a request into a GET without its body leaves the headers describing that
// body behind, whichever way the request was made; every other header goes on, and a redirect that
// keeps the body keeps them all (a GET with a body keeps both on every redirect).
TEST_F(HttpTest, HeadersOfADroppedBodyStayBehindOnTheRedirect) {
  host::SetHttpStallSeconds(3);  // a GET that still announced a body would wait for it
  const int32_t headers = static_cast<int32_t>(Call("ds_map_create", {}).num());
  Call("ds_map_add", {headers, "Content-Type", "application/json"});
  Call("ds_map_add", {headers, "Content-Encoding", "identity"});
  Call("ds_map_add", {headers, "Content-Language", "en"});
  Call("ds_map_add", {headers, "Content-Length", "4"});
  Call("ds_map_add", {headers, "X-Custom", "kept"});
  // Request headers sorted by name, around the ones that describe the body.
  const std::string host = "Host=127.0.0.1:" + std::to_string(server->port()) + "|User-Agent=Loamwright HTTP";
  const std::string own = "Accept=*/*|Content-Encoding=identity|Content-Language=en|Content-Length=4|"
                          "Content-Type=application/json|" + host + "|X-Custom=kept";
  const std::string form = "Accept=*/*|Content-Length=4|Content-Type=application/x-www-form-urlencoded|" + host;
  struct Case {
    const char* path;
    const char* method;  // none: http_post_string
    std::string hops;    // method and headers of each hop
  };
  const std::vector<Case> cases = {
      {"/hop-301-form", nullptr, "POST " + form + "\nGET Accept=*/*|" + host},
      {"/hop-302-form", nullptr, "POST " + form + "\nGET Accept=*/*|" + host},
      {"/hop-303-form", nullptr, "POST " + form + "\nGET Accept=*/*|" + host},
      {"/hop-307-form", nullptr, "POST " + form + "\nPOST " + form},
      {"/hop-302-post", "POST", "POST " + own + "\nGET Accept=*/*|" + host + "|X-Custom=kept"},
      {"/hop-303-put", "PUT", "PUT " + own + "\nGET Accept=*/*|" + host + "|X-Custom=kept"},
      {"/hop-303-patch", "PATCH", "PATCH " + own + "\nGET Accept=*/*|" + host + "|X-Custom=kept"},
      {"/hop-302-put", "PUT", "PUT " + own + "\nPUT " + own},
      {"/hop-308-post", "POST", "POST " + own + "\nPOST " + own},
      {"/hop-302-get", "GET", "GET " + own + "\nGET " + own},
      {"/hop-303-get", "GET", "GET " + own + "\nGET " + own},
      {"/hop-307-get", "GET", "GET " + own + "\nGET " + own},
  };
  std::vector<int> ids;
  for (const Case& c : cases) {
    ids.push_back(c.method == nullptr ? Start("http_post_string", {Url(c.path).c_str(), "data"})
                                      : Start("http_request", {Url(c.path).c_str(), c.method, headers, "data"}));
  }
  RunUntilDone(ids);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    const Event* e = Final(ids[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->status, 0);
    EXPECT_EQ(e->httpStatus, 200);
    EXPECT_EQ(e->result, cases[i].hops);
  }
}

// What a server says about its body's size is not trusted, and a redirect never leaves http.
TEST_F(HttpTest, LyingSizesAndRedirectsAwayFromHttpAreContained) {
  const std::vector<FinalCase> cases = {
      {"/raw-negative-length", -1, 200, "", "<none>"},
      {"/raw-huge-length", -1, 200, "", "<none>"},  // refused from its announced length
      {"/raw-short-length", 0, 200, "abc", "<none>"},
      {"/raw-cut-chunk", -1, 200, "abcdeabc", "<none>"},
      {"/raw-interim", 0, 201, "ok", "final"},
      // A header line that begins like a status line is a header, not a new response.
      {"/raw-status-like-header", 0, 200, "ok", "kept"},
      {"/to-file", -1, 200, "", "<none>"},
      {"/to-ftp", -1, 200, "", "<none>"},
      {"/loop", -1, 200, "", "<none>"},
  };
  ExpectEachFinal(cases);
}

// A length announced for a body that is not coming (a 304), or that the chunked coding overrides,
// is no reason to refuse the answer.
TEST_F(HttpTest, AnnouncedLengthsWithoutSuchABodyAreNotRefused) {
  const std::vector<FinalCase> cases = {
      {"/raw-not-modified-huge-length", -1, 304, "", "cached"},
      {"/raw-chunked-huge-length", 0, 200, "abc", "<none>"},
  };
  ExpectEachFinal(cases);
  EXPECT_THAT(consoles.Debug(), ::testing::Not(::testing::HasSubstr("HttpError:")));
}

// A TCP listener on loopback that keeps the first byte a client sends.
class FirstByteListener {
 public:
  explicit FirstByteListener(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof(address);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~FirstByteListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  FirstByteListener(const FirstByteListener&) = delete;
  FirstByteListener& operator=(const FirstByteListener&) = delete;

  int port() const { return port_; }
  // Takes one connection, reads its first byte and closes it; -1 when none came within ten seconds.
  int TakeFirstByte() const {
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, 10000) != 1) return -1;
    const int peer = ::accept(fd_, nullptr, nullptr);
    if (peer < 0) return -1;
    pollfd readable{peer, POLLIN, 0};
    unsigned char byte = 0;
    const bool got = ::poll(&readable, 1, 10000) == 1 && ::recv(peer, &byte, 1, 0) == 1;
    ::close(peer);
    return got ? byte : -1;
  }
  // Takes one connection, reads up to the end of its request head, answers `reply` and closes it.
  void AnswerRequestHead(const std::string& reply) const {
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, 10000) != 1) return;
    const int peer = ::accept(fd_, nullptr, nullptr);
    if (peer < 0) return;
    std::string head;
    char chunk[512];
    pollfd readable{peer, POLLIN, 0};
    while (head.find("\r\n\r\n") == std::string::npos && ::poll(&readable, 1, 10000) == 1) {
      const ssize_t n = ::recv(peer, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      head.append(chunk, static_cast<size_t>(n));
    }
    ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(peer);
  }
  // Takes one connection, reads its first TLS record (the client's hello) and closes it.
  std::string TakeTlsHello() const {
    pollfd wait{fd_, POLLIN, 0};
    if (::poll(&wait, 1, 10000) != 1) return "";
    const int peer = ::accept(fd_, nullptr, nullptr);
    if (peer < 0) return "";
    std::string record;
    char chunk[512];
    pollfd readable{peer, POLLIN, 0};
    const auto whole = [&record] {
      return record.size() >= 5 &&
             record.size() >= 5 + ((static_cast<size_t>(static_cast<uint8_t>(record[3])) << 8) |
                                   static_cast<uint8_t>(record[4]));
    };
    while (!whole() && ::poll(&readable, 1, 10000) == 1) {
      const ssize_t n = ::recv(peer, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      record.append(chunk, static_cast<size_t>(n));
    }
    ::close(peer);
    return record;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Secure requests speak HTTP/1.1, as the platform's own layer does: over HTTP/2 every response
// header name comes in lower case, and a game looking up "Content-Type" among the response
// headers would find nothing. The client's hello offers only HTTP/1.1.
TEST_F(HttpTest, SecureRequestsOfferOnlyHttp11) {
  FirstByteListener secure(0);
  ASSERT_GT(secure.port(), 0);
  const int id = Start("http_get", {("https://127.0.0.1:" + std::to_string(secure.port()) + "/x").c_str()});
  const std::string hello = secure.TakeTlsHello();
  RunUntilDone({id});
  ASSERT_GT(hello.size(), 5u);
  EXPECT_EQ(static_cast<uint8_t>(hello[0]), 0x16);
  // The protocol list: its length, then each name after its own length.
  EXPECT_NE(hello.find(std::string("\0\x09\x08http/1.1", 12)), std::string::npos);
  EXPECT_EQ(hello.find("\x02h2\x08http/1.1"), std::string::npos);
}

TEST_F(HttpTest, PortFourFortyThreeIsSpokenToOverTls) {
  FirstByteListener secure(443);
  if (secure.port() != 443) GTEST_SKIP() << "port 443 cannot be bound here";
  FirstByteListener plain(0);
  ASSERT_GT(plain.port(), 0);
  struct Case {
    std::string url;
    const FirstByteListener* listener;
    int firstByte;  // 0x16 opens a TLS handshake, 'G' a plain GET
  };
  const std::string other = std::to_string(plain.port());
  const std::vector<Case> cases = {
      {"http://127.0.0.1:443/x", &secure, 0x16},
      {"https://127.0.0.1:443/x", &secure, 0x16},
      {"https://127.0.0.1:" + other + "/x", &plain, 0x16},
      {"http://127.0.0.1:" + other + "/x", &plain, 'G'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    events.clear();
    const int id = Start("http_get", {c.url.c_str()});
    EXPECT_EQ(c.listener->TakeFirstByte(), c.firstByte);
    RunUntilDone({id});
    EXPECT_EQ(Final(id)->status, -1);  // the listener hung up
  }
}

// A proxy's answer to the tunnel request is not the server's response: the tunnel here opens and
// closes before TLS, so no response ever came and the failure is one of connecting.
TEST(HttpExchange, AProxysTunnelAnswerIsNotTheResponse) {
  FirstByteListener proxy(0);
  ASSERT_GT(proxy.port(), 0);
  const std::string address = "http://127.0.0.1:" + std::to_string(proxy.port());
  ScopedEnv https("https_proxy", address.c_str());
  ScopedEnv none("no_proxy", nullptr);
  ScopedEnv noneUpper("NO_PROXY", nullptr);
  std::thread answer(
      [&] { proxy.AnswerRequestHead("HTTP/1.1 200 Connection established\r\nProxy-Agent: kw\r\n\r\n"); });
  std::vector<std::pair<int32_t, std::string>> responses;
  host::HttpExchange e;
  e.url = "https://kw-tunnel.invalid/x";
  e.context = &responses;
  e.onResponse = [](void* context, int32_t status, const char* headers) {
    static_cast<std::vector<std::pair<int32_t, std::string>>*>(context)->emplace_back(status, headers);
  };
  const host::HttpOutcome outcome = host::PerformHttpExchange(e);
  answer.join();
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.operation, "InternetConnect");
  EXPECT_TRUE(responses.empty()) << responses.front().first << " " << responses.front().second;
}

TEST_F(HttpTest, ANinthRequestWaitsForAThread) {
  struct Case {
    const char* what;
    std::function<int()> start;
    int32_t waiting;
  };
  const std::string wait = Url("/wait");
  const std::vector<Case> cases = {
      {"GET", [&] { return Start("http_get", {wait.c_str()}); }, kRequest_WaitingGet},
      {"POST", [&] { return Start("http_post_string", {wait.c_str(), "x"}); }, kRequest_WaitingPost},
      {"general", [&] { return Start("http_request", {wait.c_str(), "DELETE", -1, ""}); }, kRequest_WaitingFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(Start("http_get", {wait.c_str()}));
    EXPECT_EQ(Http_RunningThreads(), 8);
    const int ninth = c.start();
    ids.push_back(ninth);
    EXPECT_EQ(StatusOf(ninth), c.waiting);
    RunUntilDone(ids);
    EXPECT_EQ(Final(ninth)->result, "waited");
    EXPECT_EQ(Http_RunningThreads(), 0);
  }
}

// The next thread start fails; later ones start as usual.
std::atomic<int> g_HttpThreadStartsToFail{0};
host::ThreadHandle* HttpFailingOnceCreate(uint32_t (*entry)(void*), void* parameter, const char* name) {
  if (g_HttpThreadStartsToFail.fetch_sub(1) > 0) {
    host::SetLastError(8);
    return nullptr;
  }
  return host::CreateThread(entry, parameter, name);
}

// A waiting request whose thread cannot be made is dropped, and the ones behind it still get the
// threads that free up.
TEST_F(HttpTest, WaitingRequestsStartAfterOneOfThemCouldNotGetAThread) {
  const std::string wait = Url("/wait");
  std::vector<int> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(Start("http_get", {wait.c_str()}));
  ASSERT_EQ(Http_RunningThreads(), 8);
  const int dropped = Start("http_get", {wait.c_str()});
  const int second = Start("http_get", {Url("/hello").c_str()});
  const int third = Start("http_get", {Url("/hello").c_str()});
  EXPECT_EQ(StatusOf(dropped), kRequest_WaitingGet);
  g_HttpThreadStartsToFail = 1;
  Thread_CreateHook = HttpFailingOnceCreate;
  ids.push_back(second);
  ids.push_back(third);
  RunUntilDone(ids);
  Thread_CreateHook = host::CreateThread;
  g_HttpThreadStartsToFail = 0;
  EXPECT_EQ(Final(dropped), nullptr);
  EXPECT_EQ(StatusOf(dropped), -1);  // gone from the list
  ASSERT_NE(Final(second), nullptr);
  EXPECT_EQ(Final(second)->result, "hello world");
  ASSERT_NE(Final(third), nullptr);
  EXPECT_EQ(Final(third)->result, "hello world");
  EXPECT_NE(consoles.Debug().find("Create Http Thread: the thread could not be started\n"), std::string::npos);
}

// A request dropped because its thread could not be made gets no event, so nothing that runs at the
// event may be the one to free what it owns: the path of a file download.
TEST_F(HttpTest, ADroppedFileDownloadFreesItsPath) {
  Thread_CreateHook = HttpFailingOnceCreate;
  // The first drop makes what every later request reuses (the console line, the map slot).
  g_HttpThreadStartsToFail = 1;
  Start("http_get_file", {Url("/hello").c_str(), "downloads/first.txt"});
  const size_t before = MemoryManager_TrackedTotal();
  g_HttpThreadStartsToFail = 1;
  Start("http_get_file", {Url("/hello").c_str(), "downloads/second.txt"});
  Thread_CreateHook = host::CreateThread;
  g_HttpThreadStartsToFail = 0;
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
  EXPECT_EQ(Http_RunningThreads(), 0);
}

TEST_F(HttpTest, FailuresStillCompleteAndAreLogged) {
  const int slow = Start("http_get", {Url("/slow").c_str()});
  const int dropped = Start("http_get", {Url("/drop").c_str()});
  const int unreachable = Start("http_get", {"http://127.0.0.1:1/none"});
  RunUntilDone({slow, dropped, unreachable});
  // The slow body was reported while it arrived, then completed.
  int progress = 0;
  for (const Event& e : events) progress += e.id == slow && e.status == 1 ? 1 : 0;
  EXPECT_GE(progress, 1);
  EXPECT_EQ(Final(slow)->status, 0);
  EXPECT_EQ(Final(slow)->result, "012345678901234567890123456789");
  // A dropped connection keeps what arrived, and says it failed.
  EXPECT_EQ(Final(dropped)->result, "partial...");
  EXPECT_EQ(Final(dropped)->status, -1);
  EXPECT_EQ(Final(dropped)->httpStatus, 200);
  // Nothing answered: status -1, "http_status" 200, no text.
  EXPECT_EQ(Final(unreachable)->status, -1);
  EXPECT_EQ(Final(unreachable)->httpStatus, 200);
  EXPECT_EQ(Final(unreachable)->result, "");
  const std::string log = consoles.Debug();
  EXPECT_THAT(log, ::testing::HasSubstr("HttpError:InternetConnect: "));
  EXPECT_THAT(log, ::testing::HasSubstr("HttpError:InternetReadFile: "));
}

TEST_F(HttpTest, ResponsesAreBoundedAndStalledPeersGivenUp) {
  Http_SetResponseLimit(1000);
  host::SetHttpStallSeconds(1);
  const int big = Start("http_get", {Url("/big").c_str()});
  const int chunked = Start("http_get", {Url("/chunked-big").c_str()});
  const int stalled = Start("http_get", {Url("/stall").c_str()});
  RunUntilDone({big, chunked, stalled});
  EXPECT_EQ(Final(big)->status, -1);
  EXPECT_EQ(Final(big)->result, "");  // refused from its announced length
  EXPECT_EQ(Final(chunked)->status, -1);
  EXPECT_LE(Final(chunked)->result.size(), 1000u);
  EXPECT_EQ(Final(stalled)->status, -1);
  EXPECT_EQ(Final(stalled)->result, "st");
  EXPECT_THAT(consoles.Debug(), ::testing::HasSubstr("HttpError:InternetReadFile: the response is larger than 1000 bytes\n"));
}

TEST_F(HttpTest, GetFileWritesIntoTheSaveArea) {
  const int ok = Start("http_get_file", {Url("/hello").c_str(), "downloads/hello.txt"});
  const int failed = Start("http_get_file", {Url("/drop").c_str(), "downloads/drop.txt"});
  EXPECT_EQ(Start("http_get_file", {Url("/hello").c_str(), "/etc/hello.txt"}), -1);  // outside the sandbox
  RunUntilDone({ok, failed});
  EXPECT_EQ(Final(ok)->status, 0);
  EXPECT_EQ(Final(ok)->result, root + "/save/downloads/hello.txt");
  std::ifstream in(root + "/save/downloads/hello.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "hello world");
  // A transfer that broke off writes no file.
  EXPECT_EQ(Final(failed)->status, -1);
  EXPECT_FALSE(fs::exists(root + "/save/downloads/drop.txt"));
}

// Answers made of pieces of answers and stray bytes, cut off where they end: every request, whatever
// its kind, still ends with one final event, and a file download writes its file only when it
// says so.
TEST_F(HttpTest, AnswersOfRandomPiecesEachEndInOneFinalEvent) {
  host::SetHttpStallSeconds(2);
  std::vector<int> ids;
  std::vector<std::string> files;
  for (int seed = 0; seed < 48; ++seed) {
    const std::string url = Url("/junk-" + std::to_string(seed));
    switch (seed % 4) {
      case 0:
        ids.push_back(Start("http_get", {url.c_str()}));
        break;
      case 1:
        ids.push_back(Start("http_request", {url.c_str(), "PUT", -1, "the body"}));
        break;
      case 2: {
        const auto target = static_cast<int32_t>(Call("buffer_create", {4, seed % 8 == 2 ? eBuffer_Grow : eBuffer_Fixed, 1}).num());
        ids.push_back(Start("http_request", {url.c_str(), "GET", -1, target}));
        break;
      }
      default:
        files.push_back("junk/" + std::to_string(seed) + ".bin");
        ids.push_back(Start("http_get_file", {url.c_str(), files.back().c_str()}));
        break;
    }
    ASSERT_GE(ids.back(), 0);
  }
  RunUntilDone(ids);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    int finals = 0;
    for (const Event& e : events) finals += e.id == ids[i] && e.status != 1;
    EXPECT_EQ(finals, 1);
    const Event* e = Final(ids[i]);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->status == 0 || e->status == -1) << e->status;
    if (i % 4 == 3) {
      EXPECT_EQ(fs::exists(root + "/save/" + files[i / 4]), e->status == 0);
    }
  }
}

}  // namespace http_builtins_test
