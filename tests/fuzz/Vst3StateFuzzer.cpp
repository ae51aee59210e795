// The VST3 processor's and controller's state readers with any bytes, through streams that move
// a few bytes per call (the first input byte picks how many; 0: all at once). A refused state
// changes nothing; an accepted one saves again to bytes that load again unchanged.
#include "FuzzSupport.h"
#include "Vst3Controller.h"
#include "Vst3HostObjects.h"
#include "Vst3Processor.h"

#include <cstdlib>
#include <vector>

using namespace vst3;

namespace {

struct Pair {
    Vst3Processor* processor;
    Vst3Controller* controller;
};

Pair& objects()
{
    static Pair pair = [] {
        fuzzing::useTemporaryUserStore();
        Pair made{new Vst3Processor(), new Vst3Controller()};
        if (made.processor->initialize(nullptr) != kResultOk || made.controller->initialize(nullptr) != kResultOk)
            std::abort();
        return made;
    }();
    return pair;
}

std::vector<unsigned char> saved(Vst3Processor& processor, int32 limit)
{
    vst3host::MemoryStream stream({}, limit);
    fuzzing::require(processor.getState(&stream) == kResultOk, "getState answers");
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    Pair& pair = objects();
    const int32 limit = data[0] % 16;
    const std::vector<unsigned char> bytes(data + 1, data + size);

    const std::vector<unsigned char> before = saved(*pair.processor, 0);
    vst3host::MemoryStream stream(bytes, limit);
    const tresult answer = pair.processor->setState(&stream);
    fuzzing::require(answer == kResultOk || answer == kResultFalse, "setState answers ok or false");
    const std::vector<unsigned char> after = saved(*pair.processor, limit);
    if (answer != kResultOk)
        fuzzing::require(after == before, "a refused state changes nothing");

    vst3host::MemoryStream again(after, limit);
    fuzzing::require(pair.processor->setState(&again) == kResultOk, "its own state loads");
    fuzzing::require(saved(*pair.processor, 0) == after, "its own state saves again unchanged");

    vst3host::MemoryStream forController(bytes, limit);
    const tresult controllerAnswer = pair.controller->setComponentState(&forController);
    fuzzing::require(controllerAnswer == answer, "controller and processor agree on a state");
    for (ParamID id : {0u, 2u, 4u, 5u, 6u, 100u, 101u}) {
        const ParamValue value = pair.controller->getParamNormalized(id);
        fuzzing::require(value >= 0.0 && value <= 1.0, "values stay in 0..1");
    }
    return 0;
}
