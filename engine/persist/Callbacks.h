#pragma once
// Bound callbacks in the binary archives of the scene-object graph. A callback
// bound to a registered member (FunctionInfo.h) is written as a record:
//   u8 absent flag (1: nothing follows; an empty or unregistered callback)
//   string registered name, i32 kind, i32 size, the target, the bound values
// Kinds: 2 placeholders + raw target, 3 placeholders + shared target, 4 all
// values bound + raw target, 5 all bound + shared target. The size is a sum of
// the original's fixed sizes (CallbackRecordSize in FunctionInfoShapes.h).
//
// LoadCallback answers false when a record names no entry, or has a kind or size
// that does not fit the callback: the stream then stands inside the record.
// Archive definitions read callbacks with ReadCallback, which ends the load with
// an archive error in that case.
#include <string>

#include <boost/archive/archive_exception.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/adventure/ActiveObject.h"

namespace Kelm {
class BinaryIArchive;
class BinaryOArchive;
class Item;
class ItemSlot;
class TCommandManager;
class TTransformTree;
}  // namespace Kelm

namespace nsFunctionInfo {

// Fills the argument places beyond a callback's arity.
struct TNone {};

// Hands a callback of any signature to a registry entry, which tells the
// signature by the wrapper's dynamic type.
class sFunWrapper {
public:
    virtual ~sFunWrapper() = default;
};

namespace detail {
template <class R, class A1, class A2, class A3, class A4>
struct SignatureOf {
    typedef R type(A1, A2, A3, A4);
};
template <class R>
struct SignatureOf<R, TNone, TNone, TNone, TNone> {
    typedef R type();
};
template <class R, class A1>
struct SignatureOf<R, A1, TNone, TNone, TNone> {
    typedef R type(A1);
};
template <class R, class A1, class A2>
struct SignatureOf<R, A1, A2, TNone, TNone> {
    typedef R type(A1, A2);
};
template <class R, class A1, class A2, class A3>
struct SignatureOf<R, A1, A2, A3, TNone> {
    typedef R type(A1, A2, A3);
};
}  // namespace detail

template <class R, class A1 = TNone, class A2 = TNone, class A3 = TNone, class A4 = TNone>
class sFunWrapperImpl : public sFunWrapper {
public:
    typedef boost::function<typename detail::SignatureOf<R, A1, A2, A3, A4>::type> Function;
    explicit sFunWrapperImpl(Function* function) : mFunction(function) {}
    Function* mFunction;
};

// The wrapper type of a callback signature.
template <class Signature>
struct WrapperOf;
template <class R>
struct WrapperOf<R()> {
    typedef sFunWrapperImpl<R> type;
};
template <class R, class A1>
struct WrapperOf<R(A1)> {
    typedef sFunWrapperImpl<R, A1> type;
};
template <class R, class A1, class A2>
struct WrapperOf<R(A1, A2)> {
    typedef sFunWrapperImpl<R, A1, A2> type;
};
template <class R, class A1, class A2, class A3>
struct WrapperOf<R(A1, A2, A3)> {
    typedef sFunWrapperImpl<R, A1, A2, A3> type;
};
template <class R, class A1, class A2, class A3, class A4>
struct WrapperOf<R(A1, A2, A3, A4)> {
    typedef sFunWrapperImpl<R, A1, A2, A3, A4> type;
};

}  // namespace nsFunctionInfo

namespace Kelm {

// Every SaveCallback returns true; an unrecognised callback is written absent
// after a message.
bool SaveCallback(BinaryOArchive& ar, const boost::function<void()>& callback);
bool SaveCallback(BinaryOArchive& ar, const boost::function<void(float)>& callback);
bool SaveCallback(BinaryOArchive& ar, const boost::function<bool()>& callback);
bool SaveCallback(BinaryOArchive& ar,
                  const boost::function<void(boost::shared_ptr<TTransformTree>, TCommandManager&)>& callback);
// No registered member has the shape of these four: a callback is written
// absent after the message, and a record that names a member does not load.
bool SaveCallback(BinaryOArchive& ar, const boost::function<bool(const boost::shared_ptr<Item>&)>& callback);
bool SaveCallback(BinaryOArchive& ar,
                  const boost::function<void(ItemSlot&, boost::shared_ptr<Item>&, bool)>& callback);
bool SaveCallback(BinaryOArchive& ar,
                  const boost::function<eUseResult(ActiveObject&, boost::shared_ptr<Item>&)>& callback);
bool SaveCallback(BinaryOArchive& ar, const boost::function<void(ActiveObject&)>& callback);
// The by-value forms: the same bytes.
bool SaveCallbackCopy(BinaryOArchive& ar, boost::function<void()> callback);
bool SaveCallbackCopy(BinaryOArchive& ar, boost::function<void(float)> callback);
bool SaveCallbackCopy(BinaryOArchive& ar, boost::function<bool()> callback);

bool LoadCallback(BinaryIArchive& ar, boost::function<void()>& callback);
bool LoadCallback(BinaryIArchive& ar, boost::function<void(float)>& callback);
bool LoadCallback(BinaryIArchive& ar, boost::function<bool()>& callback);
bool LoadCallback(BinaryIArchive& ar,
                  boost::function<void(boost::shared_ptr<TTransformTree>, TCommandManager&)>& callback);
bool LoadCallback(BinaryIArchive& ar, boost::function<bool(const boost::shared_ptr<Item>&)>& callback);
bool LoadCallback(BinaryIArchive& ar, boost::function<void(ItemSlot&, boost::shared_ptr<Item>&, bool)>& callback);
bool LoadCallback(BinaryIArchive& ar,
                  boost::function<eUseResult(ActiveObject&, boost::shared_ptr<Item>&)>& callback);
bool LoadCallback(BinaryIArchive& ar, boost::function<void(ActiveObject&)>& callback);

// An archive error of the records, with its own message (the library's
// "other" errors print none).
class ArchiveRecordError : public boost::archive::archive_exception {
public:
    explicit ArchiveRecordError(const std::string& message)
        : boost::archive::archive_exception(other_exception), mMessage(message) {}
    const char* what() const noexcept override { return mMessage.c_str(); }

private:
    std::string mMessage;
};

// LoadCallback, raising an archive error when it fails.
template <class Function>
void ReadCallback(BinaryIArchive& ar, Function& callback);
void ThrowCallbackRecordError();

template <class Function>
void ReadCallback(BinaryIArchive& ar, Function& callback) {
    if (!LoadCallback(ar, callback)) ThrowCallbackRecordError();
}

// The archive code's diagnostic trace: one line on stderr, "Archive: " first.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Kelm
