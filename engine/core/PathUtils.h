#pragma once
// Path text functions. A separator is "/" or "\" and both are accepted; a colon as
// the second character marks a drive. Narrow and wide twins behave alike. These
// work on text only; engine/io/Files.h touches the file system.
#include <string>

namespace Kelm {

// The text after the last separator; with the flag, without an extension that
// follows the last separator.
std::string GetFileName(const std::string& path, bool withoutExtension);
std::wstring GetFileNameWide(const std::wstring& path, bool withoutExtension);

// The text up to the last separator (including it when asked); empty without one.
std::string GetDirectory(const std::string& path, bool keepSeparator);
std::wstring GetDirectoryWide(const std::wstring& path, bool keepSeparator);

// The text before the last "." unless that dot is the first character or follows
// another ".".
std::string RemoveExtension(const std::string& path);

std::string RemoveTrailingSeparator(const std::string& path);
std::wstring RemoveTrailingSeparatorWide(const std::wstring& path);

// Equal after every separator is skipped, compared without case.
bool PathsEqual(const std::string& a, const std::string& b);
// The path with its separators skipped and ASCII letters lowered: two paths
// are PathsEqual exactly when their keys are equal (a key for hash lookups).
std::string PathKey(const std::string& path);

// Resolves the leading "." and ".." components of a relative path against a base
// folder. The separator of the result is "\" when the base holds a "\" (or holds
// no "/" while the relative path holds a "\"), else "/": nothing built on a "/"
// base ever yields a "\".
std::wstring MakeAbsolutePath(const std::wstring& relative, const std::wstring& base);
std::string MakeAbsolutePathNarrow(const std::string& relative, const std::string& base);

// The path relative to the base folder, starting with "./" (or ".\"); empty when
// they share no leading folder.
std::wstring GetRelativePath(const std::wstring& path, const std::wstring& base);

}  // namespace Kelm
