/*
 * Lets a callback bound to a registered member function be recognised, written to an archive and
 * built again. The traits work out the exact types boost::bind returns for the four shapes, and an
 * entry compares a callback's stored type with them before it compares the member pointer. Saving
 * visits the bind expression and writes its values in order; loading starts after the caller has
 * read the name, reads the values in that same order, binds afresh and then records the pointers
 * inside the stored callable. If a computed type differs from the one boost::bind really gives,
 * the callback is not found.
 */
#pragma once
// The typed half of the function registry: the entry templates and the four
// bind shapes of a member. Only the registry's own unit needs this header.
//
// Shapes of a member R (C::*)(A...), in their fixed order:
//   0: every argument bound to a value, target C*                 -> R()
//   1: every argument bound to a value, target boost::shared_ptr<C> -> R()
//   2: every argument a placeholder in order, target C*             -> R(A...)
//   3: every argument a placeholder in order, target shared_ptr<C>  -> R(A...)
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <boost/bind/bind.hpp>
#include <boost/mem_fn.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/io/BinaryArchive.h"
#include "engine/persist/Callbacks.h"
#include "engine/persist/FunctionInfo.h"
#include "engine/persist/Records.h"
#include "engine/persist/StoredPointers.h"

namespace nsFunctionInfo {

namespace detail {

// Declared only, so a member type the specialisation below does not match, such as a const member
// function, fails to compile.
template <class F>
struct MemberTraits;

template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...)> {
    typedef C Class;
    static constexpr std::size_t kArity = sizeof...(A);

    // The parameter types are decayed because boost::bind keeps copies: a `const std::string&`
    // parameter is held as a std::string.
    template <class Target>
    using BoundAll = decltype(boost::bind(std::declval<R (C::*)(A...)>(), std::declval<Target>(),
                                          std::declval<typename std::decay<A>::type>()...));
};

template <class F, class Target, class Indices>
struct PassThrough;

template <class F, class Target, std::size_t... I>
struct PassThrough<F, Target, std::index_sequence<I...>> {
    // Placeholders count from 1 and the indices from 0, so a member with two parameters gives
    // bind(member, target, arg<1>, arg<2>).
    typedef decltype(boost::bind(std::declval<F>(), std::declval<Target>(), std::declval<boost::arg<I + 1>>()...))
        type;
};

template <class F, class Target>
using PassThroughType =
    typename PassThrough<F, Target, std::make_index_sequence<MemberTraits<F>::kArity>>::type;

// A bind expression visits its function object first, then its bound values;
// only that first visit is compared.
template <class MemFn>
class BoundMemberProbe {
public:
    // Keeps a reference, so the wanted object must outlive the probe.
    explicit BoundMemberProbe(const MemFn& wanted) : mWanted(wanted) {}

