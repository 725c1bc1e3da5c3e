/*
 * Builds the content security policy for the program's pages from the configured names, and checks
 * those names. The check returns the first problem it finds, and it keeps characters that would
 * break up the policy text out of the image sources. The policy builder itself checks nothing, so
 * check() has to pass before its text can be relied on.
 */
#include "shell/config.hpp"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace shell {
namespace {

// The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
bool is_word_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':';
}

Result<void> check_name(std::string_view field, std::string_view value, bool scheme) {
  if (value.empty()) return fail("the page names have no " + std::string(field));
  // A scheme starts with a lowercase letter, then may also hold digits, + - and the dot: "app2"
  // fits, "2app" and "App" don't.
  const bool fits = scheme ? std::islower(static_cast<unsigned char>(value.front())) &&
                                 std::ranges::all_of(value, [](char c) {
                                   return std::islower(static_cast<unsigned char>(c)) ||
                                          std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                                          c == '.';
                                 })
                           : std::ranges::all_of(value, is_word_character);
  if (!fits)
    return fail("the page names' " + std::string(field) + " \"" + std::string(value) + "\" holds characters it may not");
  return {};
}

}  // namespace

std::string PageNames::content_security_policy() const {
  const std::string own = "'self' " + origin();
  std::string images = own + " data:";
  for (const auto& source : image_sources) images += " " + source;
  // With default-src 'none', a kind of load that has no directive of its own here is refused, so a
  // new kind needs its own entry.
  return "default-src 'none'; script-src " + own + "; style-src " + own + "; font-src " + own + " data:" +
         "; connect-src " + own + "; img-src " + images + "; media-src " + own + " blob: mediastream:" +
         "; frame-src " + own + "; object-src 'none'; base-uri 'none'; form-action 'none'";
}

Result<void> PageNames::check() const {
  for (auto [field, value, is_scheme] : {std::tuple{"scheme", &scheme, true},
                                         std::tuple{"call event", &call_event, false},
                                         std::tuple{"reply event", &reply_event, false},
                                         std::tuple{"delivery event", &delivery_event, false},
                                         std::tuple{"message handler", &message_handler, false},
                                         std::tuple{"script world", &script_world, false}}) {
    if (auto fits = check_name(field, *value, is_scheme); !fits) return fits;
  }
  // A space in a source would add a second one to img-src, and a semicolon would end the directive
  // and begin another.
  for (const auto& source : image_sources)
    if (source.empty() || source.find_first_of(" ;,'\"\r\n\t") != std::string::npos)
      return fail("the page names' image source \"" + source + "\" is not one plain CSP source expression");
  // check_name lets ':' and '-' through for the other names; "page-call" passes there but is
  // refused here.
  if (message_handler.find_first_of(":-") != std::string::npos)
    return fail("the page names' message handler \"" + message_handler + "\" must be a script identifier");
  return {};
}

}  // namespace shell
