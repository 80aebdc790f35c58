// Text made fit for XML: the markup characters as entities, the controls
// XML forbids replaced, everything else (Cyrillic, tab, line ends) as it is;
// and such text read back.
#include <gtest/gtest.h>

#include <string>

#include "codecs/xml_text.h"

namespace {

TEST(XmlText, EscapesMarkupAndReplacesForbiddenControls) {
    const struct {
        const char* what;
        std::string text, xml;
    } cases[] = {
        {"plain", "y=2.000x+1.000", "y=2.000x+1.000"},
        {"markup", "a<b & c>\"d\"", "a&lt;b &amp; c&gt;&quot;d&quot;"},
        {"Cyrillic and an apostrophe", "Введите 'n'", "Введите 'n'"},
        {"allowed controls", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"forbidden controls", std::string("\x01x\x1B", 3) + std::string(1, '\0'), "\uFFFDx\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        std::string out = "<";
        codecs::AppendXmlText(out, c.text);
        EXPECT_EQ(out, "<" + c.xml) << c.what;
    }
}

TEST(XmlText, ReadsBackThePredefinedEntitiesAndNothingElse) {
    const std::string text = "a<b & c>\"d\" 'e' Введите\n";
    std::string xml;
    codecs::AppendXmlText(xml, text);
    EXPECT_EQ(codecs::XmlTextValue(xml), text);
    EXPECT_EQ(codecs::XmlTextValue("&apos;&amp;lt;"), "'&lt;");
    for (const char* markup : {"a<b", "&#10;", "&#x41;", "&nbsp;", "&amp", "a & b"}) {
        EXPECT_EQ(codecs::XmlTextValue(markup), std::nullopt) << markup;
    }
}

}  // namespace