    template <class T>
    void operator()(const T& visited) {
        // Later visits are the target and the bound values, which must not change the result.
        if (mVisited) return;
        mVisited = true;
        if constexpr (std::is_same<T, MemFn>::value) mMatches = visited == mWanted;
    }
    bool Matches() const { return mMatches; }

private:
    const MemFn& mWanted;
    bool mVisited = false;
    bool mMatches = false;
};

// The original's sizes of a bound value, summed into a record's size field.
template <class T>
constexpr int32_t BoundValueSize() {
    // Fixed numbers of the format, not sizeof: a pointer counts as 4 on a 64-bit build too. A type
    // outside this list stops the build.
    typedef typename std::decay<T>::type V;
    if constexpr (std::is_same<V, std::string>::value) return 28;
    else if constexpr (std::is_same<V, bool>::value) return 1;
    else if constexpr (std::is_same<V, float>::value) return 4;
    else if constexpr (std::is_pointer<V>::value) return 4;
    else {
        static_assert(std::is_same<V, boost::weak_ptr<Kelm::Scene>>::value, "no record size for this bound value");
        return 8;
    }
}

template <class T>
struct IsPlaceholder : std::false_type {};
template <int I>
struct IsPlaceholder<boost::arg<I>> : std::true_type {};

// Writes the values a bind expression holds after its member: the target,
// then the bound arguments in order.
template <class MemFn>
class BoundValueWriter {
public:
    explicit BoundValueWriter(Kelm::BinaryOArchive& ar) : mAr(ar) {}
    template <class T>
    void operator()(const T& value) {
        // The member is left out because the entry's name stands for it. Placeholders are left out
        // too, so a pass-through shape writes its target alone.
        if constexpr (!std::is_same<T, MemFn>::value && !IsPlaceholder<T>::value) mAr << value;
    }

private:
    Kelm::BinaryOArchive& mAr;
};

// Records every pointer held by a freshly loaded bind expression.
class StoredPointerRecorder {
public:
    template <class T>
    void operator()(const T& value) {
        if constexpr (std::is_pointer<T>::value) {
            // Only pointers to class types are recorded. The const_cast is needed because visiting
            // hands out const references, while the recorder is run on a callable that is itself
            // not const.
            if constexpr (std::is_class<typename std::remove_pointer<T>::type>::value)
                nsFunctionInfo::HoldStoredPointer(const_cast<T*>(&value));
        } else if constexpr (IsSmartPointer<T>::value) {
            nsFunctionInfo::HoldStoredPointer(const_cast<T*>(&value));
        }
    }

private:
    template <class P>
    struct IsSmartPointer : std::false_type {};
    template <class P>
    struct IsSmartPointer<boost::shared_ptr<P>> : std::true_type {};
    template <class P>
    struct IsSmartPointer<boost::weak_ptr<P>> : std::true_type {};
};

// A raw pointer read opens its own frame, so the object it makes is known to be
// in progress while it is read (shared and weak pointers open theirs).
template <class T>
void ReadValue(Kelm::BinaryIArchive& ar, T& value) {
    if constexpr (std::is_pointer<T>::value) {
        // The frame must stay open for the whole read, so it shares the scope of the read below.
        Kelm::ArchiveLoadSession::PointerFrame frame;
        ar >> value;
    } else {
        ar >> value;
    }
}

}  // namespace detail

template <class F>
class cFunctionInfoMid : public cFunctionInfoBase {
public:
    static constexpr int kShapeCount = 4;

    cFunctionInfoMid(const char* name, F member) : cFunctionInfoBase(name), mMember(member) {}

    bool RecognisesFunctor(const boost::function_base& callback) const override {
        // mShapes is null until cClassFunctionInfoMid sets it, so an entry without shapes
        // recognises nothing.
        if (callback.empty() || mShapes == nullptr) return false;
        const std::type_info& stored = callback.target_type();
        for (int i = 0; i < mShapeCount; ++i) {
            // Comparing types comes first; the switch then turns the index into the static type
            // that target() needs. The first matching type settles the answer.
            if (mShapes[i] == nullptr || *mShapes[i] != stored) continue;
            switch (i) {
            case 0: return BindsMember<Shape0>(callback);
            case 1: return BindsMember<Shape1>(callback);
            case 2: return BindsMember<Shape2>(callback);
            default: return BindsMember<Shape3>(callback);
            }
        }
        return false;
    }

    F GetMember() const { return mMember; }

protected:
    // For a member without parameters shapes 0 and 2 are the same type, and so are 1 and 3; the
    // lower index is then the one found.
    typedef typename detail::MemberTraits<F>::Class Class;
    typedef typename detail::MemberTraits<F>::template BoundAll<Class*> Shape0;
    typedef typename detail::MemberTraits<F>::template BoundAll<boost::shared_ptr<Class>> Shape1;
    typedef detail::PassThroughType<F, Class*> Shape2;
    typedef detail::PassThroughType<F, boost::shared_ptr<Class>> Shape3;

