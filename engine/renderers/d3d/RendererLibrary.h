#pragma once
// The Direct3D library a renderer factory loaded ("d3d9.dll" or "d3d8.dll"): one
// process-wide module handle, set by the factories and used by the Direct3D
// renderers to find their creation entry point. Declared without <windows.h>
// (HMODULE is HINSTANCE__*).
struct HINSTANCE__;

namespace Kelm {

// The kept module handle; null when nothing is loaded.
HINSTANCE__* GetRendererLibrary();
// Frees and forgets a loaded library first, then loads the named one and keeps
// it; null (and nothing kept) when it does not load.
HINSTANCE__* LoadRendererLibrary(const char* name);
// FreeLibrary on the kept handle, forgotten; its result, or false with none.
bool FreeRendererLibrary();

}  // namespace Kelm
