#pragma once
// The audio device the sound manager and the music player share: an OpenAL
// device with one context, made current for the whole process. The program opens
// the default output once (GetAudioDevice); tests open a loopback device, which
// mixes only when asked (Render) and so needs no sound card.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class OpenAlDevice {
public:
    // The default output; none, with the reason in error, when it cannot open.
    static boost::shared_ptr<OpenAlDevice> OpenDefault(std::string& error);
    // A device that mixes 16-bit stereo at the rate into memory on Render.
    static boost::shared_ptr<OpenAlDevice> OpenLoopback(int rate, std::string& error);

    ~OpenAlDevice();
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    bool IsLoopback() const { return mLoopback; }
    // Loopback only: mixes that many stereo frames into out (2 x frames samples).
    void Render(int16_t* out, int frames);
    // The name OpenAL gives the device.
    std::string GetName() const;

private:
    OpenAlDevice() = default;
    bool Start(void* device, const int* attributes, std::string& error);

    void* mDevice = nullptr;   // ALCdevice
    void* mContext = nullptr;  // ALCcontext
    bool mLoopback = false;
};

// The process's device, opened on first use and shared while anything holds it;
// none, with the reason in error, when no output opens (a later call tries again).
boost::shared_ptr<OpenAlDevice> GetAudioDevice(std::string* error = nullptr);

}  // namespace Kelm
