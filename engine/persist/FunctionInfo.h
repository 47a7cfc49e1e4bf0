#pragma once
// The function registry: a fixed set of member functions, each under a name,
// so that a callback bound to one of them can be written to an archive and
// rebuilt from it. Each name is one static entry made before the program's
// entry point; the entries and both lookups live in one translation unit
// (FunctionRegistry.cpp) so that linking a lookup always brings every entry.
//
// Recognition uses the callback library's typed target access: a callback is
// bound to an entry's member when it holds exactly one of the entry's four bind
// shapes and the member pointer bound there is the entry's member.
#include <string>
#include <vector>

#include <boost/function/function_base.hpp>

namespace Kelm {
class BinaryIArchive;
class BinaryOArchive;
}  // namespace Kelm

namespace nsFunctionInfo {

class sFunWrapper;

class cFunctionInfoBase {
public:
    // Appends the entry to the registry.
    explicit cFunctionInfoBase(const char* name);
    // Takes the entry out of the registry, keeping the others' order.
    virtual ~cFunctionInfoBase();

    cFunctionInfoBase(const cFunctionInfoBase&) = delete;
    cFunctionInfoBase& operator=(const cFunctionInfoBase&) = delete;

    // True when the callback is bound to this entry's member in one of its four
    // shapes: all arguments bound or all passed through, with the target held
    // by raw pointer or by shared pointer.
    virtual bool RecognisesFunctor(const boost::function_base& callback) const = 0;

    // The archive side (Callbacks.h). False when the entry's class has no archive
    // record yet: its callbacks are then saved as absent.
    virtual bool HasArchiveForm() const = 0;
    // Writes the record after the absent flag: name, kind, size, target and, for
    // the bound kinds, the bound values. False when the wrapped callback is of
    // neither of the entry's two signatures or of none of its shapes.
    virtual bool SaveFunctor(Kelm::BinaryOArchive& ar, const sFunWrapper& callback) const = 0;
    // Reads kind, size, target and bound values after the name and assigns the
    // rebuilt callback; false (the callback unchanged) on a kind or size that does
    // not fit the wrapped signature.
    virtual bool LoadFunctor(Kelm::BinaryIArchive& ar, sFunWrapper& callback) const = 0;

    const std::string& GetName() const { return mName; }

private:
    std::string mName;
};

// The entries in registration order.
const std::vector<cFunctionInfoBase*>& GetFunctionInfos();

// The first entry that recognises the callback; null when none does.
cFunctionInfoBase* FindFunctionInfo(const boost::function_base& callback);
// The first entry whose name is exactly the given one; null when none is.
cFunctionInfoBase* FindFunctionInfoByName(const std::string& name);

}  // namespace nsFunctionInfo
