/*
 * Registers the headless Ogre environment with GoogleTest during static initialisation.
 */
#include "support/headless_ogre.h"

namespace {

[[maybe_unused]] ::testing::Environment* const engine =
    ::testing::AddGlobalTestEnvironment(new HeadlessOgreEnvironment);

} // namespace
