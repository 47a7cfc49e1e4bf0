/*
 * Saves and loads callbacks by way of the function registry, and keeps shared objects alive until
 * the program exits. Saving finds the registry entry from the callback itself, writes the absent
 * flag and lets the entry write the rest; loading reads the flag and the name, finds the entry by
 * that name and lets it rebuild the callback. The public overloads only pick the signature for the
 * two templates. The held objects sit in one list, guarded by a mutex.
 */
#include "engine/persist/Callbacks.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/string.hpp>

#include "engine/io/BinaryArchive.h"
#include "engine/persist/FunctionInfo.h"
#include "engine/persist/StoredPointers.h"
#include "engine/scene/Command.h"
#include "engine/scene/Transform.h"

namespace Kelm {

using nsFunctionInfo::cFunctionInfoBase;

namespace {

template <class Signature>
bool SaveAny(BinaryOArchive& ar, const boost::function<Signature>& callback) {
    const cFunctionInfoBase* info = callback.empty() ? nullptr : nsFunctionInfo::FindFunctionInfo(callback);
    // Empty, unregistered and registered without an archive form all give flag 1 and load as an
    // empty callback; only the last two print the message.
    const bool absent = info == nullptr || !info->HasArchiveForm();
    if (!callback.empty() && absent) LogPrintf("Saving boost::function failed - There is no function info");
    ar << absent;
    if (absent) return true;
    // Loading writes through the same wrapper type, so its pointer is not const and the cast is
    // needed here.
    typename nsFunctionInfo::WrapperOf<Signature>::type wrapper(const_cast<boost::function<Signature>*>(&callback));
    // The flag is out already: a record the entry cannot finish would leave
    // the archive unreadable, so it is an error.
    if (!info->SaveFunctor(ar, wrapper)) ThrowCallbackRecordError();
    return true;
}

template <class Signature>
bool LoadAny(BinaryIArchive& ar, boost::function<Signature>& callback) {
    bool absent = false;
    ar >> absent;
    if (absent) {
        callback.clear();
        return true;
    }
    // The name is read here and not by the entry, because it is what selects the entry.
    std::string name;
    ar >> name;
    const cFunctionInfoBase* info = nsFunctionInfo::FindFunctionInfoByName(name);
    // The callback keeps its earlier value on this path, unlike the absent case, which clears it.
    if (info == nullptr) {
        LogPrintf("Loading boost::function failed - Can't find function info named '%s'", name.c_str());
        return false;
    }
    typename nsFunctionInfo::WrapperOf<Signature>::type wrapper(&callback);
    return info->LoadFunctor(ar, wrapper);
}

std::mutex gHeldLock;
// Null until the first object is held.
std::vector<boost::shared_ptr<void>>* gHeld = nullptr;

// Runs at exit. The objects are released under the lock, which is not recursive, so their
// destructors must not call HoldUntilExit or HeldUntilExitCount.
void ReleaseHeld() {
    std::lock_guard<std::mutex> lock(gHeldLock);
    delete gHeld;
    gHeld = nullptr;
}

}  // namespace

typedef boost::function<void(boost::shared_ptr<TTransformTree>, TCommandManager&)> TreeCallback;

// The templates are private to this file, so a further signature needs its own save and load
// overloads here and in the header.
bool SaveCallback(BinaryOArchive& ar, const boost::function<void()>& callback) { return SaveAny(ar, callback); }
bool SaveCallback(BinaryOArchive& ar, const boost::function<void(float)>& callback) { return SaveAny(ar, callback); }
bool SaveCallback(BinaryOArchive& ar, const boost::function<bool()>& callback) { return SaveAny(ar, callback); }
bool SaveCallback(BinaryOArchive& ar, const TreeCallback& callback) { return SaveAny(ar, callback); }
bool SaveCallbackCopy(BinaryOArchive& ar, boost::function<void()> callback) { return SaveAny(ar, callback); }
bool SaveCallbackCopy(BinaryOArchive& ar, boost::function<void(float)> callback) { return SaveAny(ar, callback); }
bool SaveCallbackCopy(BinaryOArchive& ar, boost::function<bool()> callback) { return SaveAny(ar, callback); }

bool LoadCallback(BinaryIArchive& ar, boost::function<void()>& callback) { return LoadAny(ar, callback); }
bool LoadCallback(BinaryIArchive& ar, boost::function<void(float)>& callback) { return LoadAny(ar, callback); }
bool LoadCallback(BinaryIArchive& ar, boost::function<bool()>& callback) { return LoadAny(ar, callback); }
bool LoadCallback(BinaryIArchive& ar, TreeCallback& callback) { return LoadAny(ar, callback); }

typedef boost::function<bool(const boost::shared_ptr<Item>&)> FilterCallback;
typedef boost::function<void(ItemSlot&, boost::shared_ptr<Item>&, bool)> SlotCallback;
typedef boost::function<eUseResult(ActiveObject&, boost::shared_ptr<Item>&)> UseCallback;
typedef boost::function<void(ActiveObject&)> ObjectCallback;

bool SaveCallback(BinaryOArchive& ar, const FilterCallback& callback) { return SaveAny(ar, callback); }
bool SaveCallback(BinaryOArchive& ar, const SlotCallback& callback) { return SaveAny(ar, callback); }
bool SaveCallback(BinaryOArchive& ar, const UseCallback& callback) { return SaveAny(ar, callback); }
bool SaveCallback(BinaryOArchive& ar, const ObjectCallback& callback) { return SaveAny(ar, callback); }
bool LoadCallback(BinaryIArchive& ar, FilterCallback& callback) { return LoadAny(ar, callback); }
bool LoadCallback(BinaryIArchive& ar, SlotCallback& callback) { return LoadAny(ar, callback); }
bool LoadCallback(BinaryIArchive& ar, UseCallback& callback) { return LoadAny(ar, callback); }
bool LoadCallback(BinaryIArchive& ar, ObjectCallback& callback) { return LoadAny(ar, callback); }

void ThrowCallbackRecordError() { throw ArchiveRecordError("unreadable callback record"); }

[[noreturn]] void ThrowOwnershipCycle() { throw ArchiveRecordError("shared pointers own each other in a ring"); }

void LogPrintf(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // At most 511 characters and the closing zero fit: a message of 600 is cut to 511, and the
    // prefix and line feed are still printed.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::fprintf(stderr, "Archive: %s\n", line);
}

// The pointer to void keeps the deleter of the original type, so the object is destroyed properly.
// An object passed twice is stored, and counted, twice.
void HoldUntilExit(const boost::shared_ptr<void>& object) {
    std::lock_guard<std::mutex> lock(gHeldLock);
    if (gHeld == nullptr) {
        gHeld = new std::vector<boost::shared_ptr<void>>;
        // Registered together with making the list, so later calls add no further exit handler.
        std::atexit(ReleaseHeld);
    }
    gHeld->push_back(object);
}

std::size_t HeldUntilExitCount() {
    std::lock_guard<std::mutex> lock(gHeldLock);
    return gHeld ? gHeld->size() : 0;
}

}  // namespace Kelm
