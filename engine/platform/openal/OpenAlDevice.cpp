/*
 * Opens an OpenAL device, gives it a context and makes that current, for either the default output
 * or a loopback device that mixes into memory. Both ways of opening hand the raw device to Start,
 * and from then on the object owns it, so a failure at any later step is cleaned up by the
 * destructor. GetAudioDevice puts one shared default output on top of this, found again through a
 * weak pointer under a lock.
 */
#include "engine/platform/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <mutex>

#include <boost/weak_ptr.hpp>

namespace Kelm {

namespace {

std::mutex gDeviceLock;
// Weak, so that this global does not keep the device open: it closes when its last holder lets go.
boost::weak_ptr<OpenAlDevice> gDevice;

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

bool OpenAlDevice::Start(void* device, const int* attributes, std::string& error) {
    // Stored before anything can fail, so that the destructor closes the device when the context
    // is refused.
    mDevice = device;
    ALCcontext* context = alcCreateContext(AsDevice(device), attributes);
    if (!context) {
        error = "the audio device refused a context";
        return false;
    }
    mContext = context;
    if (alcMakeContextCurrent(context) != ALC_TRUE) {
        error = "the audio context cannot be made current";
        return false;
    }
    return true;
}

boost::shared_ptr<OpenAlDevice> OpenAlDevice::OpenDefault(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no audio output device";
        return boost::shared_ptr<OpenAlDevice>();
    }
    boost::shared_ptr<OpenAlDevice> result(new OpenAlDevice);
    if (!result->Start(device, nullptr, error)) return boost::shared_ptr<OpenAlDevice>();
    return result;
}

boost::shared_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(int rate, std::string& error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        error = "OpenAL has no loopback devices";
        return boost::shared_ptr<OpenAlDevice>();
    }
    const LPALCLOOPBACKOPENDEVICESOFT open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device) {
        error = "no loopback device";
        return boost::shared_ptr<OpenAlDevice>();
    }
    boost::shared_ptr<OpenAlDevice> result(new OpenAlDevice);
    result->mLoopback = true;
    // Name and value pairs closed by a 0. The sample type and channels must match what Render's
    // callers expect: two int16_t per frame.
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                              ALC_FREQUENCY, rate, 0};
    if (!result->Start(device, attributes, error)) return boost::shared_ptr<OpenAlDevice>();
    return result;
}

OpenAlDevice::~OpenAlDevice() {
    if (mContext) {
        // A current context must not be destroyed, so it is released first; another device's
        // context that has become current since is left alone. The device closes last, once it has
        // no context.
        if (alcGetCurrentContext() == AsContext(mContext)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(AsContext(mContext));
    }
    if (mDevice) alcCloseDevice(AsDevice(mDevice));
}

void OpenAlDevice::Render(int16_t* out, int frames) {
    if (!mLoopback || frames <= 0) return;
    static const LPALCRENDERSAMPLESSOFT render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (render) render(AsDevice(mDevice), out, frames);
}

std::string OpenAlDevice::GetName() const {
    const ALCchar* name = alcGetString(AsDevice(mDevice), ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

boost::shared_ptr<OpenAlDevice> GetAudioDevice(std::string* error) {
    // Held while opening too, so that two first callers cannot each open a device.
    std::lock_guard<std::mutex> lock(gDeviceLock);
    boost::shared_ptr<OpenAlDevice> device = gDevice.lock();
    if (device) return device;
    std::string why;
    device = OpenAlDevice::OpenDefault(why);
    if (!device && error) *error = why;
    gDevice = device;
    return device;
}

}  // namespace Kelm
