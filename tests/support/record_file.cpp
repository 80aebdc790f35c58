// Record files from the writers of each format, with fixed facts where a
// format wants more than the record (the PDF's title and date).
#include "record_file.h"

#include <fstream>
#include <sstream>

#include "codecs/markup_record.h"
#include "codecs/pdf_writer.h"
#include "codecs/png_writer.h"
#include "codecs/result_table.h"
#include "codecs/run_record_text.h"
#include "codecs/svg_writer.h"
#include "codecs/xlsx_writer.h"
#include "codecs/xml_text.h"
#include "own_surface.h"

namespace testing_support {
namespace {

std::string Report(const base::RunRecord* record) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head><meta charset=\"utf-8\"><title>t</title></head>\n<body>\n";
    html += codecs::EncodeSvg({}, record);
    if (record != nullptr) {
        html += "<pre id=\"" + std::string(codecs::kHtmlRecordId) + "\" hidden>";
        codecs::AppendXmlText(html, codecs::RunRecordText(*record));
        html += "</pre>\n";
    }
    return html + "</body>\n</html>\n";
}

}  // namespace

std::string RecordFileBytes(std::string_view format, const base::RunRecord* record) {
    if (format == "png") return codecs::EncodePng(OwnSurface(), record);
    if (format == "svg") return codecs::EncodeSvg({}, record);
    if (format == "pdf") return codecs::EncodePdf({}, {"Запись прогона", record, {2024, 1, 31, 9, 5, 0, 180}});
    if (format == "xlsx") return codecs::EncodeXlsx(codecs::ResultTable({"x", "y"}), record);
    if (format == kReportFormat) return Report(record);
    return "";
}

base::RunRecord RecordOfValues(const std::string& program, const std::string& version,
                               const std::vector<std::string>& values) {
    return {program, version, {}, {{"Введите значения", values}}};
}

std::vector<std::string> Tokens(std::string_view input) {
    std::istringstream stream{std::string(input)};
    std::vector<std::string> tokens;
    for (std::string token; stream >> token;) tokens.push_back(token);
    return tokens;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace testing_support
