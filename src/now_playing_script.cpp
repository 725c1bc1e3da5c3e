// The script that reads the player's state, and the quoting of the player's name in it.
#include <array>
#include <cstdio>

#include "src/music.hpp"
#include "src/text.hpp"

namespace vellumbar {
namespace {

void append_unicode_escape(std::string& out, unsigned code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", code);
  out += escape;
}

}  // namespace

std::string javascript_string_contents(std::string_view text) {
  // The name may come from a page: decode first so a stray byte cannot form part of
  // an escape sequence or a quote.
  const std::string decoded = decode_utf8_lossy(text);
  std::string out;
  out.reserve(decoded.size());
  for (size_t i = 0; i < decoded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(decoded[i]);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          append_unicode_escape(out, c);
        } else if (c == 0xE2 && i + 2 < decoded.size() && static_cast<unsigned char>(decoded[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(decoded[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(decoded[i + 2]) == 0xA9)) {
          // U+2028 and U+2029 end a line, and so a literal, in older JavaScript.
          append_unicode_escape(out, static_cast<unsigned char>(decoded[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string now_playing_script(std::string_view app) {
  const std::array<std::string, 21> lines{
      "",
      "  var musicApp = Application('" + javascript_string_contents(app) + "');",
      "  // if (musicApp.playerState() === 'playing') {",
      "",
      "      var track = musicApp.currentTrack;",
      "      var trackName = track.name();",
      "      var albumName = track.album();",
      "      var artistName = track.artist();",
      "      var trackNumber = track.trackNumber();",
      "      var playerState = musicApp.playerState();",
      "      var artworkUrl = \"\";",
      "      try{",
      "        artworkUrl = track.artworkUrl();",
      "      }catch(_){}",
      "",
      "      //  + '|' + artworkData.toString()",
      "      trackName + '|' + albumName + '|' + artistName + '|' + playerState + '|' + trackNumber + '|' + artworkUrl;",
      "      // } else {",
      "      //     'No music is playing';",
      "      // }",
      "  ",
  };
  std::string script;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) script += '\n';
    script += lines[i];
  }
  return script;
}

}  // namespace vellumbar
