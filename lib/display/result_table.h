// The table of results a program hands over to graph (SetResultTable), for
// the --save files that hold it; the table itself and its files are the
// codecs' (codecs/result_table.h).
#pragma once

#include "codecs/result_table.h"

namespace display {

using ResultTable = codecs::ResultTable;
using TableColumn = codecs::TableColumn;

}  // namespace display
