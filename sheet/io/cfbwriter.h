// Compound file (OLE2 structured storage, [MS-CFB] version 3) holding one stream in the
// root storage, as the binary spreadsheet formats need ("Workbook", "Book").
#pragma once

#include <string>
#include <string_view>

namespace sheet::io {

// The bytes of a compound file with 512-byte sectors whose root storage holds the single
// stream `name` with `data`. Streams below the 4096-byte cutoff are padded with zero bytes
// up to it, so everything lives in big sectors and no mini stream is needed (the stream
// formats written here end with an EOF record, so the padding is never read as data).
// `name` is ASCII and at most 31 characters.
std::string BuildCompoundFile(std::string_view name, std::string_view data);

} // namespace sheet::io
