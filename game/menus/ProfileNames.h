#pragma once
// The rules for a profile name typed in the creation dialog. Letters, digits
// and blanks are told by the user's locale through a locale object (the
// process-wide locale never changes: the loader thread parses numbers); a "C"
// or "POSIX" locale counts as "C.UTF-8", so accented letters are letters.
#include <locale>
#include <string>

#include "game/model/ProfileManager.h"  // MaxProfileNameLength

// The locale named by the services, cached by its name.
const std::locale& ProfileNameLocale();
// The locale object for a locale name ("C", "POSIX" and empty give "C.UTF-8";
// a name the system does not know gives the classic locale).
std::locale MakeProfileNameLocale(const std::string& name);

// Whether c may be typed into a field holding currentText: no blank at the
// start, only letters, digits, blanks and "_", and no blanks in game mode 0.
bool AcceptProfileNameChar(const std::wstring& currentText, wchar_t c, int gameMode, const std::locale& locale);
// Equal after case folding in the locale.
bool SameProfileName(const std::wstring& a, const std::wstring& b, const std::locale& locale);
