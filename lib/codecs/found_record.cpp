// The faults every reader of a saved file may give.
#include "codecs/found_record.h"

#include <optional>
#include <utility>

#include "codecs/xml_text.h"

namespace codecs {

FoundRecord RecordFault(std::string fault) { return {"", std::move(fault)}; }

FoundRecord OneRecord(std::vector<std::string> texts) {
    if (texts.empty()) return RecordFault("в файле нет записи прогона");
    if (texts.size() > 1) return RecordFault("в файле больше одной записи прогона");
    return {std::move(texts.front()), ""};
}

FoundRecord OneEscapedRecord(const std::vector<std::string_view>& contents) {
    std::vector<std::string> texts;
    for (const std::string_view content : contents) {
        std::optional<std::string> text = XmlTextValue(content);
        if (!text) return RecordFault("запись прогона в файле испорчена: в ней разметка");
        texts.push_back(std::move(*text));
    }
    return OneRecord(std::move(texts));
}

}  // namespace codecs
