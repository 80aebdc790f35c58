// The sheet's cells are searched for texts that begin as a record does: an
// element's text starts right after a ">" and runs to the next "<".
#include "codecs/xlsx_record.h"

#include <vector>

#include "codecs/run_record_text.h"
#include "codecs/xlsx_writer.h"
#include "codecs/zip_reader.h"

namespace codecs {

FoundRecord FindXlsxRecord(std::string_view xlsx) {
    if (!xlsx.starts_with("PK\x03\x04")) return RecordFault("это не файл XLSX");
    const ZipEntryRead sheet = ReadStoredZipEntry(xlsx, kInputSheetEntry);
    if (!sheet.fault.empty()) return RecordFault(sheet.fault);
    std::vector<std::string_view> contents;
    const std::string_view xml = sheet.data;
    for (std::size_t at = 0; (at = xml.find(kRunRecordMarker, at)) != std::string_view::npos; ++at) {
        if (at == 0 || xml[at - 1] != '>') continue;
        const std::size_t end = xml.find('<', at);
        if (end == std::string_view::npos) return RecordFault("файл испорчен: лист с записью прогона оборван");
        contents.push_back(xml.substr(at, end - at));
        at = end;
    }
    return OneEscapedRecord(contents);
}

}  // namespace codecs