    F mMember;
    // The callable type stored by a callback of each shape.
    const std::type_info* const* mShapes = nullptr;
    int mShapeCount = kShapeCount;

private:
    template <class Shape>
    bool BindsMember(const boost::function_base& callback) const {
        const Shape* bound = callback.template target<Shape>();
        if (bound == nullptr) return false;
        // boost::bind wraps a member pointer in mem_fn, so the wanted member is wrapped the same
        // way to have the type the probe meets first.
        typedef decltype(boost::mem_fn(std::declval<F>())) MemFn;
        const MemFn wanted = boost::mem_fn(mMember);
        detail::BoundMemberProbe<MemFn> probe(wanted);
        bound->accept(probe);
        return probe.Matches();
    }
};

template <class F>
class cClassFunctionInfoMid : public cFunctionInfoMid<F> {
public:
    cClassFunctionInfoMid(const char* name, F member) : cFunctionInfoMid<F>(name, member) {
        // The array still holds four nulls here; the cFunctionInfo constructor fills it. Entries
        // cannot be copied, so this pointer into the object itself stays valid.
        this->mShapes = mShapeStorage;
    }

protected:
    const std::type_info* mShapeStorage[cFunctionInfoMid<F>::kShapeCount] = {nullptr, nullptr, nullptr, nullptr};
};

template <class F>
class cFunctionInfo;

template <class R, class C, class... A>
class cFunctionInfo<R (C::*)(A...)> : public cClassFunctionInfoMid<R (C::*)(A...)> {
    typedef R (C::*F)(A...);
    typedef cFunctionInfoMid<F> Mid;
    typedef typename WrapperOf<R()>::type BoundWrapper;
    typedef typename WrapperOf<R(A...)>::type OpenWrapper;

public:
    static constexpr int32_t kRawTargetSize = 4;
    static constexpr int32_t kSharedTargetSize = 8;
    // For parameters (const std::string&, bool) this is 28 + 1 = 29, giving a record size of 33
    // with a raw target and 37 with a shared one. Without parameters the sum is 0.
    static constexpr int32_t kBoundArgumentsSize = (0 + ... + detail::BoundValueSize<A>());

    bool HasArchiveForm() const override { return Kelm::HasArchiveRecord<C>::value; }

    // Only the shape is tested here, and two members of one class with the same signature share
    // their shapes. The caller must therefore choose the entry with RecognisesFunctor first, or
    // the record would carry another member's name.
    bool SaveFunctor(Kelm::BinaryOArchive& ar, const sFunWrapper& callback) const override {
        if constexpr (!Kelm::HasArchiveRecord<C>::value) {
            return false;
        } else {
            // Shapes 0 and 1 are written as kinds 4 and 5, shapes 2 and 3 as kinds 2 and 3.
            // Without parameters both wrapper types are the same, so this branch takes the
            // callback and the kind is 4 or 5.
            if (const auto* bound = dynamic_cast<const BoundWrapper*>(&callback)) {
                if (const auto* s = bound->mFunction->template target<typename Mid::Shape0>())
                    return SaveAs(ar, 4, kRawTargetSize + kBoundArgumentsSize, *s);
                if (const auto* s = bound->mFunction->template target<typename Mid::Shape1>())
                    return SaveAs(ar, 5, kSharedTargetSize + kBoundArgumentsSize, *s);
            }
            if (const auto* open = dynamic_cast<const OpenWrapper*>(&callback)) {
                if (const auto* s = open->mFunction->template target<typename Mid::Shape2>())
                    return SaveAs(ar, 2, kRawTargetSize, *s);
                if (const auto* s = open->mFunction->template target<typename Mid::Shape3>())
                    return SaveAs(ar, 3, kSharedTargetSize, *s);
            }
            return false;
        }
    }

