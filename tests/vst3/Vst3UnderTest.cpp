/*
 * Finds and loads the build's VST3 module once and makes plug-ins from it. On Windows the path
 * runs under Wine with backslashes, and module() opens it on the first call. Failing to open
 * aborts the whole test program, and makePlugin() creates each plug-in from that one shared
 * module.
 */
#include "Vst3UnderTest.h"

#include <cstdlib>

namespace vst3test {

std::string modulePath()
{
#ifdef _WIN32
    // Wine maps the build tree's absolute path under drive Z.
    std::string path = std::string("Z:") + QG_VST3_BINARY;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
#else
    return QG_VST3_BINARY;
#endif
}

vst3host::Vst3Module& module()
{
    // A function-local static, so the lambda runs only on the first call.
    static std::unique_ptr<vst3host::Vst3Module> loaded = [] {
        std::string error;
        auto opened = vst3host::Vst3Module::open(modulePath(), error);
        if (!opened) {
            std::fprintf(stderr, "cannot load %s: %s\n", modulePath().c_str(), error.c_str());
            std::abort();
        }
        return opened;
    }();
    return *loaded;
}

std::unique_ptr<vst3host::Vst3Plugin> makePlugin()
{
    std::string error;
    auto plugin = vst3host::Vst3Plugin::create(module(), error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

} // namespace vst3test
