// Text put into the XML the writers make (the SVG, the workbook's parts, the
// PDF's metadata): & < > " as their entities, and the control characters
// XML 1.0 does not allow (all below U+0020 but tab, LF and CR) as U+FFFD, so
// that no typed byte can break a file; and such text read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace codecs {

// The UTF-8 text, made fit for XML content or a double-quoted attribute,
// appended to out.
void AppendXmlText(std::string& out, std::string_view text);

// The text an element's content or an attribute's value stands for: the
// five predefined entities (&amp; &lt; &gt; &quot; &apos;) replaced by their
// characters. Nothing when it holds markup (a "<") or any other reference.
std::optional<std::string> XmlTextValue(std::string_view xml);

}  // namespace codecs
