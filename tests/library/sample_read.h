#pragma once
// Reads to store in the library tests, made up but shaped as a meter sends them.
#include "library/stored_read.h"

#include <cstdint>

namespace vx::test {

// A read of `count` records of a family-4 meter, named "R<seed>-<number>"; the seed makes each
// read's bytes and its download time its own.
library::ReadToStore sample_read(int count, std::uint32_t seed, std::uint32_t serial = 20261218);

} // namespace vx::test
