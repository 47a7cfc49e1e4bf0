#include "engine/io/BinaryArchive.h"

#include <cstring>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/detail/archive_serializer_map.hpp>
#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/detail/basic_pointer_iserializer.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>
#include <boost/archive/impl/basic_binary_oarchive.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>

namespace boost {
namespace archive {
template class basic_binary_iprimitive<Kelm::BinaryIArchive, char, std::char_traits<char>>;
template class basic_binary_iarchive<Kelm::BinaryIArchive>;
template class binary_iarchive_impl<Kelm::BinaryIArchive, char, std::char_traits<char>>;
template class detail::archive_serializer_map<Kelm::BinaryIArchive>;
template class basic_binary_oprimitive<Kelm::BinaryOArchive, char, std::char_traits<char>>;
template class basic_binary_oarchive<Kelm::BinaryOArchive>;
template class binary_oarchive_impl<Kelm::BinaryOArchive, char, std::char_traits<char>>;
template class detail::archive_serializer_map<Kelm::BinaryOArchive>;
}  // namespace archive
}  // namespace boost

namespace Kelm {

using boost::archive::archive_exception;

namespace {

const char kSignature[] = "serialization::archive";
const uint32_t kSignatureLength = sizeof(kSignature) - 1;
// The sizes a 32-bit build wrote into the header, and its byte-order check value.
const unsigned char kNativeSizes[4] = {4, 4, 4, 8};
const char* const kNativeSizeNames[4] = {"size of int", "size of long", "size of float", "size of double"};
const int32_t kByteOrderCheck = 1;

[[noreturn]] void ThrowStreamError() { throw archive_exception(archive_exception::input_stream_error); }

}  // namespace

// ---- Reader ----

BinaryIArchive::BinaryIArchive(std::streambuf& buffer) : Base(buffer, boost::archive::no_header) {
    ReadHeader();
}

std::size_t BinaryIArchive::BytesLeft() {
    const std::streamsize left = m_sb.in_avail();
    return left > 0 ? static_cast<std::size_t>(left) : 0;
}

void BinaryIArchive::RequireBytes(uint64_t count, uint64_t unit) {
    if (count > BytesLeft() / unit) ThrowStreamError();
}

void BinaryIArchive::ReadHeader() {
    std::string signature;
    load(signature);
    if (signature != kSignature) throw archive_exception(archive_exception::invalid_signature);
    unsigned char version = 0;
    load_binary(&version, 1);
    // Older library versions change the class-information encoding; none of them
    // was written by the game.
    if (version != kLibraryVersion) throw archive_exception(archive_exception::unsupported_version);
    set_library_version(boost::serialization::library_version_type(version));
    for (int i = 0; i < 4; ++i) {
        unsigned char size = 0;
        load_binary(&size, 1);
        if (size != kNativeSizes[i])
            throw archive_exception(archive_exception::incompatible_native_format, kNativeSizeNames[i]);
    }
    int32_t order = 0;
    load_binary(&order, 4);
    if (order != kByteOrderCheck)
        throw archive_exception(archive_exception::incompatible_native_format, "endian setting");
}

void BinaryIArchive::load(bool& value) {
    unsigned char byte = 0;
    load_binary(&byte, 1);
    if (byte > 1) throw archive_exception(archive_exception::other_exception, "bool value out of range");
    value = byte != 0;
}

void BinaryIArchive::load(long& value) {
    int32_t v = 0;
    load_binary(&v, 4);
    value = v;
}

void BinaryIArchive::load(unsigned long& value) {
    uint32_t v = 0;
    load_binary(&v, 4);
    value = v;
}

void BinaryIArchive::load(std::string& value) {
    uint32_t length = 0;
    load_binary(&length, 4);
    RequireBytes(length, 1);
    value.resize(length);
    if (length > 0) load_binary(&value[0], length);
}

void BinaryIArchive::load(std::wstring& value) {
    uint32_t length = 0;
    load_binary(&length, 4);
    RequireBytes(length, 2);
    value.resize(length);
    for (uint32_t i = 0; i < length; ++i) {
        uint16_t unit = 0;
        load_binary(&unit, 2);
        value[i] = static_cast<wchar_t>(unit);
    }
}

void BinaryIArchive::load_override(boost::serialization::collection_size_type& count) {
    uint32_t n = 0;
    load_binary(&n, 4);
    // Every element takes at least one byte, so a larger count cannot be real;
    // refusing it here keeps a corrupt file from sizing a huge allocation.
    RequireBytes(n, 1);
    count = boost::serialization::collection_size_type(n);
}

void BinaryIArchive::MeetClass(ClassKey serializer) {
    if (mClassSet.insert(serializer).second) mClassesMet.push_back(serializer);
}

int BinaryIArchive::ClassIndex(ClassKey serializer) const {
    for (size_t i = 0; i < mClassesMet.size(); ++i)
        if (mClassesMet[i] == serializer) return static_cast<int>(i);
    return -1;
}

void BinaryIArchive::register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer) {
    MeetClass(&serializer);
    Base::register_basic_serializer(serializer);
}

