#pragma once
// What the records units share: the archives, the instantiation of a record for
// both of them, and the checks a load makes on values that size or index things.
#include <cstdint>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/nvp.hpp>

#include "engine/io/BinaryArchive.h"
#include "engine/persist/Callbacks.h"
#include "engine/persist/Records.h"
#include "engine/persist/StoredPointers.h"

namespace Kelm {

template <class Archive>
constexpr bool IsLoading() {
    return Archive::is_loading::value;
}

// A value the file holds that no sound archive can: an archive error.
[[noreturn]] inline void ThrowBadRecord(const char* what) { throw ArchiveRecordError(what); }

// A count read from the file for items of at least one byte each.
inline void CheckCount(BinaryIArchive& ar, int32_t count) {
    if (count < 0 || static_cast<uint64_t>(count) > ar.BytesLeft()) ThrowBadRecord("count larger than the archive");
}

// Reads or writes a callback member in the form of Callbacks.h; a record that
// cannot be read ends the load.
template <class Archive, class Function>
void SerializeCallback(Archive& ar, Function& callback) {
    if constexpr (IsLoading<Archive>())
        ReadCallback(ar, callback);
    else
        SaveCallback(ar, callback);
}

// A particle system as the resource it was made from and its state; reading
// makes it again through the program's scene game (ContentRecords.cpp).
template <class Archive>
void SerializeParticleRef(Archive& ar, boost::shared_ptr<PFX::pfxParticleSystem>& system);

// Tells the open load session about an object a record constructed itself.
template <class T>
void Constructed(T* object) {
    ArchiveLoadSession::Created(object, [](void* p) { delete static_cast<T*>(p); });
}

}  // namespace Kelm

#define KELM_INSTANTIATE_RECORD(T)                                                          \
    template void serialize<Kelm::BinaryIArchive>(Kelm::BinaryIArchive&, T&, const unsigned int); \
    template void serialize<Kelm::BinaryOArchive>(Kelm::BinaryOArchive&, T&, const unsigned int);
