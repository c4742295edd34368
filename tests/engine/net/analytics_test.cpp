#include <sys/stat.h>
#include "engine/net/analytics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/net/http.h"
#include "test_server.h"

namespace {

using nlohmann::json;

std::vector<json> read_lines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(json::parse(line));
  return lines;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class Analytics : public ::testing::Test {
protected:
  void SetUp() override {
    folder = std::filesystem::path(testing::TempDir()) /
             ("gunsight_analytics_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Frames until the collector has seen `posts` batches and the sink has settled the last one.
  void run_frames(engine::Analytics& sink, std::size_t posts) {
    for (int frame = 0; frame < 10000; ++frame) {
      sink.update();
      http.update();
      if (server.requests().size() >= posts && http.in_flight() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sink.update();
  }

  std::filesystem::path folder;
  std::atomic<int> collector_status{200};
  test::TestServer server{[this](const test::ServerRequest&) {
    return test::ServerAnswer{collector_status.load(), "", {}};
  }};
  engine::HttpClient http;
};

TEST_F(Analytics, AnEventBecomesOneJsonLineInTheDataFolderWithItsNamedValues) {
  engine::Analytics sink(http);
  ASSERT_TRUE(sink.set_data_folder(folder.string()));
  sink.custom_event("Game_Level_Start", {{"level_number", std::int64_t{3}}});
  sink.custom_event("Mixed", {{"ratio", 0.25}, {"on", true}, {"who", std::string("soldier \"7\"\n")}});
  sink.custom_event("Bare");

  const auto lines = read_lines(read_file(sink.file_path()));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "Game_Level_Start");
  EXPECT_EQ(lines[0]["values"]["level_number"], 3);
  EXPECT_TRUE(lines[0]["values"]["level_number"].is_number_integer());
  EXPECT_GT(lines[0]["time_ms"].get<std::int64_t>(), 1600000000000);
  EXPECT_DOUBLE_EQ(lines[1]["values"]["ratio"].get<double>(), 0.25);
  EXPECT_EQ(lines[1]["values"]["on"], true);
  EXPECT_EQ(lines[1]["values"]["who"], "soldier \"7\"\n");
  EXPECT_TRUE(lines[2]["values"].is_object());
  EXPECT_TRUE(lines[2]["values"].empty());
  EXPECT_EQ(sink.unsent(), 0u) << "without an endpoint nothing waits to be sent";
}

TEST_F(Analytics, APipeNamedLikeTheEventsFileIsRefusedWithoutWaitingForAReader) {
  ASSERT_EQ(mkfifo((folder / "analytics.jsonl").c_str(), 0600), 0);
  engine::Analytics sink(http);
  engine::LogCapture log;
  EXPECT_FALSE(sink.set_data_folder(folder.string()));
  EXPECT_TRUE(log.contains("as a file; events are not written to disk"));
  sink.custom_event("Game_Level_Start", {{"level_number", std::int64_t{3}}});
}

TEST_F(Analytics, EventsAppendToTheFileOfAnEarlierRun) {
  {
    engine::Analytics first(http);
    first.set_data_folder(folder.string());
    first.custom_event("first_run");
  }
  engine::Analytics second(http);
  second.set_data_folder(folder.string());
  second.custom_event("second_run");
  const auto lines = read_lines(read_file(second.file_path()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "first_run");
  EXPECT_EQ(lines[1]["event"], "second_run");
}

TEST_F(Analytics, BadEventsAreLoggedAndNeverThrow) {
  engine::Analytics sink(http);
  sink.set_data_folder(folder.string());
  engine::LogCapture capture;
  sink.custom_event("", {{"x", std::int64_t{1}}});
  EXPECT_TRUE(capture.contains("an event without a name was ignored"));
  EXPECT_NO_THROW(sink.custom_event("broken\xff\xfe", {{"bytes", std::string("\xc3\x28")}}));
  const auto lines = read_lines(read_file(sink.file_path()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"].get<std::string>().rfind("broken", 0), 0u);

  engine::Analytics nowhere(http);
  EXPECT_FALSE(nowhere.set_data_folder((folder / "no" / "such" / "folder").string()));
  EXPECT_TRUE(capture.contains("cannot open"));
  EXPECT_NO_THROW(nowhere.custom_event("still_fine"));
}

TEST_F(Analytics, EventsArePostedInBatchesOfTheConfiguredSize) {
  engine::AnalyticsSettings settings;
  settings.batch_size = 2;
  settings.send_interval_seconds = 3600; // only full batches or a flush send
  engine::Analytics sink(http, settings);
  ASSERT_TRUE(sink.set_endpoint(server.url("/collect?key=k")));
  sink.custom_event("one", {{"n", std::int64_t{1}}});
  sink.update();
  http.update();
  EXPECT_EQ(http.in_flight(), 0) << "a lone event waits for company";

  sink.custom_event("two", {{"n", std::int64_t{2}}});
  sink.custom_event("three", {{"n", std::int64_t{3}}});
  run_frames(sink, 1);
  ASSERT_EQ(server.requests().size(), 1u);
  const auto first = server.requests()[0];
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.path, "/collect?key=k");
  EXPECT_EQ(first.headers.at("content-type"), "application/x-ndjson");
  const auto batch = read_lines(first.body);
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(batch[0]["event"], "one");
  EXPECT_EQ(batch[1]["event"], "two");
  EXPECT_EQ(sink.unsent(), 1u);

  sink.flush();
  run_frames(sink, 2);
  ASSERT_EQ(server.requests().size(), 2u);
  const auto rest = read_lines(server.requests()[1].body);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0]["event"], "three");
  EXPECT_EQ(sink.unsent(), 0u);
}

TEST_F(Analytics, AFailedPostKeepsItsEventsUntilALaterPostSucceeds) {
  engine::AnalyticsSettings settings;
  settings.batch_size = 10;
  settings.send_interval_seconds = 0;
  settings.retry_seconds = 3600; // no retry on its own during the test: only a flush sends again
  engine::Analytics sink(http, settings);
  ASSERT_TRUE(sink.set_endpoint(server.url("/collect")));
  collector_status = 500;
  engine::LogCapture capture;
  sink.custom_event("kept", {{"n", std::int64_t{1}}});
  run_frames(sink, 1);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(sink.unsent(), 1u);
  EXPECT_TRUE(capture.contains("analytics: sending 1 events failed (HTTP status 500)"));

  sink.custom_event("later", {{"n", std::int64_t{2}}});
  for (int frame = 0; frame < 20; ++frame) {
    sink.update();
    http.update();
  }
  EXPECT_EQ(server.requests().size(), 1u) << "the back-off holds the next try";

  collector_status = 200;
  sink.flush();
  run_frames(sink, 2);
  ASSERT_EQ(server.requests().size(), 2u);
  const auto resent = read_lines(server.requests()[1].body);
  ASSERT_EQ(resent.size(), 2u);
  EXPECT_EQ(resent[0]["event"], "kept");
  EXPECT_EQ(resent[1]["event"], "later");
  EXPECT_EQ(sink.unsent(), 0u);
}

TEST_F(Analytics, OnlyWebEndpointsAreAcceptedAndTheirSecretsStayOutOfTheLog) {
  engine::Analytics sink(http);
  engine::LogCapture capture;
  const struct {
    const char* url;
    bool accepted;
  } cases[] = {
      {"https://collector.example.com/v1/events?api_key=SECRET123", true},
      {"HTTP://collector.example.com/events", true},
      {"file:///tmp/events", false},
      {"ftp://collector.example.com/events", false},
      {"collector.example.com/events", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sink.set_endpoint(c.url), c.accepted) << c.url;
  EXPECT_FALSE(capture.contains("SECRET123"));
  sink.custom_event("queued_nowhere");
  EXPECT_EQ(sink.unsent(), 0u) << "after a refused endpoint nothing is queued for sending";
}

TEST_F(Analytics, EventsARunCouldNotSendAreSentByTheNextRunOnceAndInOrder) {
  engine::AnalyticsSettings settings;
  settings.send_interval_seconds = 0;
  settings.retry_seconds = 3600;
  collector_status = 503;
  {
    engine::Analytics offline(http, settings);
    ASSERT_TRUE(offline.set_data_folder(folder.string()));
    ASSERT_TRUE(offline.set_endpoint(server.url("/collect")));
    offline.custom_event("first");
    offline.custom_event("second");
    EXPECT_FALSE(offline.drain(0.5));
  }
  const std::size_t refused = server.requests().size();
  ASSERT_GE(refused, 1u);

  collector_status = 200;
  {
    // The endpoint before the folder, as a game that learns its servers first would.
    engine::Analytics next(http, settings);
    ASSERT_TRUE(next.set_endpoint(server.url("/collect")));
    ASSERT_TRUE(next.set_data_folder(folder.string()));
    EXPECT_EQ(next.unsent(), 2u);
    next.custom_event("third");
    EXPECT_TRUE(next.drain(5));
  }
  std::vector<std::string> sent;
  for (std::size_t i = refused; i < server.requests().size(); ++i)
    for (const auto& line : read_lines(server.requests()[i].body)) sent.push_back(line["event"]);
  EXPECT_EQ(sent, (std::vector<std::string>{"first", "second", "third"}));

  engine::Analytics later(http, settings);
  ASSERT_TRUE(later.set_data_folder(folder.string()));
  ASSERT_TRUE(later.set_endpoint(server.url("/collect")));
  EXPECT_EQ(later.unsent(), 0u) << "what the endpoint took is not sent again";
}

TEST_F(Analytics, AnEventsFileThatCannotBeTrustedIsNotSentAgain) {
  const std::string line = R"({"event":"old","time_ms":1,"values":{}})";
  const struct {
    const char* name;
    std::string bookmark; // empty: no bookmark file
    std::string events;
    std::size_t waiting;
    const char* logged;
  } cases[] = {
      {"history from before any bookmark", "", line + "\n" + line + "\n", 0, nullptr},
      {"bookmark past the end of a shortened file", "9999\n", line + "\n", 0, "past the end of the events file"},
      {"bookmark that is not a number", "many\n", line + "\n", 0, "is unreadable"},
      {"a line cut short by a kill", "0\n", R"({"event":"cut","ti)" + line + "\n" + line + "\n", 1,
       "1 broken lines"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "analytics.jsonl", std::ios::binary) << c.events;
    if (!c.bookmark.empty()) std::ofstream(folder / "analytics.sent", std::ios::binary) << c.bookmark;
    engine::LogCapture log;
    engine::Analytics sink(http);
    ASSERT_TRUE(sink.set_data_folder(folder.string())) << c.name;
    ASSERT_TRUE(sink.set_endpoint(server.url("/collect"))) << c.name;
    EXPECT_EQ(sink.unsent(), c.waiting) << c.name;
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    sink.custom_event("new");
    EXPECT_EQ(sink.unsent(), c.waiting + 1) << c.name;
  }
}

} // namespace
