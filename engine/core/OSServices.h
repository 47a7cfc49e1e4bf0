#pragma once
// The engine's small window onto the operating system. The platform object makes
// one at start-up (engine/platform/sdl/SdlServices.h); everything else reaches it
// through the platform object.
#include <cstdint>
#include <string>

#include <boost/function.hpp>

namespace Kelm {

class OSServices {
public:
    virtual ~OSServices() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Milliseconds of a monotonic clock as an unsigned 32-bit count (it wraps).
    // Any thread may call it.
    virtual uint32_t GetMilliseconds() = 0;
    virtual int GetDesktopWidth() = 0;
    virtual int GetDesktopHeight() = 0;
    virtual std::wstring GetClipboardText() = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual void Sleep(int milliseconds) = 0;
    virtual int ShowMessage(const std::string& text) = 0;
    virtual void IgnoreText(const std::string&) {}
    virtual bool SkipFirstLoadGroups() { return false; }
    virtual std::string GetDefaultLanguage() { return "en"; }
    virtual std::string GetLanguage() { return mLanguage; }
    virtual void SetLanguage(const std::string& language) { mLanguage = language; }
    // The user's locale name (as the C library's setlocale reports it); the
    // process locale is "C" again afterwards.
    virtual std::string GetLocaleName() = 0;
    virtual bool GetEnvironmentVariable(const std::string& name, std::string& out) = 0;
    virtual int GetProcessId() = 0;
    virtual std::wstring GetExecutablePath() = 0;
    // No native dialog exists: the request is dropped and the callback never runs.
    virtual void ShowNativeDialog(const std::string& /*title*/, const std::string& /*message*/,
                                  const std::string& /*firstButton*/, const std::string& /*secondButton*/,
                                  const boost::function<void(int)>& /*callback*/) {}

protected:
    std::string mLanguage;
};

}  // namespace Kelm
