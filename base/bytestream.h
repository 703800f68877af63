// Little-endian reading and writing of file images held in memory.
//
// TByteStream reads from a byte range and never past its end: every read checks the bytes
// that remain and fails (leaving its output untouched) when there are too few. TByteSink
// appends to a growing buffer. Integers and doubles are always little-endian, whatever the
// host's byte order; doubles are IEEE 754 bit patterns.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TByteStream {
public:
    explicit TByteStream(std::string_view bytes) : FData(bytes) {}

    std::size_t Size() const { return FData.size(); }
    std::size_t Position() const { return FPos; }
    std::size_t Remaining() const { return FData.size() - FPos; }
    // Moves to an absolute offset; false (position unchanged) when it lies past the end.
    bool Seek(std::size_t offset)
    {
        if (offset > FData.size())
            return false;
        FPos = offset;
        return true;
    }

    // The next count bytes; false when fewer remain.
    bool ReadBytes(std::size_t count, std::string_view &out)
    {
        if (count > Remaining())
            return false;
        out = FData.substr(FPos, count);
        FPos += count;
        return true;
    }
    bool ReadInto(void *dest, std::size_t count)
    {
        std::string_view b;
        if (!ReadBytes(count, b))
            return false;
        if (count)
            std::memcpy(dest, b.data(), count);
        return true;
    }
    bool ReadU8(std::uint8_t &v)
    {
        std::string_view b;
        if (!ReadBytes(1, b))
            return false;
        v = static_cast<std::uint8_t>(b[0]);
        return true;
    }
    bool ReadU16(std::uint16_t &v)
    {
        std::uint64_t x = 0;
        if (!ReadLE(2, x))
            return false;
        v = static_cast<std::uint16_t>(x);
        return true;
    }
    bool ReadI32(std::int32_t &v)
    {
        std::uint64_t x = 0;
        if (!ReadLE(4, x))
            return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(x));
        return true;
    }
    bool ReadDouble(double &v)
    {
        std::uint64_t x = 0;
        if (!ReadLE(8, x))
            return false;
        v = std::bit_cast<double>(x);
        return true;
    }
    // One byte; any value but 0 is True.
    bool ReadBool(bool &v)
    {
        std::uint8_t b = 0;
        if (!ReadU8(b))
            return false;
        v = b != 0;
        return true;
    }
    bool Skip(std::size_t count)
    {
        if (count > Remaining())
            return false;
        FPos += count;
        return true;
    }

private:
    bool ReadLE(std::size_t width, std::uint64_t &v)
    {
        std::string_view b;
        if (!ReadBytes(width, b))
            return false;
        std::uint64_t x = 0;
        for (std::size_t i = width; i-- > 0;)
            x = (x << 8) | static_cast<std::uint8_t>(b[i]);
        v = x;
        return true;
    }

    std::string_view FData;
    std::size_t FPos = 0;
};

class TByteSink {
public:
    std::string &Bytes() { return FBytes; }
    const std::string &Bytes() const { return FBytes; }

    void WriteBytes(const void *data, std::size_t count) { FBytes.append(static_cast<const char *>(data), count); }
    void WriteU8(std::uint8_t v) { FBytes.push_back(static_cast<char>(v)); }
    void WriteU16(std::uint16_t v) { WriteLE(v, 2); }
    void WriteI32(std::int32_t v) { WriteLE(static_cast<std::uint32_t>(v), 4); }
    void WriteDouble(double v) { WriteLE(std::bit_cast<std::uint64_t>(v), 8); }
    // Written as 0 or 1.
    void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
    void WriteZeros(std::size_t count) { FBytes.append(count, '\0'); }

private:
    void WriteLE(std::uint64_t v, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i) {
            FBytes.push_back(static_cast<char>(v & 0xFF));
            v >>= 8;
        }
    }

    std::string FBytes;
};
