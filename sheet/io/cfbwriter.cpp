/*
 * Lays out a version 3 compound file in memory: header, then DIFAT sectors, FAT sectors, one
 * directory sector and the stream's sectors, in that order and contiguous. The FAT and DIFAT sizes
 * are found first by iterating to a fixed point, since they must also describe their own sectors.
 * Then the header, DIFAT, FAT and directory are written into a zero-filled buffer, and the data is
 * copied over the stream's sectors.
 */
#include "sheet/io/cfbwriter.h"

#include <cstdint>
#include <vector>

namespace sheet::io {

namespace {

constexpr std::uint32_t SectorSize = 512;
constexpr std::uint32_t EntriesPerFatSector = SectorSize / 4;
constexpr std::uint32_t HeaderDifatEntries = 109;
constexpr std::uint32_t MiniStreamCutoff = 4096;

// Special FAT values mark free sectors, the end of a chain, and sectors that hold the FAT or the
// DIFAT. NoStream is the empty sibling or child link in directory entries.
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FatSect = 0xFFFFFFFD;
constexpr std::uint32_t DifSect = 0xFFFFFFFC;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;

void PutU16(std::string &out, std::size_t at, std::uint16_t v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void PutU32(std::string &out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One 128-byte directory entry.
void PutDirEntry(std::string &out, std::size_t at, std::string_view name, std::uint8_t type, std::uint32_t left,
                 std::uint32_t right, std::uint32_t child, std::uint32_t start, std::uint32_t size)
{
    // Each byte of `name` is widened to one UTF-16LE unit, so only ASCII names come out right. The
    // 31-character limit leaves room for the terminator in the 64-byte field.
    for (std::size_t i = 0; i < name.size(); ++i)
        PutU16(out, at + 2 * i, static_cast<unsigned char>(name[i]));
    // The name length is in bytes, terminator included: "Book" gives 10, and an unused entry gets
    // 0.
    PutU16(out, at + 64, static_cast<std::uint16_t>(name.empty() ? 0 : 2 * (name.size() + 1)));
    out[at + 66] = static_cast<char>(type);
    out[at + 67] = 1; // black: a two-node tree is trivially balanced
    PutU32(out, at + 68, left);
    PutU32(out, at + 72, right);
    PutU32(out, at + 76, child);
    PutU32(out, at + 116, start);
    PutU32(out, at + 120, size);
}

} // namespace

std::string BuildCompoundFile(std::string_view name, std::string_view data)
{
    if (name.size() > 31)
        name = name.substr(0, 31);
    // The stream is at least the 4096-byte cutoff, so it never belongs in a mini stream. 1000
    // bytes of data are stored as a 4096-byte stream of 8 sectors.
    const std::uint32_t streamSize = static_cast<std::uint32_t>(std::max<std::size_t>(data.size(), MiniStreamCutoff));
    const std::uint32_t dataSectors = (streamSize + SectorSize - 1) / SectorSize;
    const std::uint32_t dirSectors = 1; // root + stream + two unused entries

    // Sector layout: [DIFAT sectors][FAT sectors][directory][stream]. The FAT must also
    // describe the sectors holding the FAT and the DIFAT, so iterate to a fixed point.
    std::uint32_t fatSectors = 1, difatSectors = 0;
    for (;;) {
        const std::uint32_t total = difatSectors + fatSectors + dirSectors + dataSectors;
        // For 4096 bytes of data, total = 0 + 1 + 1 + 8 = 10, which one FAT sector of 128 entries
        // covers, so the first pass stops. Past 109 FAT sectors the header's DIFAT is full. Each
        // DIFAT sector lists 127 more, hence the division by 127 rounded up: 110 FAT sectors need
        // one.
        const std::uint32_t needFat = (total + EntriesPerFatSector - 1) / EntriesPerFatSector;
        const std::uint32_t needDifat =
            needFat > HeaderDifatEntries
                ? (needFat - HeaderDifatEntries + EntriesPerFatSector - 2) / (EntriesPerFatSector - 1)
                : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const std::uint32_t firstFat = difatSectors;
    const std::uint32_t dirSector = firstFat + fatSectors;
    const std::uint32_t firstData = dirSector + dirSectors;
    const std::uint32_t totalSectors = firstData + dataSectors;

    // The buffer holds one extra sector's worth of bytes because the 512-byte header sits before
    // sector 0, which is also why sectorOffset adds one.
    std::string out(static_cast<std::size_t>(totalSectors + 1) * SectorSize, '\0');

    // Header.
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<char>(signature[i]);
    PutU16(out, 24, 0x003E); // minor version
    PutU16(out, 26, 0x0003); // major version 3: 512-byte sectors
    PutU16(out, 28, 0xFFFE); // little-endian
    PutU16(out, 30, 9);      // sector shift
    PutU16(out, 32, 6);      // mini sector shift
    PutU32(out, 44, fatSectors);
    PutU32(out, 48, dirSector);
    PutU32(out, 56, MiniStreamCutoff);
    PutU32(out, 60, EndOfChain); // no mini FAT
    PutU32(out, 64, 0);
    // When a DIFAT chain exists, it starts at sector 0.
    PutU32(out, 68, difatSectors ? 0 : EndOfChain);
    PutU32(out, 72, difatSectors);
    for (std::uint32_t i = 0; i < HeaderDifatEntries; ++i)
        PutU32(out, 76 + 4 * i, i < fatSectors ? firstFat + i : FreeSect);

    auto sectorOffset = [](std::uint32_t sector) { return static_cast<std::size_t>(sector + 1) * SectorSize; };

    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    std::uint32_t fatListed = HeaderDifatEntries;
    // fatListed continues after the 109 FAT sectors already listed in the header. Unused slots are
    // free, and the last slot links to the next DIFAT sector.
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        const std::size_t at = sectorOffset(d);
        for (std::uint32_t i = 0; i < EntriesPerFatSector - 1; ++i, ++fatListed)
            PutU32(out, at + 4 * i, fatListed < fatSectors ? firstFat + fatListed : FreeSect);
        PutU32(out, at + 4 * (EntriesPerFatSector - 1), d + 1 < difatSectors ? d + 1 : EndOfChain);
    }

    // FAT.
    std::vector<std::uint32_t> fat(static_cast<std::size_t>(fatSectors) * EntriesPerFatSector, FreeSect);
    for (std::uint32_t s = 0; s < difatSectors; ++s)
        fat[s] = DifSect;
    for (std::uint32_t s = firstFat; s < dirSector; ++s)
        fat[s] = FatSect;
    fat[dirSector] = EndOfChain;
    // The stream's sectors form one chain in order, ending at the last.
    for (std::uint32_t s = firstData; s < totalSectors; ++s)
        fat[s] = s + 1 < totalSectors ? s + 1 : EndOfChain;
    // The FAT sectors are consecutive, so the whole table is written as one run from the first.
    for (std::size_t i = 0; i < fat.size(); ++i)
        PutU32(out, sectorOffset(firstFat) + 4 * i, fat[i]);

    // Directory: the root storage (no mini stream) and the one stream; unused entries are
    // empty with no siblings.
    const std::size_t dir = sectorOffset(dirSector);
    // The root's child link 1 points at the stream entry, its only child. With no mini stream, its
    // start is end-of-chain and its size 0.
    PutDirEntry(out, dir, "Root Entry", 5, NoStream, NoStream, 1, EndOfChain, 0);
    // The size recorded is the padded stream size, not data.size().
    PutDirEntry(out, dir + 128, name, 2, NoStream, NoStream, NoStream, firstData, streamSize);
    for (int e = 2; e < 4; ++e)
        PutDirEntry(out, dir + 128 * e, {}, 0, NoStream, NoStream, NoStream, 0, 0);

    // Only data.size() bytes are copied; the padding up to streamSize stays zero.
    out.replace(sectorOffset(firstData), data.size(), data);
    return out;
}

} // namespace sheet::io
