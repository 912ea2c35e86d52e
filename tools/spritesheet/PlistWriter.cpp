/*
 * Builds the property list as one string, in the order of the frames given, and leaves saving it
 * to the caller. Names and values pass through escaped before they reach the XML, while the fixed
 * keys and tags are written as they are.
 */
#include "PlistWriter.h"

#include <sstream>

namespace sheet {

namespace {

std::string escaped(const std::string& text)
{
    std::string out;
    // A single pass over the input, so the ampersand of an inserted entity is not escaped again:
    // "a&b" becomes "a&amp;b".
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

// The value is escaped but the key is not, so the key must be plain text that needs no escaping.
void keyString(std::ostringstream& out, const char* indent, const std::string& key, const std::string& value)
{
    out << indent << "<key>" << key << "</key>\n" << indent << "<string>" << escaped(value) << "</string>\n";
}

} // namespace

std::string PlistWriter::write(const std::vector<FrameRect>& frames, const std::string& textureName,
                               int sheetWidth, int sheetHeight)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n"
        << "  <key>frames</key>\n  <dict>\n";
    for (const FrameRect& f : frames) {
        // Used for the frame, the source rectangle and the source size alike, because nothing is
        // trimmed. A 32 by 48 frame at 2,2 gives "{32,48}" here and "{{2,2},{32,48}}" as its
        // frame.
        const std::string size = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
        out << "    <key>" << escaped(f.name) << "</key>\n    <dict>\n";
        keyString(out, "      ", "frame", "{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "}," + size + "}");
        keyString(out, "      ", "offset", "{0,0}");
        out << "      <key>rotated</key>\n      <false/>\n";
        keyString(out, "      ", "sourceColorRect", "{{0,0}," + size + "}");
        keyString(out, "      ", "sourceSize", size);
        out << "    </dict>\n";
    }
    // Closes the frames dictionary before the metadata, which stands beside it in the root.
    out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
        << "    <key>format</key>\n    <integer>2</integer>\n";
    keyString(out, "    ", "size", "{" + std::to_string(sheetWidth) + "," + std::to_string(sheetHeight) + "}");
    keyString(out, "    ", "textureFileName", textureName);
    out << "  </dict>\n</dict>\n</plist>\n";
    return out.str();
}

} // namespace sheet
