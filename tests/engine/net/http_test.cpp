#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include <stb/stb_image_write.h>

#include "engine/log.h"
#include "test_server.h"

namespace {

using engine::HttpOutcome;
using test::ServerAnswer;
using test::ServerRequest;

std::string encode(bool png, int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string out;
  auto sink = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (png)
    stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4);
  else
    stbi_write_jpg_to_func(sink, &out, width, height, 4, rgba.data(), 90);
  return out;
}

// 3 x 2: red, green, blue / white, black, half-transparent grey.
const std::vector<std::uint8_t> SMALL_PIXELS = {
    255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 128,
};

std::vector<std::uint8_t> solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
  return pixels;
}

constexpr std::size_t CAP = 4096;

// A name in the temporary folder of this process alone: several test runs may share the machine.
std::string unique_temp(const std::string& name) {
  return testing::TempDir() + "gunsight_http_" + std::to_string(::getpid()) + "_" + name;
}

// A megabyte whose every line differs, so a lost, doubled or reordered piece shows.
const std::string& large_text() {
  static const std::string text = [] {
    std::string out;
    for (int line = 0; out.size() < 1024 * 1024; ++line) out += "line " + std::to_string(line) + "\n";
    return out;
  }();
  return text;
}

// A photo-sized JPEG of noise (noise compresses badly, so the download is large too), made once.
const std::string& large_jpeg() {
  static const std::string bytes = [] {
    std::vector<std::uint8_t> pixels(1024 * 768 * 4);
    std::uint32_t seed = 12345;
    for (auto& byte : pixels) {
      seed = seed * 1664525u + 1013904223u;
      byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return encode(false, 1024, 768, pixels);
  }();
  return bytes;
}

// The server's behaviour, one path each, shared by every test below.
ServerAnswer route(const ServerRequest& request) {
  const std::string& path = request.path;
  if (path == "/text") return {200, "hello from the range", {{"Content-Type", "text/plain"}}};
  if (path == "/picture.png") return {200, encode(true, 3, 2, SMALL_PIXELS), {{"Content-Type", "image/png"}}};
  if (path == "/picture.jpg") return {200, encode(false, 16, 8, solid(16, 8, 200, 40, 40)), {{"Content-Type", "image/jpeg"}}};
  if (path == "/large.txt") return {200, large_text(), {}, ServerAnswer::Style::NoLength};
  if (path == "/large.jpg") return {200, large_jpeg(), {{"Content-Type", "image/jpeg"}}};
  if (path == "/broken.png") return {200, std::string("\x89PNG\r\n\x1a\n", 8) + "then nothing sensible", {}};
  if (path == "/server-error") return {500, "boom", {}};
  if (path == "/silent") return {200, "", {}, ServerAnswer::Style::Silent};
  if (path == "/big") return {200, std::string(CAP * 4, 'x'), {}};
  if (path == "/big-no-length") return {200, std::string(CAP * 4, 'y'), {}, ServerAnswer::Style::NoLength};
  if (path == "/truncated") return {200, "only part", {}, ServerAnswer::Style::Truncated, 1000};
  if (path == "/redirect") return {302, "", {{"Location", "/text"}}};
  if (path == "/loop") return {302, "", {{"Location", "/loop"}}};
  if (path == "/to-file") return {302, "", {{"Location", "file:///etc/hostname"}}};
  if (path == "/post-307") return {307, "", {{"Location", "/echo"}}};
  if (path == "/post-302") return {302, "", {{"Location", "/text"}}};
  if (path == "/labelled-gzip") return {200, "plain bytes, not gzip", {{"Content-Encoding", "gzip"}}};
  if (path == "/echo") return {200, request.method + " " + request.headers.at("content-type") + " " + request.body, {}};
  return {404, "no such thing", {}};
}

// Generous enough for a loaded, sanitized test machine; only the silent server is meant to time out,
// and it gets its own impatient client.
engine::HttpLimits test_limits(long total_timeout_ms = 20000) {
  engine::HttpLimits limits;
  limits.connect_timeout_ms = 5000;
  limits.total_timeout_ms = total_timeout_ms;
  limits.max_body_bytes = CAP;
  limits.max_redirects = 3;
  return limits;
}

struct PumpStats {
  double longest_ms = 0;
  double total_ms = 0;
  long calls = 0;
};

// Pumps like a main loop at about 1000 frames a second. The iteration bound only keeps a broken
// build from hanging; it is far above what any case needs.
void pump(engine::HttpClient& client, const engine::HttpRequest& request, PumpStats* stats = nullptr) {
  for (int frame = 0; frame < 20000 && !request.is_done(); ++frame) {
    const auto start = std::chrono::steady_clock::now();
    client.update();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (stats) {
      stats->longest_ms = std::max(stats->longest_ms, ms);
      stats->total_ms += ms;
      ++stats->calls;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class Http : public ::testing::Test {
protected:
  test::TestServer server{route};
  engine::HttpClient client{test_limits()};
  engine::HttpClient impatient_client{test_limits(300)};
};

struct Case {
  const char* name;
  bool picture;
  std::string path;
  HttpOutcome outcome;
  long status;
  const char* error_fragment; // empty: no error text expected
  bool impatient = false;      // through the client with the short total timeout
};

TEST_F(Http, EveryServerBehaviourEndsWithTheOutcomeTheCallersExpect) {
  const Case cases[] = {
      {"text", false, "/text", HttpOutcome::Success, 200, ""},
      {"png picture", true, "/picture.png", HttpOutcome::Success, 200, ""},
      {"jpeg picture", true, "/picture.jpg", HttpOutcome::Success, 200, ""},
      {"missing file", false, "/missing", HttpOutcome::HttpError, 404, "404"},
      {"missing picture", true, "/missing.jpg", HttpOutcome::HttpError, 404, "404"},
      {"server error", false, "/server-error", HttpOutcome::HttpError, 500, "500"},
      {"silent server", false, "/silent", HttpOutcome::NetworkError, 0, "timed out", true},
      {"body over the cap with a length", false, "/big", HttpOutcome::NetworkError, 200, "larger than 4096"},
      {"body over the cap without a length", false, "/big-no-length", HttpOutcome::NetworkError, 200, "larger than 4096"},
      {"truncated body", false, "/truncated", HttpOutcome::NetworkError, 200, "remaining"},
      {"text asked for as a picture", true, "/text", HttpOutcome::BadContent, 200, "not a JPEG or PNG"},
      {"picture with a broken body", true, "/broken.png", HttpOutcome::BadContent, 200, "unreadable picture"},
      {"redirect", false, "/redirect", HttpOutcome::Success, 200, ""},
      {"redirect loop", false, "/loop", HttpOutcome::NetworkError, 302, "redirects"},
      {"redirect to a local file", false, "/to-file", HttpOutcome::NetworkError, 302, "\"file\""},
  };
  PumpStats stats;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::HttpClient& through = c.impatient ? impatient_client : client;
    auto request = c.picture ? through.get_picture(server.url(c.path)) : through.get_text(server.url(c.path));
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->is_done()) << "a request is only advanced by the pump";
    pump(through, *request, &stats);
    ASSERT_TRUE(request->is_done());
    EXPECT_EQ(request->outcome(), c.outcome) << request->error();
    EXPECT_EQ(request->status(), c.status);
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    if (std::string(c.error_fragment).empty() && c.outcome == HttpOutcome::Success)
      EXPECT_TRUE(request->error().empty()) << request->error();
    else
      EXPECT_NE(request->error().find(c.error_fragment), std::string::npos) << request->error();
    if (c.outcome != HttpOutcome::Success) {
      EXPECT_TRUE(request->picture().empty());
      EXPECT_TRUE(request->failed());
    }
  }
  EXPECT_EQ(client.in_flight(), 0);
  EXPECT_EQ(impatient_client.in_flight(), 0);
  std::printf("[ measured ] %ld pump calls, longest %.3f ms, mean %.4f ms\n", stats.calls, stats.longest_ms,
              stats.calls ? stats.total_ms / stats.calls : 0.0);
}

TEST_F(Http, ATextAnswerKeepsItsBodyAndAPictureArrivesAsRgbaPixels) {
  auto text = client.get_text(server.url("/text"));
  auto png = client.get_picture(server.url("/picture.png"));
  auto jpeg = client.get_picture(server.url("/picture.jpg"));
  pump(client, *text);
  pump(client, *png);
  pump(client, *jpeg);
  EXPECT_EQ(text->text(), "hello from the range");

  ASSERT_TRUE(png->succeeded()) << png->error();
  EXPECT_EQ(png->picture().width, 3);
  EXPECT_EQ(png->picture().height, 2);
  EXPECT_EQ(png->picture().rgba, SMALL_PIXELS);
  EXPECT_TRUE(png->text().empty());

  ASSERT_TRUE(jpeg->succeeded()) << jpeg->error();
  EXPECT_EQ(jpeg->picture().width, 16);
  EXPECT_EQ(jpeg->picture().height, 8);
  ASSERT_EQ(jpeg->picture().rgba.size(), 16u * 8u * 4u);
  // JPEG is lossy: near the colour that was encoded is what can be promised.
  EXPECT_NEAR(jpeg->picture().rgba[0], 200, 8);
  EXPECT_NEAR(jpeg->picture().rgba[1], 40, 8);
  EXPECT_EQ(jpeg->picture().rgba[3], 255);
}

// Both answers are several times the bytes one update may take, so they arrive over many updates.
TEST_F(Http, LargeAnswersArriveWholeAcrossManyUpdates) {
  engine::HttpLimits roomy = test_limits();
  roomy.max_body_bytes = 8 * 1024 * 1024;
  engine::HttpClient roomy_client(roomy);
  PumpStats stats;
  auto text = roomy_client.get_text(server.url("/large.txt"));
  auto picture = roomy_client.get_picture(server.url("/large.jpg"));
  pump(roomy_client, *text, &stats);
  pump(roomy_client, *picture, &stats);
  ASSERT_TRUE(text->succeeded()) << text->error();
  EXPECT_TRUE(text->text() == large_text()) << "received " << text->text().size() << " bytes";

  ASSERT_TRUE(picture->succeeded()) << picture->error();
  engine::Picture expected;
  std::string error;
  ASSERT_TRUE(engine::decode_picture(reinterpret_cast<const std::uint8_t*>(large_jpeg().data()), large_jpeg().size(),
                                     expected, error));
  EXPECT_EQ(picture->picture().width, 1024);
  EXPECT_EQ(picture->picture().height, 768);
  EXPECT_TRUE(picture->picture().rgba == expected.rgba);
  std::printf("[ measured ] %zu-byte text and %zu-byte JPEG: %ld pump calls, longest %.3f ms, mean %.4f ms\n",
              large_text().size(), large_jpeg().size(), stats.calls, stats.longest_ms,
              stats.calls ? stats.total_ms / stats.calls : 0.0);
}

TEST_F(Http, AnHttpErrorAnswerKeepsItsBodyForTheCaller) {
  auto request = client.get_text(server.url("/server-error"));
  pump(client, *request);
  EXPECT_EQ(request->outcome(), HttpOutcome::HttpError);
  EXPECT_EQ(request->text(), "boom");
}

TEST_F(Http, UrlsOutsideHttpHttpsAndFileAreRefusedWithoutTouchingTheNetwork) {
  const std::string port = std::to_string(server.port());
  const std::string refused[] = {
      "ftp://127.0.0.1:" + port + "/text",
      "gopher://127.0.0.1:" + port + "/text",
      "telnet://127.0.0.1:" + port,
      "javascript:alert(1)",
      "127.0.0.1:" + port + "/text",
      "",
      "not a url at all",
  };
  for (const auto& url : refused) {
    SCOPED_TRACE(url);
    engine::LogCapture capture;
    auto request = client.get_text(url);
    EXPECT_TRUE(request->is_done()) << "refused at once, without a frame";
    EXPECT_EQ(request->outcome(), HttpOutcome::NetworkError);
    EXPECT_FALSE(request->error().empty());
    EXPECT_TRUE(capture.contains("HTTP: refused"));
    EXPECT_FALSE(engine::is_fetchable_url(url));
  }
  for (int frame = 0; frame < 50; ++frame) client.update();
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(client.in_flight(), 0);
}

TEST_F(Http, ALocalFileIsFetchedThroughTheSameGetPath) {
  const std::string path = unique_temp("local.json");
  {
    std::ofstream out(path);
    out << "{\"interstitialMediation\":1}";
  }
  client.allow_local_files_under(testing::TempDir());
  auto request = client.get_text("file://" + path);
  pump(client, *request);
  EXPECT_EQ(request->outcome(), HttpOutcome::Success) << request->error();
  EXPECT_EQ(request->text(), "{\"interstitialMediation\":1}");

  auto missing = client.get_text("file://" + path + ".absent");
  pump(client, *missing);
  EXPECT_EQ(missing->outcome(), HttpOutcome::NetworkError);
  std::remove(path.c_str());
}

TEST_F(Http, FileUrlsReadNothingOutsideTheGamesFolders) {
  const std::string dir = unique_temp("root/");
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir + "escape");
  std::filesystem::create_symlink("/etc/hostname", dir + "escape");
  client.allow_local_files_under(dir);
  for (const std::string& url : std::vector<std::string>{"file:///proc/self/environ", "file:///etc/hostname", "file://" + dir + "escape",
                          "file://" + dir + "../" + "gunsight_http_local.json", "file://otherhost/" + dir + "x"}) {
    auto request = client.get_text(url);
    pump(client, *request);
    EXPECT_EQ(request->outcome(), HttpOutcome::NetworkError) << url;
    EXPECT_TRUE(request->text().empty()) << url;
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Http, APipeInsideTheFoldersIsRefusedAndNeverHoldsAnUpdate) {
  const std::string dir = unique_temp("fifo/");
  std::filesystem::create_directories(dir);
  const std::string fifo = dir + "ads.json";
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  client.allow_local_files_under(dir);
  auto request = client.get_text("file://" + fifo);
  pump(client, *request);
  EXPECT_EQ(request->outcome(), HttpOutcome::NetworkError);
  EXPECT_EQ(request->error(), "not a regular file");
  std::filesystem::remove_all(dir);
}

TEST(HttpLocal, ALocalFileFarLargerThanOneUpdatesShareArrivesWhole) {
  engine::HttpLimits limits;
  limits.max_bytes_per_update = 16 * 1024;
  engine::HttpClient client{limits};
  const std::string path = unique_temp("large.txt");
  std::ofstream(path, std::ios::binary) << large_text();
  client.allow_local_files_under(testing::TempDir());
  auto request = client.get_text("file://" + path);
  pump(client, *request);
  ASSERT_EQ(request->outcome(), HttpOutcome::Success) << request->error();
  EXPECT_EQ(request->text(), large_text());
  std::remove(path.c_str());
}

TEST_F(Http, NoCompressedAnswerIsAskedForAndAnUnaskedOneIsNotUnpacked) {
  auto request = client.get_text(server.url("/labelled-gzip"));
  pump(client, *request);
  ASSERT_EQ(request->outcome(), HttpOutcome::Success) << request->error();
  EXPECT_EQ(request->text(), "plain bytes, not gzip");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].headers.count("accept-encoding"), 0u);
}

