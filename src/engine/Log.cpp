/*
 * Formats warnings and hands them to one process-wide sink. The sink is created on first use from
 * the environment and can be swapped later; one mutex guards every access to it.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng {
namespace {

WarnSink defaultSink() {
    const char* level = std::getenv("ROLLVEX_LOG");
    if (level && std::strcmp(level, "warn") == 0)
        return [](const std::string& line) { std::fprintf(stderr, "warning: %s\n", line.c_str()); };
    return {};
}

// The feed's worker thread may warn too.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

WarnSink& sink() {
    static WarnSink s = defaultSink();
    return s;
}

}  // namespace

void warn(const char* format, ...) {
    // The lock is held until the sink returns, so lines arrive one at a time and a sink must not
    // call warn itself.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (!sink()) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut off.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    sink()(buffer);
}

WarnSink setWarnSink(WarnSink s) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    WarnSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

bool warningsEnabled() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    return static_cast<bool>(sink());
}

}  // namespace eng
