#pragma once
// Records of the pointers a load put into rebuilt callbacks and clip contents:
// each holds the address of one pointer, so that a later retarget can swap the
// object it points at. A load hands every record to HoldUntilExit.
#include <cstddef>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace nsFunctionInfo {

// No virtual destructor: the shared pointer that holds a record deletes it as
// its own kind.
class sStoredPtrBase {
public:
    // The held pointer takes the new object when it points at the old one.
    virtual bool RetargetShared(const boost::shared_ptr<void>& oldPtr, const boost::shared_ptr<void>& newPtr) = 0;
    virtual bool RetargetRaw(const void* oldPtr, void* newPtr) = 0;

protected:
    ~sStoredPtrBase() = default;
};

template <class T>
class sStoredPtr : public sStoredPtrBase {
public:
    explicit sStoredPtr(T** address) : mAddress(address) {}
    bool RetargetShared(const boost::shared_ptr<void>&, const boost::shared_ptr<void>&) override { return false; }
    bool RetargetRaw(const void* oldPtr, void* newPtr) override {
        if (*mAddress != oldPtr) return false;
        *mAddress = static_cast<T*>(newPtr);
        return true;
    }
    T** GetAddress() const { return mAddress; }

private:
    T** mAddress;
};

template <class T>
class sStoredSPtr : public sStoredPtrBase {
public:
    explicit sStoredSPtr(boost::shared_ptr<T>* address) : mAddress(address) {}
    bool RetargetShared(const boost::shared_ptr<void>& oldPtr, const boost::shared_ptr<void>& newPtr) override {
        if (static_cast<const void*>(mAddress->get()) != oldPtr.get()) return false;
        *mAddress = boost::static_pointer_cast<T>(newPtr);
        return true;
    }
    bool RetargetRaw(const void*, void*) override { return false; }
    boost::shared_ptr<T>* GetAddress() const { return mAddress; }

private:
    boost::shared_ptr<T>* mAddress;
};

template <class T>
class sStoredWPtr : public sStoredPtrBase {
public:
    explicit sStoredWPtr(boost::weak_ptr<T>* address) : mAddress(address) {}
    bool RetargetShared(const boost::shared_ptr<void>& oldPtr, const boost::shared_ptr<void>& newPtr) override {
        if (static_cast<const void*>(mAddress->lock().get()) != oldPtr.get()) return false;
        *mAddress = boost::static_pointer_cast<T>(newPtr);
        return true;
    }
    bool RetargetRaw(const void*, void*) override { return false; }
    boost::weak_ptr<T>* GetAddress() const { return mAddress; }

private:
    boost::weak_ptr<T>* mAddress;
};

}  // namespace nsFunctionInfo

namespace Kelm {

// Keeps the object alive until the process ends (an exit handler drops them).
void HoldUntilExit(const boost::shared_ptr<void>& object);
// How many objects are held; for tests.
std::size_t HeldUntilExitCount();

}  // namespace Kelm

namespace nsFunctionInfo {

// A record of the pointer at the address, held until exit.
template <class T>
void HoldStoredPointer(T** address) {
    Kelm::HoldUntilExit(boost::shared_ptr<sStoredPtrBase>(new sStoredPtr<T>(address)));
}
template <class T>
void HoldStoredPointer(boost::shared_ptr<T>* address) {
    Kelm::HoldUntilExit(boost::shared_ptr<sStoredPtrBase>(new sStoredSPtr<T>(address)));
}
template <class T>
void HoldStoredPointer(boost::weak_ptr<T>* address) {
    Kelm::HoldUntilExit(boost::shared_ptr<sStoredPtrBase>(new sStoredWPtr<T>(address)));
}

}  // namespace nsFunctionInfo
