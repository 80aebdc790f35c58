// XML text: entities for the markup characters, U+FFFD for the forbidden
// controls; the entities read back.
#include "codecs/xml_text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace codecs {

void AppendXmlText(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t':
            case '\n':
            case '\r': out += c; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\xEF\xBF\xBD";
                } else {
                    out += c;
                }
        }
    }
}

std::optional<std::string> XmlTextValue(std::string_view xml) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {{
        {"&amp;", '&'},
        {"&lt;", '<'},
        {"&gt;", '>'},
        {"&quot;", '"'},
        {"&apos;", '\''},
    }};
    std::string text;
    text.reserve(xml.size());
    for (std::size_t at = 0; at < xml.size();) {
        const char c = xml[at];
        if (c == '<') return std::nullopt;
        if (c != '&') {
            text += c;
            ++at;
            continue;
        }
        const auto entity = std::find_if(kEntities.begin(), kEntities.end(),
                                         [&](const auto& e) { return xml.substr(at).starts_with(e.first); });
        if (entity == kEntities.end()) return std::nullopt;
        text += entity->second;
        at += entity->first.size();
    }
    return text;
}

}  // namespace codecs
