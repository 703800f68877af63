#include "sheet/io/registry.h"
#include "sheet/io/xlswriter.h"

namespace sheet::io {

// The binary Excel writers add themselves here (Excel 97-2003, Excel 5, Excel 2.1).
void AddExcelBinaryWriters(WriterRegistry &registry)
{
    for (XlsVersion v : {XlsVersion::Excel97, XlsVersion::Excel5, XlsVersion::Excel21})
        registry.Add(MakeXlsWriter(v));
}

} // namespace sheet::io
