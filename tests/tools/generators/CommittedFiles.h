#pragma once
// Comparing what a data generator writes now with the committed files.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>
#include <algorithm>

namespace generated {

// A PNG file taken apart: every chunk but the image data as it stands, and the
// image data inflated. The deflate stream of the image data depends on the
// zlib the encoder was linked with (a faster zlib packs the same rows another
// way); the rows, their filters and every other chunk do not.
struct PngParts {
    std::vector<std::string> chunks;  // type and data of each chunk but IDAT, in order
    std::string rows;                 // the IDAT chunks' data, inflated
};

inline uint32_t PngBigEndian(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

inline bool Inflate(const std::string& packed, std::string& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;  // the stream is cut short
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.avail_in == 0;
}

// False when the bytes are no whole PNG file.
inline bool SplitPng(const std::string& bytes, PngParts& parts) {
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.compare(0, signature.size(), signature) != 0) return false;
    std::string packed;
    size_t at = signature.size();
    bool ended = false;
    while (!ended) {
        if (bytes.size() - at < 12) return false;
        const uint32_t length = PngBigEndian(bytes, at);
        if (length > bytes.size() - at - 12) return false;
        const std::string type = bytes.substr(at + 4, 4);
        const std::string data = bytes.substr(at + 8, length);
        if (type == "IDAT")
            packed += data;
        else
            parts.chunks.push_back(type + data);
        ended = type == "IEND";
        at += 12 + length;
    }
    return at == bytes.size() && Inflate(packed, parts.rows);
}

// Empty when `made` holds what `committed` holds, else a line on how they
// differ. Two PNG files count as equal when they hold the same rows and chunks.
inline std::string Difference(const std::string& committed, const std::string& made) {
    if (committed == made) return std::string();
    PngParts a, b;
    if (SplitPng(committed, a) && SplitPng(made, b)) {
        if (a.chunks == b.chunks && a.rows == b.rows) return std::string();
        if (a.chunks != b.chunks) return "the PNG chunks other than the image data differ";
        const auto at = std::mismatch(a.rows.begin(), a.rows.end(), b.rows.begin(), b.rows.end());
        return "the pictures differ (inflated image data: " + std::to_string(a.rows.size()) + " bytes committed, " +
               std::to_string(b.rows.size()) + " made, first difference at byte " +
               std::to_string(at.first - a.rows.begin()) + ")";
    }
    const auto at = std::mismatch(committed.begin(), committed.end(), made.begin(), made.end());
    return std::to_string(committed.size()) + " bytes committed, " + std::to_string(made.size()) +
           " made, first difference at byte " + std::to_string(at.first - committed.begin());
}

}  // namespace generated
