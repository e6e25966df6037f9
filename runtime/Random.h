#pragma once
// The 48-bit linear congruential generator of drand48 (multiplier 0x5DEECE66D, increment 0xB).

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Random : public Object {
public:
    // Seeded with the tick count.
    Random();

    virtual std::int32_t nextIntBounded(std::int32_t n);
    virtual std::int32_t nextInt() { return next(32); }
    virtual void setSeed(std::int64_t seed);
    virtual std::int32_t next(std::int32_t bits);

private:
    std::uint32_t seedLow_ = 0;
    std::uint32_t seedHigh_ = 0;  // the upper 16 bits of the 48-bit seed
};

}  // namespace gild
