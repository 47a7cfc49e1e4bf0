#pragma once
// What the renderer can draw with: images (Image.h) and combiners of two
// materials. Each renderer back end derives its own classes from these.
#include <cstdint>
#include <string>

#include "engine/core/Geometry.h"

namespace Kelm {

class Material {
public:
    enum Kind { kImageKind = 0, kCombinerKind = 2 };

    explicit Material(int kind) : mKind(kind) {}
    virtual ~Material() = default;
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    virtual void Reset() = 0;
    // Sets up the device's texture stages for drawing this material.
    virtual bool Apply(int stage) = 0;
    virtual bool IsSameMaterial(const Material* other) const { return other != nullptr && other == this; }
    virtual float GetWidth() { return static_cast<float>(mWidth); }
    virtual float GetHeight() { return static_cast<float>(mHeight); }
    virtual int GetPixelWidth() { return static_cast<int>(GetWidth() + 0.5f); }
    virtual int GetPixelHeight() { return static_cast<int>(GetHeight() + 0.5f); }
    virtual const TexCoordQuad& GetTexCoords() const { return mTexCoords; }

    int GetKind() const { return mKind; }
    bool IsPowerOfTwo() const { return mPowerOfTwo; }
    const std::string& GetColorFileName() const { return mColorFile; }
    const std::string& GetAlphaFileName() const { return mAlphaFile; }

protected:
    int mKind;
    int mWidth = 1;
    int mHeight = 1;
    std::string mColorFile;
    std::string mAlphaFile;
    TexCoordQuad mTexCoords;
    bool mPowerOfTwo = false;
    uint16_t mReady = 0;
};

// Two materials drawn together; the back ends read the operation as a stage
// colour operation (0..4).
class Combiner : public Material {
public:
    Combiner() : Material(kCombinerKind) {}

    void Reset() override {}
    bool IsSameMaterial(const Material* other) const override;

    void SetOperation(int op) { mOperation = op; }
    int GetOperation() const { return mOperation; }
    void SetMaterials(Material* first, Material* second) {
        mFirst = first;
        mSecond = second;
    }
    Material* GetFirst() const { return mFirst; }
    Material* GetSecond() const { return mSecond; }

protected:
    int mOperation = 0;
    Material* mFirst = nullptr;   // not owned
    Material* mSecond = nullptr;  // not owned
};

}  // namespace Kelm
