// Each format by its signature: PNG's, "%PDF-", a ZIP's local header, then
// the text formats by their first tag.
#include "codecs/saved_record.h"

#include "codecs/markup_record.h"
#include "codecs/pdf_record.h"
#include "codecs/png_record.h"
#include "codecs/png_writer.h"
#include "codecs/xlsx_record.h"

namespace codecs {

FoundRecord FindSavedRecord(std::string_view bytes) {
    if (bytes.starts_with(kPngSignature)) return FindPngRecord(bytes);
    if (bytes.starts_with("%PDF-")) return FindPdfRecord(bytes);
    if (bytes.starts_with("PK\x03\x04")) return FindXlsxRecord(bytes);
    if (LooksLikeHtml(bytes)) return FindHtmlRecord(bytes);
    if (LooksLikeSvg(bytes)) return FindSvgRecord(bytes);
    return RecordFault("это не файл PNG, SVG, PDF, XLSX или HTML, сохранённый программой");
}

}  // namespace codecs
