#pragma once
// How far the process's peak resident memory rises while some work runs: the kernel's
// high-water mark is reset to the current size first (/proc/self/clear_refs, "5"), so
// what the work allocated and touched shows even when it was freed again. Header-only.

#include <fstream>
#include <functional>
#include <string>

namespace support {

// VmHWM or VmRSS from /proc/self/status, in bytes; -1 when it cannot be read.
inline long long statusBytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    return -1;
}

// The rise of the peak resident size over the size before `work`, in bytes; -1 when the
// kernel does not let the peak be reset (then nothing can be said).
inline long long peakGrowth(const std::function<void()>& work) {
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        reset.flush();
        if (!reset) return -1;
    }
    const long long before = statusBytes("VmRSS");
    if (before < 0 || statusBytes("VmHWM") > before + (1 << 20)) return -1;  // not reset
    work();
    const long long peak = statusBytes("VmHWM");
    return peak < 0 ? -1 : peak - before;
}

}  // namespace support
