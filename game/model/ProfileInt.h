#pragma once
// Whole numbers under game keys of the current player profile ("1." + key,
// decimal wide text).
#include <string>

// The default without a current profile, without the key, or when the stored
// text is not a whole decimal integer.
int GetProfileInt(const std::string& key, int defaultValue);
// Nothing without a current profile.
void SetProfileInt(const std::string& key, int value);
