#pragma once
// The game's values in the current player profile's map of named texts. A game
// key K is stored under "1." K; every value is a wide text written and read
// without the process locale:
//   int and 64-bit int  decimal, "-" for negatives
//   bool                "1" or "0"
//   float               9 significant digits, %g style (0.1 -> "0.100000001")
// A missing entry, or a text that does not convert in full, reads as the
// caller's default. The functions act on the engine's current player profile;
// without one a getter gives the default and a setter does nothing.
#include <cstdint>
#include <string>

// The int pair, GetProfileInt and SetProfileInt, shared with the configuration.
#include "game/model/ProfileInt.h"


// The current player profile itself is the engine's Kelm::GetCurrentPlayerProfile.
void SetProfileValue(const std::string& key, const std::wstring& value);
// True and the stored text when the key is present; false and an empty text
// otherwise.
bool GetProfileValue(const std::string& key, std::wstring& value);
bool HasProfileValue(const std::string& key);

void SetProfileBool(const std::string& key, bool value);
bool GetProfileBool(const std::string& key, bool defaultValue);
void SetProfileFloat(const std::string& key, float value);
float GetProfileFloat(const std::string& key, float defaultValue);
void SetProfileInt64(const std::string& key, int64_t value);
int64_t GetProfileInt64(const std::string& key, int64_t defaultValue);

// The float text form above.
std::wstring FloatToWString(float value);
