#pragma once
// Writing one object graph to an archive and reading it back, as the scene
// archive entry points do, for the record tests.
#include <cstdio>
#include <sstream>
#include <string>

#include "engine/io/BinaryArchive.h"
#include "engine/persist/LoadSession.h"
#include "engine/persist/Records.h"

namespace Kelm {
namespace test {

template <class T>
std::string SaveArchive(const T& value) {
    RegisterArchiveExportKeys();
    std::stringbuf buffer;
    {
        BinaryOArchive ar(buffer);
        ar << value;
    }
    return buffer.str();
}

// Reads into value; what the load made is held until exit like a real load.
template <class T>
void LoadArchive(const std::string& bytes, T& value) {
    ArchiveLoadSession session;
    {
        std::stringbuf buffer(bytes, std::ios::in);
        BinaryIArchive ar(buffer);
        ar >> value;
    }
    session.Commit();
}

template <class T>
T RoundTrip(const T& value) {
    T back;
    LoadArchive(SaveArchive(value), back);
    return back;
}

// The bytes after the archive header.
inline std::string Body(const std::string& bytes) { return bytes.substr(35); }

// Where two byte images first differ, with up to 24 bytes of each from there:
// a golden's failure message.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const auto hex = [i](const std::string& s) {
        std::string out;
        char text[4];
        for (size_t k = i; k < s.size() && k < i + 24; ++k) {
            std::snprintf(text, sizeof text, " %02x", static_cast<unsigned char>(s[k]));
            out += text;
        }
        return out;
    };
    return "first difference at byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " / " +
           std::to_string(b.size()) + ":" + hex(a) + " /" + hex(b);
}

}  // namespace test
}  // namespace Kelm
