#include <gtest/gtest.h>

#include "shown_text/one_line.h"
#include "shown_text/secrets.h"

namespace shown_text {
namespace {

TEST(OneLine, GivesNoOrdersToATerminalAndBeginsNoLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"Grüße 日本 👍 100% \\n", "Grüße 日本 👍 100% \\n"},
      {"a\n[Error] b\r\tc", "a\\n[Error] b\\r\tc"},
      {std::string("\0\x1B[31m\x7F", 7), "\\x00\\x1B[31m\\x7F"},
      {"\u0085\u009B\u2028\u2029", "\\u0085\\u009B\\u2028\\u2029"},
      {"\u202Efdp.exe\u200B\U000E0041", "\\u202Efdp.exe\\u200B\\U000E0041"},
      {"\x9B\xFF\xC3", "\\x9B\\xFF\\xC3"},
      {"\xC0\x8A\xED\xA0\x80", "\\xC0\\x8A\\xED\\xA0\\x80"},  // too long a form; a surrogate
  };
  for (const auto& [text, line] : cases) {
    EXPECT_EQ(oneLine(text), line);
  }
}

TEST(Secrets, AreMaskedWhereverALogMayHoldThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"GET https://h/a?X-Amz-Signature=abc&b=c#d", "GET https://h/a?X-Amz-Signature=***&b=c#d"},
      {"?sig=a%2B&se=1&x-amz-security-token=q", "?sig=****&se=1&x-amz-security-token=*"},
      {R"({"token":"abc","tokenExpires":5})", R"({"token":"***","tokenExpires":5})"},
      {R"("{\"token\": \"abc\"}")", R"("{\"token\": \"***\"}")"},
      {"bucket type: t, token: abc, token expires: 5",
       "bucket type: t, token: ***, token expires: 5"},
      {R"({"Authorization":"Basic a b","x":"y"})", R"({"Authorization":"*********","x":"y"})"},
      {"Cookie: a=b; c=d\nnext", "Cookie: ********\nnext"},
      {"https://user:pass@host/@a", "https://*********@host/@a"},
      {"a token of tokens = 1, design=2, sig", "a token of tokens = 1, design=2, sig"},
      {"token=", "token="},
  };
  for (const auto& [text, masked] : cases) {
    std::string result = text;
    maskSecrets(result);
    EXPECT_EQ(result, masked);
  }
}

}  // namespace
}  // namespace shown_text
