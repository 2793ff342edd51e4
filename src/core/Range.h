// The one rule by which a number is brought into a range: below the lower
// end gives the lower end, above the upper end the upper end. The console's
// SET and state commands and every ranged settings read use it.
#pragma once

template <class T>
constexpr T ClampToRange(T value, T min, T max) {
    return value < min ? min : value > max ? max : value;
}
