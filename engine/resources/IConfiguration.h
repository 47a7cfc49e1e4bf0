#pragma once
// The settings interface over the settings store. Keys are used as given; callers
// form them with ProfileManager::MakeKeyName (the manager's number and a point,
// "1.MasterVolume").
#include <string>

namespace Kelm {

class IConfiguration {
public:
    // Writes the settings store to its file; false when it could not be written.
    virtual bool SaveConfiguration() = 0;
    // True with the stored value; false with the default when the key is absent
    // (or its text is no number or flag).
    virtual bool GetString(const std::string& key, std::string& out, const std::string& defaultValue) = 0;
    virtual bool GetInt(const std::string& key, int& out, int defaultValue) = 0;
    virtual bool GetBool(const std::string& key, bool& out, bool defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;

protected:
    // Never deleted through the interface.
    ~IConfiguration() = default;
};

}  // namespace Kelm
