#include "base/url_parts.h"

#include <gtest/gtest.h>

#include <utility>

namespace zt_transfers::test {
namespace {

TEST(LoggableUrl, LeavesOutWhatCanBeSecret) {
  EXPECT_EQ(loggableUrl("https://user:pass@host:8443/a/b?X-Signature=s#f"),
            "https://host:8443/a/b");
  EXPECT_EQ(loggableUrl("https://a@b:c@host/x"), "https://host/x");
  EXPECT_EQ(loggableUrl("https://host?sig=1"), "https://host");
  EXPECT_EQ(loggableUrl("no url?sig=1"), "no url");
  EXPECT_EQ(loggableUrl("http://host/a\nb"), "http://host/a?b");
}

TEST(OriginOf, ComparesServersWhateverTheirSpelling) {
  EXPECT_EQ(originOf("HTTP://Host/x"), originOf("http://u@host:80/y?q"));
  EXPECT_EQ(originOf("https://host"), "https://host:443");
  EXPECT_EQ(originOf("https://host:/x"), "https://host:443");
  EXPECT_EQ(originOf("https://host:0443"), "https://host:443");
  EXPECT_NE(originOf("https://host"), originOf("http://host"));
  EXPECT_NE(originOf("http://host"), originOf("http://host:81"));
  EXPECT_EQ(originOf("http://[::1]/x"), "http://[::1]:80");
  EXPECT_EQ(originOf("ftp://host/x"), "");
  EXPECT_EQ(originOf("file:///x"), "");
  EXPECT_EQ(originOf("x"), "");
}

TEST(WithoutSecrets, CutsUserInformationAndQueriesOutOfAnyText) {
  const std::pair<const char*, const char*> cases[] = {
      {"Unsupported proxy scheme for 'ftp://user:hunter2@127.0.0.1:9'",
       "Unsupported proxy scheme for 'ftp://127.0.0.1:9'"},
      {"no //u:p/w?x=1@host/path and\tuser:pw@host:3128", "no //host/path and\thost:3128"},
      {"not https://h/f?X-Signature=abc 'x'", "not https://h/f 'x'"},
      {"Connection timed out? Yes", "Connection timed out? Yes"},
  };
  for (const auto& [text, clean] : cases) {
    EXPECT_EQ(withoutSecrets(text), clean);
  }
}

}  // namespace
}  // namespace zt_transfers::test