TEST_F(Http, APostFollowsNoRedirectAndOnlyA2xxCountsAsDelivered) {
  for (const char* path : {"/post-307", "/post-302"}) {
    auto request = client.post(server.url(path), "{\"event\":1}", "application/json");
    pump(client, *request);
    EXPECT_FALSE(request->succeeded()) << path;
    EXPECT_EQ(request->outcome(), HttpOutcome::HttpError) << path;
  }
  ASSERT_EQ(server.requests().size(), 2u) << "the body went to the redirect's target";
  for (const auto& seen : server.requests()) EXPECT_EQ(seen.method, "POST");
}

TEST_F(Http, APumpCallReturnsAtOnceWhileTheServerStaysSilent) {
  engine::HttpClient slow_client(test_limits(60000));
  auto request = slow_client.get_text(server.url("/silent"));
  // If a pump call waited for the answer, the request would be over (answered or timed out) after
  // these calls; it is still pending, so each call gave the frame back.
  for (int frame = 0; frame < 100; ++frame) {
    slow_client.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(request->is_done());
  EXPECT_EQ(slow_client.in_flight(), 1);
  ASSERT_FALSE(server.requests().empty()) << "the request did reach the server";

  slow_client.cancel_all();
  EXPECT_EQ(request->outcome(), HttpOutcome::NetworkError);
  EXPECT_EQ(request->error(), "cancelled");
  EXPECT_EQ(slow_client.in_flight(), 0);
}

TEST_F(Http, ARequestThatNobodyHoldsAnyMoreIsDroppedAtTheNextUpdate) {
  engine::HttpClient slow_client(test_limits(60000));
  {
    auto request = slow_client.get_text(server.url("/silent"));
    slow_client.update();
    EXPECT_EQ(slow_client.in_flight(), 1);
  }
  slow_client.update();
  EXPECT_EQ(slow_client.in_flight(), 0);
}

TEST_F(Http, APostSendsItsBodyAndContentType) {
  auto request = client.post(server.url("/echo"), "{\"a\":1}\n", "application/x-ndjson");
  pump(client, *request);
  ASSERT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->text(), "POST application/x-ndjson {\"a\":1}\n");

  auto to_file = client.post("file:///tmp/gunsight_never_written", "x", "text/plain");
  EXPECT_EQ(to_file->outcome(), HttpOutcome::NetworkError);
}

