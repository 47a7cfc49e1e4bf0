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

namespace nsFunctionInfo {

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
