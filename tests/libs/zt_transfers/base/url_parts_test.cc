#include "base/url_parts.h"

#include <gtest/gtest.h>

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
  EXPECT_NE(originOf("https://host"), originOf("http://host"));
  EXPECT_NE(originOf("http://host"), originOf("http://host:81"));
  EXPECT_EQ(originOf("http://[::1]/x"), "http://[::1]:80");
  EXPECT_EQ(originOf("ftp://host/x"), "");
  EXPECT_EQ(originOf("file:///x"), "");
  EXPECT_EQ(originOf("x"), "");
}

}  // namespace
}  // namespace zt_transfers::test
