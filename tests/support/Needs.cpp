/*
 * Decides what a missing need makes of a test: any non-empty ZOR_TESTS_NO_SKIP other than "0"
 * makes it fail.
 */
#include "support/Needs.h"

#include <cstdlib>
#include <string>

::testing::TestPartResult::Type MissingNeedResult() {
    const char* noSkip = std::getenv("ZOR_TESTS_NO_SKIP");
    const bool fail = noSkip && *noSkip && std::string(noSkip) != "0";
    return fail ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}
