#pragma once
// What the recording Direct3D devices share (tests/engine/renderers/d3d9 and
// d3d8): the list of calls they were sent and what the test scripts.
#include <windows.h>

#include <string>
#include <vector>

namespace Kelm {
namespace test {

struct RecordingDeviceLog {
    std::vector<std::string> calls;
    HRESULT cooperativeLevel = S_OK;
    // Results of the next Reset calls, in order; S_OK once they run out.
    std::vector<HRESULT> resetResults;
    std::vector<BOOL> resetWindowed;   // Windowed of every Reset asked
    std::vector<UINT> resetIntervals;  // the presentation interval of every Reset asked
    ULONG references = 1;

    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    void Forget() { calls.clear(); }

protected:
    HRESULT Note(const std::string& call) {
        calls.push_back(call);
        return S_OK;
    }
    HRESULT RecordReset(BOOL windowed, UINT interval) {
        resetWindowed.push_back(windowed);
        resetIntervals.push_back(interval);
        HRESULT r = S_OK;
        if (!resetResults.empty()) {
            r = resetResults.front();
            resetResults.erase(resetResults.begin());
        }
        Note("Reset");
        return r;
    }
};

}  // namespace test
}  // namespace Kelm
