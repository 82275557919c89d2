// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A property that does not hold is a finding: say which one and abort, so libFuzzer keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qm::fuzz {

[[noreturn]] inline void PropertyFailed(const char* property, const char* file, int line) {
    std::fprintf(stderr, "property failed: %s (%s:%d)\n", property, file, line);
    std::abort();
}

inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace qm::fuzz

// A macro only for the property's own text in the report.
#define QM_FUZZ_REQUIRE(property)                                                                  \
    ((property) ? void(0) : ::qm::fuzz::PropertyFailed(#property, __FILE__, __LINE__))
