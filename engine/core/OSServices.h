#pragma once
// The engine's small window onto the operating system. The platform object makes
// one at start-up (engine/platform/sdl/SdlServices.h); everything else reaches it
// through the platform object.
#include <cstdint>
#include <memory>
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
    // A new block of that many bytes (none for a negative size), made only once no
    // resource group is loading: waits, 50 ms at a time, as long as it takes.
    virtual std::unique_ptr<uint8_t[]> AllocateWhenIdle(int size) {
        while (IsLoadingInProgress()) Sleep(50);
        if (size < 0) return std::unique_ptr<uint8_t[]>();
        return std::unique_ptr<uint8_t[]>(new uint8_t[static_cast<size_t>(size)]);
    }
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
    // The game's two-button questions, through the native dialog: the callback runs
    // when the first button is chosen.
    void AskUser(const std::string& title, const std::string& message, const std::string& acceptText,
                 const std::string& cancelText, const boost::function<void()>& onAccept) {
        ShowNativeDialog(title, message, acceptText, cancelText, [onAccept](int button) {
            if (button == 0 && onAccept) onAccept();
        });
    }
    void ShowOkCancelBox(const std::string& title, const std::string& message, const std::string& okText,
                         const std::string& cancelText, const boost::function<void()>& onOk) {
        AskUser(title, message, okText, cancelText, onOk);
    }

protected:
    // The application's loading flag; none without an application.
    virtual bool IsLoadingInProgress() { return false; }

    std::string mLanguage;
};

}  // namespace Kelm