// An object read by value: its class is met, and a tracked one reads its id next.
void BinaryIArchive::load_object(void* object, const boost::archive::detail::basic_iserializer& serializer) {
    MeetClass(&serializer);
    mNextObjectClass = ClassIndex(&serializer);
    Base::load_object(object, serializer);
}

// Only a pointer whose own class is abstract or polymorphic can name a class not
// met yet: that class's key follows. Any other pointer names its own class,
// met when the pointer's reading began.
const boost::archive::detail::basic_pointer_iserializer* BinaryIArchive::load_pointer(
    void*& object, const boost::archive::detail::basic_pointer_iserializer* serializer,
    const boost::archive::detail::basic_pointer_iserializer* (*finder)(
        const boost::serialization::extended_type_info& type)) {
    mPointerMayBeNew = serializer == nullptr || serializer->get_basic_serializer().is_polymorphic();
    return Base::load_pointer(object, serializer, finder);
}

void BinaryIArchive::load_override(boost::archive::class_id_type& id) {
    Base::load_override(id);
    const int value = id;
    // -1 is the null pointer; the class met next takes the next id.
    const int known = static_cast<int>(mClassesMet.size());
    if (value < -1 || value > known || (value == known && !mPointerMayBeNew))
        throw archive_exception(archive_exception::unregistered_class, "class id out of range");
    mNextObjectClass = value;
}

void BinaryIArchive::load_override(boost::archive::class_id_reference_type& id) {
    load_override(static_cast<boost::archive::class_id_type&>(id));
}

// A new class's key: the class it names is met now.
void BinaryIArchive::load_override(boost::archive::class_name_type& name) {
    Base::load_override(name);
    const boost::serialization::extended_type_info* type = boost::serialization::extended_type_info::find(name);
    if (type == nullptr) return;  // the library refuses it next
    const boost::archive::detail::basic_serializer* serializer =
        boost::archive::detail::archive_serializer_map<BinaryIArchive>::find(*type);
    // The library would register a class that has no pointer loader for this
    // archive through an empty pointer.
    if (serializer == nullptr)
        throw archive_exception(archive_exception::unregistered_class, "class key of a class not saved by pointer");
    const ClassKey key =
        &static_cast<const boost::archive::detail::basic_pointer_iserializer*>(serializer)->get_basic_serializer();
    // The library would give a class it has met a second id and index its table
    // of classes past the end with it.
    if (mClassSet.count(key) != 0)
        throw archive_exception(archive_exception::unregistered_class, "class key of a class met before");
    MeetClass(key);
}

// A new object takes the next id; a reference must name an object of its class.
void BinaryIArchive::load_override(boost::archive::object_id_type& id) {
    Base::load_override(id);
    const unsigned value = id;
    if (value < mObjectClasses.size()) {
        if (mObjectClasses[value] != mNextObjectClass)
            throw archive_exception(archive_exception::unregistered_class, "object reference of another class");
        return;
    }
    if (value != mObjectClasses.size())
        throw archive_exception(archive_exception::input_stream_error, "object id out of order");
    mObjectClasses.push_back(mNextObjectClass);
}

// ---- Writer ----

BinaryOArchive::BinaryOArchive(std::streambuf& buffer) : Base(buffer, boost::archive::no_header) {
    WriteHeader();
}

void BinaryOArchive::WriteHeader() {
    save(std::string(kSignature));
    const unsigned char version = BinaryIArchive::kLibraryVersion;
    save_binary(&version, 1);
    save_binary(kNativeSizes, 4);
    save_binary(&kByteOrderCheck, 4);
}

void BinaryOArchive::save(const long value) {
    const int32_t v = static_cast<int32_t>(value);
    save_binary(&v, 4);
}

void BinaryOArchive::save(const unsigned long value) {
    const uint32_t v = static_cast<uint32_t>(value);
    save_binary(&v, 4);
}

void BinaryOArchive::save(const std::string& value) {
    const uint32_t length = static_cast<uint32_t>(value.size());
    save_binary(&length, 4);
    if (length > 0) save_binary(value.data(), length);
}

void BinaryOArchive::save(const std::wstring& value) {
    const uint32_t length = static_cast<uint32_t>(value.size());
    save_binary(&length, 4);
    for (wchar_t c : value) {
        const uint16_t unit = static_cast<uint16_t>(c);
        save_binary(&unit, 2);
    }
}

void BinaryOArchive::save_override(const boost::serialization::collection_size_type& count) {
    const uint32_t n = static_cast<uint32_t>(count);
    save_binary(&n, 4);
}

void BinaryOArchive::save_override(const boost::archive::version_type& version) {
    const unsigned char v = static_cast<unsigned char>(static_cast<unsigned int>(version));
    save_binary(&v, 1);
}

}  // namespace Kelm
