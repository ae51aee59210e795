// The VST3 module of this build, loaded through its entry points as hosts load it.
#pragma once

#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vst3test {

std::string modulePath();

// The module, loaded once per test program (hosts keep modules loaded while they scan and run).
vst3host::Vst3Module& module();

// A fresh plug-in; fails the current test when none is made.
std::unique_ptr<vst3host::Vst3Plugin> makePlugin();

} // namespace vst3test
