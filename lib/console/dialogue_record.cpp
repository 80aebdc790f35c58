// Questions and their accepted values, from what the dialogue writes.
#include "console/dialogue_record.h"

namespace console {

void DialogueRecord::Accepted(std::string_view token) {
    std::size_t start = 0;
    while (start < pending_.size()) {
        const std::size_t end = pending_.find('\n', start);
        std::string line = pending_.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) answers_.push_back({std::move(line), {}});
        if (end == std::string::npos) break;
        start = end + 1;
    }
    pending_.clear();
    if (answers_.empty()) answers_.push_back({"", {}});
    answers_.back().values.emplace_back(token);
}

}  // namespace console
