#include "sheet/io/registry.h"

namespace sheet::io {

// The binary Excel writers add themselves here (Excel 97-2003, Excel 5, Excel 2.1).
void AddExcelBinaryWriters(WriterRegistry &registry) { (void)registry; }

} // namespace sheet::io
