// What the resource compiler's tests share: compiling one source text, its bytes as a
// string, and the check of a table of faulty sources.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/rc/compiler.h"

namespace rc_test {

inline rc::Compilation Compile(std::string_view text) {
    rc::Compiler compiler;
    compiler.Add("test.mres", text);
    return compiler.Finish();
}

inline std::string Bytes(const std::vector<std::uint8_t>& data) {
    return std::string(data.begin(), data.end());
}

// The source fails, and its first fault names the line and says the message.
inline void ExpectFirstFault(const char* source, int line, const char* message) {
    rc::Compilation result = Compile(source);
    ASSERT_FALSE(result.errors.empty()) << source;
    EXPECT_EQ(result.errors[0].line, line) << source;
    EXPECT_NE(result.errors[0].message.find(message), std::string::npos)
        << result.errors[0].message;
}

}  // namespace rc_test