    // The wrapper's signature decides which kinds are accepted. When a kind or size is refused,
    // those two numbers have already been read and the target has not, so the archive is left in
    // the middle of the record.
    bool LoadFunctor(Kelm::BinaryIArchive& ar, sFunWrapper& callback) const override {
        if constexpr (!Kelm::HasArchiveRecord<C>::value) {
            return false;
        } else {
            if (auto* bound = dynamic_cast<BoundWrapper*>(&callback)) {
                int32_t kind = 0, size = 0;
                ar >> kind >> size;
                // The size of a bound record is not checked.
                if (kind == 4) return LoadBound<C*, typename Mid::Shape0>(ar, *bound->mFunction);
                if (kind == 5) return LoadBound<boost::shared_ptr<C>, typename Mid::Shape1>(ar, *bound->mFunction);
                return false;
            }
            if (auto* open = dynamic_cast<OpenWrapper*>(&callback)) {
                int32_t kind = 0, size = 0;
                ar >> kind >> size;
                // Kind 2 must come with size 4 and kind 3 with size 8.
                if (kind == 2 && size == kRawTargetSize)
                    return LoadOpen<C*, typename Mid::Shape2>(ar, *open->mFunction);
                if (kind == 3 && size == kSharedTargetSize)
                    return LoadOpen<boost::shared_ptr<C>, typename Mid::Shape3>(ar, *open->mFunction);
                return false;
            }
            return false;
        }
    }

private:
    template <class Shape>
    bool SaveAs(Kelm::BinaryOArchive& ar, int32_t kind, int32_t size, const Shape& bound) const {
        const std::string& name = this->GetName();
        // The name goes first because loading needs it to find the entry that reads the rest.
        ar << name << kind << size;
        detail::BoundValueWriter<decltype(boost::mem_fn(std::declval<F>()))> writer(ar);
        bound.accept(writer);
        return true;
    }

    template <class Target, class Shape, class Function>
    bool LoadBound(Kelm::BinaryIArchive& ar, Function& callback) const {
        Target target{};
        detail::ReadValue(ar, target);
        std::tuple<typename std::decay<A>::type...> values;
        // The comma fold reads the values strictly from left to right, the order in which they
        // were written; reading them as function arguments would leave the order open.
        std::apply([&ar](auto&... v) { (detail::ReadValue(ar, v), ...); }, values);
        // The bind expression copies the target and the values, so the locals may go when this
        // returns.
        callback = std::apply(
            [this, &target](auto&... v) { return boost::bind(this->mMember, target, v...); }, values);
        // Must follow the assignment: the callback holds its own copy of the bind expression, and
        // the addresses to record are those inside that copy, not those of the locals.
        RecordPointers<Shape>(callback);
        return true;
    }

    template <class Target, class Shape, class Function>
    bool LoadOpen(Kelm::BinaryIArchive& ar, Function& callback) const {
        Target target{};
        detail::ReadValue(ar, target);
        callback = BindOpen(target, std::make_index_sequence<sizeof...(A)>());
        RecordPointers<Shape>(callback);
        return true;
    }

    template <class Target, std::size_t... I>
    auto BindOpen(const Target& target, std::index_sequence<I...>) const {
        // Must give exactly the type of shape 2 or 3, or RecordPointers finds no target and
        // records nothing.
        return boost::bind(this->mMember, target, boost::arg<I + 1>()...);
    }

    template <class Shape, class Function>
    static void RecordPointers(Function& callback) {
        Shape* bound = callback.template target<Shape>();
        if (bound == nullptr) return;
        detail::StoredPointerRecorder recorder;
        bound->accept(recorder);
    }

public:
    cFunctionInfo(const char* name, F member) : cClassFunctionInfoMid<F>(name, member) {
        // The order must match the case numbers in RecognisesFunctor. The base constructor has
        // already put the entry in the registry by now, and until a slot is filled its null is
        // skipped there.
        this->mShapeStorage[0] = &typeid(typename cFunctionInfoMid<F>::Shape0);
        this->mShapeStorage[1] = &typeid(typename cFunctionInfoMid<F>::Shape1);
        this->mShapeStorage[2] = &typeid(typename cFunctionInfoMid<F>::Shape2);
        this->mShapeStorage[3] = &typeid(typename cFunctionInfoMid<F>::Shape3);
    }
};

}  // namespace nsFunctionInfo
