#pragma once
// The engine's binary archives: Boost.Serialization's binary archive machinery
// with the fixed layout of the files the game was made with (a 32-bit build of
// the library at its version 5), whatever the word size of this build.
//
// Layout (every number little-endian):
//   Header   u32 22, the 22 bytes "serialization::archive"; u8 library version 5;
//            u8 4 (size of int), u8 4 (size of long), u8 4 (size of float),
//            u8 8 (size of double); i32 1 (byte order check).
//   Values   bool 1 byte (0 or 1); int, unsigned int, long and float 4 bytes;
//            double 8 bytes; std::string u32 length then the bytes;
//            std::wstring u32 length then 2 bytes per character.
//   Classes  before the first object of a class: u8 tracking flag (0 or 1) and
//            u8 class version. Objects written through pointers also carry the
//            library's i16 class id (with its u32 key string the first time) and
//            u32 object ids; see Boost's documentation of its binary archives.
//   Sequences std::vector and std::map: u32 "count", u32 "item_version"; a
//            collection of class objects is itself a class object and has its
//            class information first. Fixed arrays: u32 "count", then the items.
//
// The reader refuses a count or a string length larger than the bytes left, before
// anything is allocated, a bool byte other than 0 or 1, and a pointer's class id
// that is neither the null tag nor one of the classes met so far or the next new
// one (the library would index its class table with it unchecked), a new class's
// key that names a class met before (the library would give it a second id past
// the end of that table) or a class without a pointer loader (the library would
// call through an empty pointer), and a reference to an object read earlier as another class than the reference names
// (the library would hand out that object as the wrong type): all of them raise
// boost::archive::archive_exception like every other malformed input. To know the
// classes and objects met so far the reader follows the library's registrations,
// in the library's order. The reader
// needs a stream buffer that holds the whole input (ipakstream, std::stringbuf),
// because it asks the buffer how many bytes are left.
//
// Include this header only where archive definitions are instantiated: it pulls in
// the heavy Boost.Serialization templates.
#include <cstdint>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/binary_oarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

namespace Kelm {

class BinaryIArchive
    : public boost::archive::binary_iarchive_impl<BinaryIArchive, char, std::char_traits<char>> {
    typedef boost::archive::binary_iarchive_impl<BinaryIArchive, char, std::char_traits<char>> Base;
    friend class boost::archive::load_access;
    friend class boost::archive::detail::interface_iarchive<BinaryIArchive>;
    friend class boost::archive::basic_binary_iarchive<BinaryIArchive>;
    friend class boost::archive::basic_binary_iprimitive<BinaryIArchive, char, std::char_traits<char>>;

public:
    // Reads and checks the header; throws archive_exception ("invalid signature",
    // "unsupported version", "incompatible native format", "stream error").
    explicit BinaryIArchive(std::streambuf& buffer);

    static constexpr unsigned kLibraryVersion = 5;

    // The bytes not yet read.
    std::size_t BytesLeft();

    // Primitive values of the fixed layout (called by the library).
    using Base::load;
    void load(bool& value);
    void load(long& value);
    void load(unsigned long& value);
    void load(std::string& value);
    void load(std::wstring& value);

    template <class T>
    void load_override(T& t) {
        Base::load_override(t);
    }
    void load_override(boost::serialization::collection_size_type& count);
    void load_override(boost::archive::class_id_type& id);
    void load_override(boost::archive::class_id_reference_type& id);
    void load_override(boost::archive::class_name_type& name);
    void load_override(boost::archive::object_id_type& id);

    // The library's class registrations, followed (called by the library).
    void register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer);
    void load_object(void* object, const boost::archive::detail::basic_iserializer& serializer);
    const boost::archive::detail::basic_pointer_iserializer* load_pointer(
        void*& object, const boost::archive::detail::basic_pointer_iserializer* serializer,
        const boost::archive::detail::basic_pointer_iserializer* (*finder)(
            const boost::serialization::extended_type_info& type));

private:
    typedef const boost::archive::detail::basic_iserializer* ClassKey;
    void MeetClass(ClassKey serializer);
    int ClassIndex(ClassKey serializer) const;

    // In class id order, and the set of them.
    std::vector<ClassKey> mClassesMet;
    std::set<ClassKey> mClassSet;
    // The class of every object id, and of the object whose id is read next.
    std::vector<int> mObjectClasses;
    int mNextObjectClass = -1;
    // Whether the pointer being read may name a class not met yet (by its key).
    bool mPointerMayBeNew = false;

    void ReadHeader();
    // Throws when n bytes (n counted in units of the given size) are not left.
    void RequireBytes(uint64_t count, uint64_t unit);
};

class BinaryOArchive
    : public boost::archive::binary_oarchive_impl<BinaryOArchive, char, std::char_traits<char>> {
    typedef boost::archive::binary_oarchive_impl<BinaryOArchive, char, std::char_traits<char>> Base;
    friend class boost::archive::save_access;
    friend class boost::archive::detail::interface_oarchive<BinaryOArchive>;
    friend class boost::archive::basic_binary_oarchive<BinaryOArchive>;
    friend class boost::archive::basic_binary_oprimitive<BinaryOArchive, char, std::char_traits<char>>;

public:
    // Writes the header at once.
    explicit BinaryOArchive(std::streambuf& buffer);

    using Base::save;
    void save(const long value);
    void save(const unsigned long value);
    void save(const std::string& value);
    void save(const std::wstring& value);

    template <class T>
    void save_override(const T& t) {
        Base::save_override(t);
    }
    void save_override(const boost::serialization::collection_size_type& count);
    void save_override(const boost::archive::version_type& version);

private:
    void WriteHeader();
};

}  // namespace Kelm

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Kelm::BinaryIArchive)
BOOST_SERIALIZATION_REGISTER_ARCHIVE(Kelm::BinaryOArchive)
