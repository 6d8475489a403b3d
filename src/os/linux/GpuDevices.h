#pragma once
// Whether this machine has a graphics device at all. Without one, every GL driver there
// is draws on the processor (Mesa's llvmpipe), and a 2D game draws for less with plain
// images: the window need not load a GL driver to find that out.

#include <filesystem>

namespace platform {

// A DRM node (dri/card*, dri/renderD*), an NVIDIA node (nvidia0...) or WSL's GPU
// (dxg) under `dev`.
bool HasGpuDevice(const std::filesystem::path& dev = "/dev");

} // namespace platform
