#pragma once
// The generators' shared handling of the text table ("properties/localized/Text.xml",
// a spreadsheet in XML): a row written as the table's other rows are, the file read
// whole, written beside itself and renamed over, and the table's row count set anew
// after rows were taken out and put in.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace TextTable {

inline std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

inline std::string Row(const std::string& id, const std::string& text) {
    return "   <Row ss:AutoFitHeight=\"0\">\n    <Cell><Data ss:Type=\"String\">" + id +
           "</Data></Cell>\n    <Cell><Data ss:Type=\"String\">" + Escape(text) + "</Data></Cell>\n   </Row>\n";
}

inline bool ReadFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// Written beside the target and renamed over it, so a failed run leaves the old file.
inline bool WriteFile(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.good()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// The table's "ss:ExpandedRowCount" made to match the rows it holds.
inline std::string WithRowCount(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("<Row"); at != std::string::npos; at = text.find("<Row", at + 1)) ++count;
    return std::regex_replace(text, std::regex("ss:ExpandedRowCount=\"\\d+\""),
                              "ss:ExpandedRowCount=\"" + std::to_string(count) + "\"");
}

}  // namespace TextTable
