// What a reader of a saved file finds of the record of the run: its text
// form, or why the file gives none; the readers of every format share it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace codecs {

struct FoundRecord {
    std::string text;   // the record's text form, unescaped from the file's own form
    std::string fault;  // a Russian line on why the file gives no record; "" when text is one
};

FoundRecord RecordFault(std::string fault);

// The record among the texts a file holds in its places for one: the only
// text, or a fault when there is none or more than one.
FoundRecord OneRecord(std::vector<std::string> texts);

// The same among the contents of XML elements, each read back from its
// escaped form first: a fault when one holds markup.
FoundRecord OneEscapedRecord(const std::vector<std::string_view>& contents);

}  // namespace codecs
