// Host reads that fail on purpose, to reach the reader's message for a failed read.
#pragma once

namespace test {

// The next n reads of the process succeed and the one after fails with EIO; -1 ends it.
void FailReadsAfter(int n);

}  // namespace test
