// The one rule by which a number is brought into a range: below the lower
// end gives the lower end, above the upper end the upper end. The console's
// SET and state commands, the CD volume and every ranged settings read use
// it (`Settings::ReadIntInRange`, `ReadFloatInRange`, with a report line); a
// setting that names one of a set of choices has no order to clamp by and
// is replaced instead (`Settings::ReadIntAccepted`, with a report line).
#pragma once

template <class T>
constexpr T ClampToRange(T value, T min, T max) {
    return value < min ? min : value > max ? max : value;
}
