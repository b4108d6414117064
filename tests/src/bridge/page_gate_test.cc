#include "bridge/page_gate.h"

#include <gtest/gtest.h>

#include <tuple>

#include "app/register_query_handlers.h"
#include "bridge/query_handler_context.h"
#include "bridge/query_handler_registry.h"
#include "src/fakes/fake_browser.h"
#include "src/fakes/fake_query_callback.h"
#include "src/fakes/fake_services.h"
#include "support/log_capture.h"

namespace zantrio {
namespace {

using test::FakeFrame;

CefRefPtr<CefFrame> frameAt(const std::string& url, const CefRefPtr<CefFrame>& parent = nullptr) {
  const CefRefPtr<FakeFrame> frame(new FakeFrame);
  frame->url = url;
  frame->parent = parent;
  return frame;
}

TEST(PageGate, ComparesOriginsAsBrowsersDo) {
  const auto gate = [](const std::string& base, const std::string& url) {
    return CPageGate(base, "https://help.example:8443/x [::1]").admits(frameAt(url));
  };
  for (const auto& [base, url] : {std::tuple{"http://app.example", "http://app.example/a/b?c#d"},
                                  {"http://app.example", "https://app.example/"},
                                  {"http://app.example:8080", "https://app.example:8080/"},
                                  {"HTTP://App.Example:80/base", "http://app.example/"},
                                  {"https://app.example:443", "https://app.example"},
                                  {"https://app.example", "https://someone:secret@app.example/"},
                                  {"http://[0:0::1]:7", "http://[::1]:7/app"},
                                  {"http://[::FFFF]", "http://[::ffff]"},
                                  {"https://app.example", "https://help.example:8443/other"}}) {
    EXPECT_TRUE(gate(base, url)) << base << " " << url;
  }
  for (const auto& [base, url] : {std::tuple{"https://app.example", "http://app.example/"},
                                  {"http://app.example", "http://app.example:8080/"},
                                  {"http://app.example:8080", "https://app.example/"},
                                  {"http://app.example", "http://app.example./"},
                                  {"http://app.example", "http://app.example.evil.example/"},
                                  {"http://app.example", "http://www.app.example/"},
                                  {"http://app.example", "http://app.example@evil.example/"},
                                  {"http://app.example", "http://app.example:80@evil.example/"},
                                  {"http://app.example", "http://evil.example/http://app.example/"},
                                  {"http://app.example", "http://evil.example#@app.example/"},
                                  {"http://app.example", "http://evil.example\\@app.example/"},
                                  {"http://app.example", "http://app.example\\.evil.example/"},
                                  {"http://app.example", "http://%61pp.example/"},
                                  {"http://app.example", "http://app.example:0x50/"},
                                  {"http://app.example", "http://app.example:65616/"},
                                  {"http://[::1]", "http://[::2]/"},
                                  {"http://[::1]", "http://[::1]evil.example/"},
                                  {"http://app.example", "file://app.example/a.html"},
                                  {"http://app.example", "blob:http://app.example/1-2"},
                                  {"http://app.example", "data:text/html,http://app.example/"},
                                  {"http://app.example", "about:blank"},
                                  {"http://app.example", "about:srcdoc"},
                                  {"http://app.example", "null"},
                                  {"http://app.example", ""},
                                  {"http://", "http://"},
                                  {"", ""},
                                  {"file:///x", "file:///x"}}) {
    EXPECT_FALSE(gate(base, url)) << base << " " << url;
  }
}

TEST(PageGate, AdmitsAFrameOnlyWithAllThatIsAroundIt) {
  const CPageGate gate("https://app.example", "https://help.example");
  const auto top = frameAt("https://app.example/");
  const auto foreign = frameAt("https://evil.example/", top);
  EXPECT_TRUE(gate.admits(frameAt("https://help.example/", top)));
  EXPECT_FALSE(gate.admits(foreign));
  EXPECT_FALSE(gate.admits(frameAt("https://app.example/", foreign)));
  EXPECT_FALSE(gate.admits(nullptr));
}

TEST(PageGate, StandsBeforeEveryBridge) {
  const test::LogCapture log;
  test::FakeServices::instance().reset();
  registerQueryHandlers();
  QueryHandlerContext context;
  context.gate = std::make_shared<const CPageGate>("http://app.example", "");
  auto& registry = QueryHandlerRegistry::instance();
  ASSERT_FALSE(registry.entries().empty());
  for (const auto& [name, handler] : registry.entries()) {
    auto* const bridge = handler.unsafeCast<IQueryHandler>().get();
    bridge->setHandlerData(context);
    const auto ask = [&](const std::string& url) {
      const CefRefPtr<test::FakeQueryCallback> callback(new test::FakeQueryCallback);
      EXPECT_TRUE(bridge->OnQuery(nullptr, frameAt(url), 1, R"({"method":"supportedMethods"})",
                                  false, callback));
      return callback;
    };
    EXPECT_EQ(ask("http://app.example/app")->successes.size(), 1U) << name;
    const std::size_t lines = log.lines().size();
    const auto refused = ask("http://evil.example/app");
    EXPECT_EQ(refused->failures,
              std::vector<std::string>{"-1 The page is not allowed to use this bridge"})
        << name;
    EXPECT_TRUE(refused->successes.empty()) << name;
    ASSERT_EQ(log.lines().size(), lines + 1) << name;
    EXPECT_EQ(log.lines().back(),
              "warning Refused a query of a page that is not the application's: "
              "http://evil.example/app");
  }
  registry.clear();
}

}  // namespace
}  // namespace zantrio
