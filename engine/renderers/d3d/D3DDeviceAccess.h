#pragma once
// What the shared Direct3D texture and image bodies need from a Direct3D 9 or 8
// renderer. <d3d9.h> and <d3d8.h> cannot share a translation unit, so the shared
// bodies hold device textures as IUnknown* and reach the device only through
// this interface, which both renderers implement.
#include <memory>

#include <boost/weak_ptr.hpp>

#include "engine/core/Rect.h"

struct IUnknown;

namespace Kelm {

class D3DTexture;

// The render surface of a render-target texture and the switch of the device to
// it for a frame (the back buffer saved and restored around it).
class D3DFrameBufferBase {
public:
    virtual ~D3DFrameBufferBase() = default;
    // False when it already holds a surface or the device refuses one.
    virtual bool Create(IUnknown* texture) = 0;
    virtual bool Begin() = 0;
    virtual bool End() = 0;
    // Ends an open frame, then lets go of every surface.
    virtual void Release() = 0;
    virtual bool IsActive() const = 0;
};

struct D3DLockedBits {
    int pitch = 0;
    void* bits = nullptr;
};

enum class D3DTextureKind { kPixels, kDxt5, kRenderTarget };

class D3DDeviceAccess {
public:
    virtual ~D3DDeviceAccess() = default;
    virtual bool HasDevice() = 0;
    // A one-level texture: A8R8G8B8 or DXT5 in the managed pool, or an A8R8G8B8
    // render target in the default pool. Null when the device refuses it.
    virtual IUnknown* CreateDeviceTexture(int width, int height, D3DTextureKind kind) = 0;
    // Locks level 0, the rectangle (x, y, w, h) or the whole surface for null.
    virtual bool LockTexture(IUnknown* texture, const TRect<int>* rect, bool discard, D3DLockedBits& out) = 0;
    virtual bool UnlockTexture(IUnknown* texture) = 0;
    // Reads (x, y, w, h) of level 0 of the texture's device texture (a render
    // target through a system-memory copy) into out, 0xAARRGGBB words.
    virtual bool ReadDeviceTexture(D3DTexture& texture, int x, int y, int w, int h, uint32_t* out) = 0;
    virtual std::unique_ptr<D3DFrameBufferBase> NewFrameBuffer() = 0;
    // D3DTSS_TEXCOORDINDEX of the current stage.
    virtual void SetTexCoordIndex(int index) = 0;
    // The registry of textures that own default-pool resources.
    virtual void RegisterTexture(const boost::weak_ptr<D3DTexture>& texture) = 0;
    virtual void UnregisterTexture(const D3DTexture* texture) = 0;
};

}  // namespace Kelm
