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
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <boost/bind/bind.hpp>
#include <boost/mem_fn.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/persist/FunctionInfo.h"

namespace nsFunctionInfo {

namespace detail {

template <class F>
struct MemberTraits;

template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...)> {
    typedef C Class;
    static constexpr std::size_t kArity = sizeof...(A);

    template <class Target>
    using BoundAll = decltype(boost::bind(std::declval<R (C::*)(A...)>(), std::declval<Target>(),
                                          std::declval<typename std::decay<A>::type>()...));
};

template <class F, class Target, class Indices>
struct PassThrough;

template <class F, class Target, std::size_t... I>
struct PassThrough<F, Target, std::index_sequence<I...>> {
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
    explicit BoundMemberProbe(const MemFn& wanted) : mWanted(wanted) {}

    template <class T>
    void operator()(const T& visited) {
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

}  // namespace detail

template <class F>
class cFunctionInfoMid : public cFunctionInfoBase {
public:
    static constexpr int kShapeCount = 4;

    cFunctionInfoMid(const char* name, F member) : cFunctionInfoBase(name), mMember(member) {}

    bool RecognisesFunctor(const boost::function_base& callback) const override {
        if (callback.empty() || mShapes == nullptr) return false;
        const std::type_info& stored = callback.target_type();
        for (int i = 0; i < mShapeCount; ++i) {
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
        this->mShapes = mShapeStorage;
    }

protected:
    const std::type_info* mShapeStorage[cFunctionInfoMid<F>::kShapeCount] = {nullptr, nullptr, nullptr, nullptr};
};

template <class F>
class cFunctionInfo : public cClassFunctionInfoMid<F> {
public:
    cFunctionInfo(const char* name, F member) : cClassFunctionInfoMid<F>(name, member) {
        this->mShapeStorage[0] = &typeid(typename cFunctionInfoMid<F>::Shape0);
        this->mShapeStorage[1] = &typeid(typename cFunctionInfoMid<F>::Shape1);
        this->mShapeStorage[2] = &typeid(typename cFunctionInfoMid<F>::Shape2);
        this->mShapeStorage[3] = &typeid(typename cFunctionInfoMid<F>::Shape3);
    }
};

}  // namespace nsFunctionInfo
