// Sprites and backgrounds named by a web address, fetched from a real server: Python's
// http.server on loopback, serving images that Python itself writes (PNG through zlib, a published
// one-pixel GIF). The Image Loaded event (60) runs through the step's dispatch with its map; the
// slot is filled before the event runs and the boxes of instances showing the sprite follow it.
// Failures (404, a body that is no image, a dropped connection, nobody listening) leave the slot
// empty without a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Networking/HttpRequests.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Runner/AsyncResults.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/LoopbackHttpServer.h"
#include "tests/runner/Room/RoomWorld.h"

namespace resource_download_test {

namespace fs = std::filesystem;

// Serves the folder given as its second argument. strip.png: 12 x 4, pixel (x, y) = (20x, 40y,
// 200, 255). bg.png: 3 x 2, pixel (x, y) = (x, y, 9, 100 + 50x). dot.gif: the classic 1 x 1
// transparent GIF. /drop promises 1000 bytes, sends a PNG's first 20 and closes.
constexpr const char* kDownloadServer = R"PY(
import base64, functools, http.server, os, socketserver, struct, sys, threading, zlib
root = sys.argv[2]
def png(w, h, pixel):
    raw = b''.join(b'\x00' + b''.join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
open(os.path.join(root, 'strip.png'), 'wb').write(png(12, 4, lambda x, y: (20 * x, 40 * y, 200, 255)))
open(os.path.join(root, 'bg.png'), 'wb').write(png(3, 2, lambda x, y: (x, y, 9, 100 + 50 * x)))
open(os.path.join(root, 'dot.gif'), 'wb').write(base64.b64decode('R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7'))
open(os.path.join(root, 'notimage.png'), 'wb').write(b'<html>this is no image</html>')
class H(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        if self.path == '/drop':
            self.send_response(200); self.send_header('Content-Length', '1000'); self.end_headers()
            self.wfile.write(open(os.path.join(root, 'strip.png'), 'rb').read()[:20]); self.wfile.flush()
            self.close_connection = True
        elif self.path == '/quit':
            self.send_response(200); self.send_header('Content-Length', '0'); self.end_headers()
            threading.Thread(target=self.server.shutdown).start()
        else:
            super().do_GET()
class S(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
s = S(('127.0.0.1', 0), functools.partial(H, directory=root))
open(sys.argv[1] + '.tmp', 'w').write(str(s.server_address[1]))
os.rename(sys.argv[1] + '.tmp', sys.argv[1])
threading.Timer(180, s.shutdown).start()
s.serve_forever()
)PY";

// One Image Loaded event as the game saw it, with the slot's state while the event ran.
struct Loaded {
  std::string filename;
  int id = -1;
  int httpStatus = 0;
  // The tests expect 0 for a transfer that completed and -1 for one that broke; -2 is neither, so
  // a record that was not filled in stands out.
  int status = -2;
  size_t keys = 0;
  int frames = -1;  // the sprite's frame count during the event (-1: no sprite)
  // Stays -1 unless a test installs its own action that looks the background up, because Read()
  // does not touch the slot.
  int backgroundWidth = -1;
};

// One server is shared by the whole suite, while requests, sprite and background tables and the
// room are reset for each test. Downloads finish in the background; RunUntil() dispatches them,
// the loader instance runs actions[0], and that appends a Loaded record to `events`, which the
// test then checks.
class ResourceDownloadTest : public RoomWorldTest {
 protected:
  static void SetUpTestSuite() {
    server = new LoopbackHttpServer("download_server");
    const fs::path www = server->dir().path() / "www";
    // The folder must exist before the server starts, because the script writes its images there
    // before it begins to serve.
    fs::create_directories(www);
    server->Start(kDownloadServer, {www.string()});
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  static std::string Url(const std::string& path) { return server->Url(path); }

  void SetUp() override {
    RoomWorldTest::SetUp();
    // A fatal failure here makes gtest skip the test body but still run TearDown(), so the tests
    // don't go on to build addresses without a port.
    ASSERT_GT(server->port(), 0) << "the local server did not start";
    g_ErrorState.headless = true;
    int index = -1;
    // Registered functions outlive a single test, so registration runs once, with asset_get_type
    // as the sign that it has happened. The game's major version is 2 just for that call and is
    // then put back, so the rest of the test sees the version it had before.
    if (!Code_Function_Find("asset_get_type", &index)) {
      const int32_t saved = g_GameFile.header.majorVersion;
      g_GameFile.header.majorVersion = 2;
      Resource_RegisterBuiltins();
      g_GameFile.header.majorVersion = saved;
    }
    Http_ResetForTests();
    Async_ResetForTests();
    // Empty tables make numbering start again at 0, which the tests rely on when they expect index
    // 0 and names such as "__newsprite0".
    Sprite_FreeTable();
    Background_FreeTable();
    // Object 0 hears the Image Loaded event; object 1 only shows sprites.
    LoadAndBuild({Obj("obj_loader", -1, {Ev(7, 60, 0)}), Obj("obj_shown")});
    // The event needs a living instance of object 0 to run on; without this one no record would be
    // added and RunUntil() would time out.
    Make(0);
    // The default action records just the map. Tests that must see the slot while the event runs
    // replace it before they dispatch.
    actions[0] = [this](CInstance*, CInstance*) { events.push_back(Read()); };
    consoles.Clear();
  }
  void TearDown() override {
    // Requests and pending results are dropped before the sprites, backgrounds and textures they
    // could refer to are freed.
    Http_ResetForTests();
    Async_ResetForTests();
    Sprite_FreeAll();
    Background_FreeAll();
    Texture_FreeAll();
    RoomWorldTest::TearDown();
  }

  // Meant to be called from inside the event: the load map exists while the event runs, and
  // Async_GetLoadMap() answers -1 afterwards.
  static Loaded Read() {
    const int32_t map = Async_GetLoadMap();
    Loaded e;
    // A missing key or a value that is not a real becomes -1000, which no test expects, so it
    // can't be confused with the genuine status -1.
    auto number = [&](const char* key) {
      const RValue* v = MapValue(map, key);
      return v != nullptr && RValue_Kind(v) == VALUE_REAL ? static_cast<int>(v->val) : -1000;
    };
    const RValue* name = MapValue(map, "filename");
    const char* text = name != nullptr ? RValue_GetText(name) : nullptr;
    e.filename = text != nullptr ? text : "<none>";
    e.id = number("id");
    e.httpStatus = number("http_status");
    e.status = number("status");
    e.keys = DsMap_Get(map) != nullptr ? static_cast<size_t>(DsMap_Get(map)->Size()) : 0;
    return e;
  }
  // Steps until `count` events have run, at most ten seconds.
  void RunUntil(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop stands in for the game's steps: each pass hands over whatever has finished, then
    // sleeps 5 ms. One pass may run several events, so the check after the loop also catches more
    // events than expected.
    while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
      AsyncEvent_Dispatch();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(events.size(), count) << "downloads did not finish";
  }
  // Finds a record by address, since downloads running side by side may finish in any order. The
  // pointer refers into `events` and is valid until that vector is next changed.
  const Loaded* EventFor(const std::string& url) const {
    for (const Loaded& e : events)
      if (e.filename == url) return &e;
    return nullptr;
  }
  static int Real(const char* name, std::initializer_list<Val> args) { return static_cast<int>(Call(name, args).num()); }
  // Packs red into the lowest byte and alpha into the highest, for example (20, 40, 200, 255)
  // gives 0xFFC82814. Each part must be at most 255 or it spills into the next one.
  static uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

  static inline LoopbackHttpServer* server = nullptr;
  // gtest builds a new fixture object for each test, so this starts empty.
  std::vector<Loaded> events;
};

TEST_F(ResourceDownloadTest, ASpriteArrivesAsEvent60WithItsFramesAndPixels) {
  const std::string url = Url("/strip.png");
  // Looks the sprite up during the event itself; checking after RunUntil() could not tell whether
  // the slot was filled before or after the event ran.
  actions[0] = [this](CInstance*, CInstance*) {
    Loaded e = Read();
    const CSprite* s = Sprite_Data(e.id);
    e.frames = s != nullptr ? s->frameCount : -1;
    events.push_back(e);
  };
  // Three frames are cut from the 12 x 4 strip, so each is 12 / 3 = 4 wide and 4 high; the last
  // two arguments are the origin.
  const int index = Real("sprite_add", {url.c_str(), 3, 0, 0, 1, 2});
  ASSERT_EQ(index, 0);
  // The slot exists at once, empty, under its new name.
  ASSERT_NE(Sprite_Data(index), nullptr);
  EXPECT_EQ(Sprite_Data(index)->frameCount, 0);
  EXPECT_EQ(Sprite_Find("__newsprite0"), 0);
  EXPECT_TRUE(HttpRequestsUsed);
  RunUntil(1);
  const Loaded& e = events[0];
  EXPECT_EQ(e.filename, url);
  EXPECT_EQ(e.id, index);
  EXPECT_EQ(e.httpStatus, 200);
  EXPECT_EQ(e.status, 0);
  // The four keys are the ones Read() fetches: filename, id, http_status and status.
  EXPECT_EQ(e.keys, 4u);
  EXPECT_EQ(e.frames, 3) << "the sprite is filled before the event runs";
  const CSprite* s = Sprite_Data(index);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 4);
  EXPECT_EQ(s->height, 4);
  EXPECT_EQ(s->xOrigin, 1);
  EXPECT_EQ(s->yOrigin, 2);
  EXPECT_EQ(s->index, index);
  EXPECT_STREQ(s->name, "__newsprite0");
  EXPECT_EQ(Real("sprite_get_number", {index}), 3);
  ASSERT_EQ(s->bitmaps.size(), 3u);
  for (int f = 0; f < 3; ++f) {
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        // Frames lie side by side in the strip, so column x of frame f is strip column 4 * f + x.
        // Frame 2, x = 1 is column 9 and has red 20 * 9 = 180.
        const uint32_t want = Rgba(static_cast<uint32_t>(20 * (4 * f + x)), static_cast<uint32_t>(40 * y), 200, 255);
        ASSERT_EQ(s->bitmaps[static_cast<size_t>(f)]->pixels[y * 4 + x], want) << f << " " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(Async_GetLoadMap(), -1);
  EXPECT_EQ(consoles.Debug(), "");
}

TEST_F(ResourceDownloadTest, InstancesShowingTheSpriteTakeItsBoxWhenItArrives) {
  const int index = Real("sprite_add", {Url("/strip.png").c_str(), 3, 0, 0, 1, 2});
  CInstance* shown = Make(1, 0, 100, 50);
  shown->sprite_index = index;
  CInstance* deactivated = Make(1, 0, 10, 10);
  deactivated->sprite_index = index;
  // Moved between the room's lists by hand, to check that an arriving image also reaches instances
  // that are not active.
  room->active.Unlink(deactivated);
  room->deactivated.InsertByDepth(deactivated);
  CInstance* other = Make(1, 0, 30, 30);
  other->sprite_index = -1;
  // All three boxes are computed before the download is dispatched, so a stale flag seen
  // afterwards comes from the image's arrival.
  for (CInstance* i : {shown, deactivated, other}) Compute_BoundingBox(i, false);
  // The empty sprite: a one-pixel box at the position.
  EXPECT_EQ(shown->bbox_right, 100);
  EXPECT_EQ(shown->bbox_bottom, 50);
  RunUntil(1);
  // Arrival only marks the boxes as out of date; the new edges appear once the box is refreshed
  // below. The instance without a sprite must stay unmarked.
  EXPECT_TRUE(shown->HasFlag(INSTANCE_BBOX_STALE));
  EXPECT_TRUE(deactivated->HasFlag(INSTANCE_BBOX_STALE));
  EXPECT_FALSE(other->HasFlag(INSTANCE_BBOX_STALE));
  Instance_RefreshBoundingBox(shown);
  // 4 x 4 frames with origin (1, 2) at (100, 50).
  EXPECT_EQ(shown->bbox_left, 99);
  // Edges are inclusive: left is 100 - 1 = 99 and right 99 + 4 - 1 = 102, top is 50 - 2 = 48 and
  // bottom 48 + 4 - 1 = 51.
  EXPECT_EQ(shown->bbox_top, 48);
  EXPECT_EQ(shown->bbox_right, 102);
  EXPECT_EQ(shown->bbox_bottom, 51);
  // Back to the active list, so that the room is in its usual state when the fixture takes it
  // down.
  room->deactivated.Unlink(deactivated);
  room->active.InsertByDepth(deactivated);
}

TEST_F(ResourceDownloadTest, FailedDownloadsLeaveTheSpriteEmpty) {
  struct Case {
    const char* what;
    std::string url;
    int httpStatus;
    int status;
    std::string debug;  // a line the debug console must show ("" for none of ours)
  };
  const std::vector<Case> cases = {
      // Data arrived (the server's error page): "status" 0, the HTTP status tells.
      {"404", Url("/missing.png"), 404, 0, ""},
      {"no image", Url("/notimage.png"), 200, 0, "Failed to decode data in Sprite_Add " + Url("/notimage.png") + "\n"},
      // A transfer that broke off is a failure whatever arrived.
      {"dropped", Url("/drop"), 200, -1, "HttpError:"},
      // Nobody listens: nothing arrived, the status stays the one assumed until an answer.
      {"unreachable", "http://127.0.0.1:1/none.png", 200, -1, "HttpError:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case so that events[0] and the console text belong to this one. The sprite
    // slots of earlier cases remain, which is why the index is only required not to be negative.
    events.clear();
    consoles.Clear();
    const int index = Real("sprite_add", {c.url.c_str(), 1, 0, 0, 0, 0});
    ASSERT_GE(index, 0);
    RunUntil(1);
    EXPECT_EQ(events[0].id, index);
    EXPECT_EQ(events[0].httpStatus, c.httpStatus);
    // "status" tells about the transfer, not the picture: a body that can't be decoded still gives
    // 0, and the failure shows in the empty slot and the console line.
    EXPECT_EQ(events[0].status, c.status);
    ASSERT_NE(Sprite_Data(index), nullptr);
    EXPECT_EQ(Sprite_Data(index)->frameCount, 0);
    EXPECT_EQ(Real("sprite_get_number", {index}), 0);
    if (c.debug.empty()) {
      EXPECT_EQ(consoles.Debug(), "");
    } else {
      // Searched for as a part of the text, because the network error cases give only the start of
      // their line.
      EXPECT_NE(consoles.Debug().find(c.debug), std::string::npos) << consoles.Debug();
    }
    // The decode message must appear in the "no image" case and in no other. The 404 case also
    // receives a body that is no image, yet reports no decoding failure.
    EXPECT_EQ(consoles.Debug().find("Failed to decode data") != std::string::npos, c.what == std::string("no image"));
  }
}

TEST_F(ResourceDownloadTest, ReplacingFromAnAddressKeepsTheOldFramesUntilTheNewOnesArrive) {
  const int index = Real("sprite_add", {Url("/dot.gif").c_str(), 1, 0, 0, 0, 0});
  RunUntil(1);
  ASSERT_EQ(Sprite_Data(index)->frameCount, 1);
  EXPECT_EQ(Sprite_Data(index)->width, 1);
  // Alpha is the top byte, so the shift leaves it alone.
  EXPECT_EQ(Sprite_Data(index)->bitmaps[0]->pixels[0] >> 24, 0u) << "the GIF's one pixel is transparent";
  CInstance* shown = Make(1, 0, 20, 20);
  shown->sprite_index = index;
  Compute_BoundingBox(shown, false);
  EXPECT_EQ(Real("sprite_replace", {index, Url("/strip.png").c_str(), 2, 0, 0, 0, 0}), 0) << "the result comes later";
  // Nothing has been dispatched since the call, so the one-pixel image is still in place.
  EXPECT_EQ(Sprite_Data(index)->width, 1);
  Compute_BoundingBox(shown, false);
  // Two, because the first download's record is still in `events`.
  RunUntil(2);
  EXPECT_EQ(events[1].id, index);
  EXPECT_EQ(events[1].status, 0);
  EXPECT_EQ(Sprite_Data(index)->frameCount, 2);
  // The 12-pixel strip is now cut into two frames, 12 / 2 = 6 wide.
  EXPECT_EQ(Sprite_Data(index)->width, 6);
  EXPECT_STREQ(Sprite_Name(index), "__newsprite0");
  Instance_RefreshBoundingBox(shown);
  // With origin (0, 0) at (20, 20), the 6 x 4 frame ends at 20 + 6 - 1 = 25 and 20 + 4 - 1 = 23.
  EXPECT_EQ(shown->bbox_right, 25);
  EXPECT_EQ(shown->bbox_bottom, 23);
}

TEST_F(ResourceDownloadTest, ASpriteDeletedBeforeItsImageArrivesStaysDeleted) {
  const int index = Real("sprite_add", {Url("/strip.png").c_str(), 1, 0, 0, 0, 0});
  // Deleted before the first dispatch, so the result finds its sprite already gone.
  EXPECT_EQ(Real("sprite_delete", {index}), 1);
  RunUntil(1);
  EXPECT_EQ(events[0].id, index);
  // The event still reports a good download under the old index; what must not happen is that the
  // slot is filled again.
  EXPECT_EQ(events[0].status, 0);
  EXPECT_EQ(Sprite_Data(index), nullptr);
  // The deleted slot still counts towards the table's size.
  EXPECT_EQ(Sprite_Number(), 1);
}

TEST_F(ResourceDownloadTest, OnlyLowerCaseHttpAndHttpsStartADownload) {
  // Reading the next id does not use it up, so an unchanged value after the three calls shows that
  // no request was started.
  const int32_t next = Http_NextRequestId();
  EXPECT_EQ(Real("sprite_add", {"HTTP://127.0.0.1/strip.png", 1, 0, 0, 0, 0}), -1);
  EXPECT_EQ(Real("sprite_add", {"ftp://127.0.0.1/strip.png", 1, 0, 0, 0, 0}), -1);
  EXPECT_EQ(Real("background_add", {"Https://127.0.0.1/bg.png", 0, 0}), -1);
  EXPECT_EQ(Http_NextRequestId(), next);
  EXPECT_EQ(Sprite_Number(), 0);
  EXPECT_EQ(Background_Number(), 0);
}

TEST_F(ResourceDownloadTest, BackgroundsArriveTheSameWay) {
  actions[0] = [this](CInstance*, CInstance*) {
    Loaded e = Read();
    const CBackground* b = Background_Data(e.id);
    e.backgroundWidth = b != nullptr ? b->width : -1;
    events.push_back(e);
  };
  const std::string url = Url("/bg.png");
  const int added = Real("background_add", {url.c_str(), 0, 0});
  ASSERT_EQ(added, 0);
  ASSERT_NE(Background_Data(added), nullptr);
  EXPECT_EQ(Background_Data(added)->width, 0);
  EXPECT_STREQ(Background_Name(added), "__newbackground0");
  // A 5 x 5 background with content of its own, so that the failed replacement below has something
  // to leave untouched.
  const int colour = Real("background_create_colour", {5, 5, 0xFF});
  const std::string missing = Url("/missing.png");
  EXPECT_EQ(Real("background_replace", {colour, missing.c_str(), 0, 0}), 0);
  const std::string text = Url("/notimage.png");
  const int third = Real("background_add", {text.c_str(), 1, 0});
  // All three requests are under way together, so their records are looked up by address and not
  // by position.
  RunUntil(3);

  const Loaded* ok = EventFor(url);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->id, added);
  EXPECT_EQ(ok->httpStatus, 200);
  EXPECT_EQ(ok->status, 0);
  EXPECT_EQ(ok->keys, 4u);
  EXPECT_EQ(ok->backgroundWidth, 3) << "the background is filled before the event runs";
  const CBackground* b = Background_Data(added);
  EXPECT_EQ(b->height, 2);
  EXPECT_FALSE(b->transparent);
  ASSERT_NE(b->bitmap, nullptr);
  // Not transparent: the image's own alpha is kept.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(b->bitmap->pixels[y * 3 + x], Rgba(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 9,
                                                   static_cast<uint32_t>(100 + 50 * x)));

  // A 404 keeps the background as it was.
  const Loaded* notFound = EventFor(missing);
  ASSERT_NE(notFound, nullptr);
  EXPECT_EQ(notFound->id, colour);
  EXPECT_EQ(notFound->httpStatus, 404);
  EXPECT_EQ(Background_Data(colour)->width, 5);

  const Loaded* noImage = EventFor(text);
  ASSERT_NE(noImage, nullptr);
  EXPECT_EQ(noImage->id, third);
  EXPECT_EQ(Background_Data(third)->width, 0);
  // Compares the whole console text: exactly one line, from the undecodable body, and nothing from
  // the 404. The message says Sprite_Add for a background too.
  EXPECT_EQ(consoles.Debug(), "Failed to decode data in Sprite_Add " + text + "\n");

  // Replacing from an address answers 0 at once and fills the background later.
  events.clear();
  // The slot left empty by the failed decoding can still be filled by a later replacement.
  EXPECT_EQ(Real("background_replace", {third, url.c_str(), 0, 0}), 0);
  EXPECT_EQ(Background_Data(third)->width, 0);
  RunUntil(1);
  EXPECT_EQ(events[0].id, third);
  EXPECT_EQ(Background_Data(third)->width, 3);
}

}  // namespace resource_download_test