TEST(Picture, DecodingAcceptsJpegAndPngAndRefusesAnythingElse) {
  const std::string png = encode(true, 3, 2, SMALL_PIXELS);
  const std::string jpeg = encode(false, 16, 8, solid(16, 8, 10, 20, 30));
  const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
  struct Decode {
    const char* name;
    std::string bytes;
    int max_side;
    bool ok;
    const char* error_fragment;
  } cases[] = {
      {"png", png, 4096, true, ""},
      {"jpeg", jpeg, 4096, true, ""},
      {"empty", "", 4096, false, "empty"},
      {"gif", gif, 4096, false, "not a JPEG or PNG"},
      {"png header alone", png.substr(0, 20), 4096, false, "unreadable"},
      {"wider than the limit", jpeg, 8, false, "outside the limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Picture picture;
    std::string error;
    const bool ok = engine::decode_picture(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(),
                                           picture, error, c.max_side);
    EXPECT_EQ(ok, c.ok) << error;
    EXPECT_EQ(picture.empty(), !c.ok);
    EXPECT_NE(error.find(c.error_fragment), std::string::npos) << error;
    if (ok) {
      EXPECT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);
    }
  }
}

TEST(HttpUrls, LoggedUrlsLoseCredentialsQueryAndFragment) {
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"https://user:secret@cdn.example.com/inst/1.jpg?token=abc#top", "https://cdn.example.com/inst/1.jpg"},
      {"http://127.0.0.1:8080/a/b.html", "http://127.0.0.1:8080/a/b.html"},
      {"file:///home/player/ads.json", "file:///home/player/ads.json"},
      {"no url here", "<unreadable URL>"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::redact_url(c.url), c.logged) << c.url;
}

} // namespace
