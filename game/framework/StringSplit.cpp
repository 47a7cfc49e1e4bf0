/*
 * Trims texts by looking for the outermost characters that are not white space, and splits them by
 * cutting tokens off the front of a working copy. The inputs are left alone.
 */
#include "game/framework/StringSplit.h"

namespace {

const std::string kWhiteSpace = " \t\r\n";
const std::wstring kWideWhiteSpace = L" \t\r\n";

} // namespace

std::string TrimRight(const std::string& text) {
  const size_t last = text.find_last_not_of(kWhiteSpace);
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimString(const std::string& text) {
  const std::string right = TrimRight(text);
  const size_t first = right.find_first_not_of(kWhiteSpace);
  return first == std::string::npos ? std::string() : right.substr(first);
}

void SplitString(const std::string& source, const std::string& delimiter, bool trim,
                 std::vector<std::string>& out) {
  // Cleared before the source is read, so the source must not be an element of the output.
  out.clear();
  std::string rest = trim ? TrimString(source) : source;
  if (rest.empty())
    return;
  // An empty delimiter would be found at every place without consuming text.
  if (!delimiter.empty()) {
    size_t at;
    while (!rest.empty() && (at = rest.find(delimiter)) != std::string::npos) {
      std::string token = rest.substr(0, at);
      rest.erase(0, at + delimiter.size());
      if (trim) {
        token = TrimString(token);
        // Makes repeated blank delimiters count once: "a  b" split at " " gives "a" and "b", but
        // without trimming "a", "" and "b".
        rest = TrimString(rest);
      }
      out.push_back(token);
    }
  }
  out.push_back(rest);
}

void SplitStringAt(const char* delimiter, const std::string& source, std::vector<std::string>& out) {
  // A null delimiter becomes an empty one, which gives the whole trimmed text as one token.
  SplitString(source, delimiter ? delimiter : "", true, out);
}

std::wstring TrimWideString(const std::wstring& text) {
  const size_t last = text.find_last_not_of(kWideWhiteSpace);
  if (last == std::wstring::npos)
    return std::wstring();
  const size_t first = text.find_first_not_of(kWideWhiteSpace);
  return text.substr(first, last - first + 1);
}
