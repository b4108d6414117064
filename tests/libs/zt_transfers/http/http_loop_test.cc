#include "http/http_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "fault_server.h"
#include "loop_client.h"

namespace zt_transfers::test {
namespace {

using std::chrono::seconds;

class HttpLoop : public ::testing::Test {
 protected:
  std::future<HttpResponse> get(const std::string& path, const HttpPatience& patience = {}) {
    return client.get(server.url(path), patience);
  }

  CFaultServer server;
  CLoopClient client;
};

TEST_F(HttpLoop, UsesNoConnectionAgainThatIsOlderThanASleep) {
  server.put("/file", "content");
  get("/file").get();
  get("/file").get();
  client.clock.sleep(seconds(30));
  get("/file").get();
  get("/file").get();
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4U);
  EXPECT_EQ(requests[1].connection, requests[0].connection);
  EXPECT_NE(requests[2].connection, requests[1].connection);
  EXPECT_NE(requests[3].connection, requests[1].connection);
}

TEST_F(HttpLoop, LooksNoMoreAtWhatHasEndedHoweverLongItIsKept) {
  server.put("/file", "content");
  client.keepsEnded = true;
  for (int times = 0; times < 3; ++times) {
    EXPECT_EQ(get("/file").get().status, 200);
    client.clock.sleep(std::chrono::minutes(10));
  }
}

TEST_F(HttpLoop, EndsWhatWasOpenDuringALongSleep) {
  server.planForAll(fault::stall());
  auto response = get("/file");
  ASSERT_TRUE(server.waitForRequests(1));
  client.clock.sleep(std::chrono::minutes(10));
  ASSERT_EQ(response.wait_for(seconds(30)), std::future_status::ready);
  EXPECT_TRUE(response.get().stalled);
  server.release();
}

TEST_F(HttpLoop, WaitsForWhatIsDueOnceTheLastExchangeHasStalled) {
  std::atomic<bool> stalled = false;
  std::promise<void> asked;
  // As an engine whose attempt ends: only then it knows when the next one is due.
  CLoopClient engine([&]() -> std::optional<TimePoint> {
    if (stalled.exchange(false)) {
      asked.set_value();
    }
    return std::nullopt;
  });
  server.planForAll(fault::stall());
  HttpRequest request{
      .method = "GET", .url = server.url("/file"), .patience = {.response = seconds(1)}};
  EXPECT_TRUE(engine.send(request, "", [&] { stalled = true; }).get().stalled);
  EXPECT_EQ(asked.get_future().wait_for(seconds(10)), std::future_status::ready);
  server.release();
}

TEST_F(HttpLoop, IsPatientWhileTheSystemStillSendsAndWhileTheServerThinks) {
  const HttpPatience impatient{.send = seconds(1), .response = seconds(1)};
  const std::string content(3'000'000, 'c');
  // Most of it lies in the system's queue when the server has taken little.
  server.plan("/slow", {fault::slow(1'000'000)});
  server.plan("/thinking", {fault::hold()});
  auto slow = client.put(server.url("/slow"), content, impatient);
  auto thinking =
      client.put(server.url("/thinking"), "content", {.send = seconds(1), .response = seconds(20)});
  EXPECT_EQ(slow.get().status, 200);
  EXPECT_EQ(thinking.wait_for(seconds(0)), std::future_status::timeout);
  server.release();
  EXPECT_EQ(thinking.get().status, 200);
}

TEST_F(HttpLoop, EndsAnUploadWhoseBytesNobodyConfirmsAndAResponseThatNeverEnds) {
  server.plan("/deaf", {fault::stall()});
  server.plan("/endless", {fault::of(Fault::Kind::kEndlessResponse)});
  const HttpPatience patience{.send = seconds(1), .wholeResponse = seconds(2)};
  auto deaf = client.put(server.url("/deaf"), std::string(50'000'000, 'c'), patience);
  auto endless = client.put(server.url("/endless"), "content", patience);
  EXPECT_TRUE(deaf.get().stalled);
  EXPECT_TRUE(endless.get().stalled);
  server.release();
}

TEST_F(HttpLoop, TellsWhatAProxyAnsweredAndNoPassword) {
  server.planForAll(fault::status(503, {{"Retry-After", "7"}}));
  HttpRequest request{.method = "GET", .url = "https://127.0.0.1:1/file"};
  request.proxy = server.url("");
  const HttpResponse refused = client.send(request).get();
  EXPECT_EQ(refused.proxyStatus, 503);
  EXPECT_EQ(refused.header("retry-after"), "7");
  request.proxy = "ftp://user:hunter2@127.0.0.1:9";
  EXPECT_EQ(client.send(request).get().error.find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace zt_transfers::test
