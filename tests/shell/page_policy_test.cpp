// The Content-Security-Policy the pages are served with, from the program's page names.
#include <gtest/gtest.h>

#include "shell/config.hpp"

namespace {

// Only the image sources vary between tests; the other names are fixed, so a failed check can be
// traced to the sources.
shell::PageNames names(std::vector<std::string> image_sources) {
  return {.scheme = "app",
          .call_event = "app:call",
          .reply_event = "app:reply",
          .delivery_event = "app:event",
          .message_handler = "app",
          .script_world = "app-bridge",
          .image_sources = std::move(image_sources)};
}

TEST(PagePolicy, OwnPagesOnlyExceptForImagesAndTheCamera) {
  // The whole string is compared, so the order of directives and sources counts. The given
  // "https:" shows up once, at the end of img-src, and widens no other directive.
  EXPECT_EQ(names({"https:"}).content_security_policy(),
            "default-src 'none'; script-src 'self' app://localhost; style-src 'self' app://localhost; "
            "font-src 'self' app://localhost data:; connect-src 'self' app://localhost; "
            "img-src 'self' app://localhost data: https:; media-src 'self' app://localhost blob: mediastream:; "
            "frame-src 'self' app://localhost; object-src 'none'; base-uri 'none'; form-action 'none'");
  // No 'unsafe-eval' and no 'unsafe-inline' anywhere.
  EXPECT_EQ(names({}).content_security_policy().find("unsafe"), std::string::npos);
}

TEST(PagePolicy, AnImageSourceThatWouldChangeThePolicyIsRefused) {
  EXPECT_TRUE(names({"https:", "https://covers.example"}).check());
  // Sources are joined into the policy with spaces, and a semicolon ends a directive, so "https:;
  // script-src *" would add a directive of its own. Empty text, quotes, inner spaces and commas
  // are refused too.
  for (const char* bad : {"", "https:; script-src *", "'unsafe-inline'", "a b", "x,y"}) {
    auto checked = names({bad}).check();
    ASSERT_FALSE(checked) << bad;
    // The message has to name the image source, which shows that the refusal came from it and not
    // from another name.
    EXPECT_NE(checked.error().text.find("image source"), std::string::npos) << checked.error();
  }
}

}  // namespace
