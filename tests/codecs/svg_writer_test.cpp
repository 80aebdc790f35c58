// The SVG listing's record of the run: a <metadata> element before the
// drawing, its text escaped so that no typed character breaks the document;
// none without a record.
#include <gtest/gtest.h>

#include <string>

#include "codecs/svg_writer.h"

namespace {

TEST(SvgRecord, TheMetadataComesBeforeTheDrawingEscaped) {
    const base::RunRecord record{"x", "1", {}, {{"a<b & \"c\"=", {"1"}}}};
    const std::string svg = codecs::EncodeSvg({}, &record);
    const std::size_t metadata = svg.find(
        "<metadata>#practicum-input 1\n#program x\n#version 1\n"
        "#? a&lt;b &amp; &quot;c&quot;=\n1\n</metadata>\n");
    ASSERT_NE(metadata, std::string::npos) << svg;
    EXPECT_LT(metadata, svg.find("<defs>"));
    EXPECT_EQ(codecs::EncodeSvg({}).find("<metadata"), std::string::npos);
}

}  // namespace
