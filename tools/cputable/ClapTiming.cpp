/*
 * Loads a CLAP library and builds six started plug-in instances from it, one per Process setting
 * (Off, Clear, Valve) in float and in double. Each instance becomes a Candidate whose pass feeds
 * the shared input through it in whole 512-frame blocks. The two AudioBlock members are shared by
 * every instance of their sample type. add must run before candidates, and the returned Candidates
 * hold this object and raw instance pointers, so they stay valid only while the object lives.
 */
#include "ClapTiming.h"

#include <algorithm>

namespace cputable {

using namespace clapabi;

ClapCandidates::ClapCandidates(const Input& input)
    : input(input), blockFloat(2, 2, kBlockFrames), blockDouble(2, 2, kBlockFrames)
{
}

ClapCandidates::~ClapCandidates()
{
    instances.clear();  // before their library goes
}

bool ClapCandidates::add(const std::string& path, std::string& error)
{
    auto library = claphost::ClapLibrary::open(path, error);
    if (!library)
        return false;
    struct Setting {
        const char* mode;
        double process;  // the switch's step: 0 Off, 1 Clear, 2 Valve
    };
    for (const Setting& setting : {Setting{"Off", 0.0}, Setting{"Clear", 1.0}, Setting{"Valve", 2.0}})
        for (bool isDouble : {false, true}) {
            auto plugin = claphost::ClapInstance::create(*library, host, error);
            if (!plugin)
                return false;
            claphost::InputEvents events;
            // Parameter 0 is set before activation by flushing an event list through the params
            // extension, with no output events wanted.
            events.paramValue(0, setting.process, 0);
            claphost::OutputEvents none(0);
            plugin->params().flush(plugin->plugin(), events.list(), none.list());
            if (!plugin->activate(kSampleRate, kBlockFrames) || !plugin->startProcessing()) {
                error = "the plug-in does not start processing";
                return false;
            }
            const std::string label = std::string(plugin->plugin()->desc->name) + " CLAP " + setting.mode +
                                      (isDouble ? " double" : " float");
            instances.push_back(std::make_unique<Instance>(Instance{label, std::move(plugin), isDouble}));
        }
    // The library is kept only once all six instances have started.
    libraries.push_back(std::move(library));
    return true;
}

void ClapCandidates::pass(Instance& instance)
{
    // Only whole blocks run: 2 s at 48 kHz is 96000 frames, which makes 187 blocks, and the last
    // 256 frames are skipped.
    for (int start = 0; start + kBlockFrames <= input.frames(); start += kBlockFrames) {
        if (instance.isDouble) {
            // The inputs point into the shared Input at the block start. The cast is needed only
            // for the block's pointer type.
            blockDouble.inPointers[0] = const_cast<double*>(input.leftDouble.data()) + start;
            blockDouble.inPointers[1] = const_cast<double*>(input.rightDouble.data()) + start;
            claphost::processBlock(instance.plugin->plugin(), blockDouble, kBlockFrames);
        } else {
            blockFloat.inPointers[0] = const_cast<float*>(input.leftFloat.data()) + start;
            blockFloat.inPointers[1] = const_cast<float*>(input.rightFloat.data()) + start;
            claphost::processBlock(instance.plugin->plugin(), blockFloat, kBlockFrames);
        }
    }
}

std::vector<Candidate> ClapCandidates::candidates()
{
    std::vector<Candidate> list;
    for (auto& instance : instances) {
        Instance* i = instance.get();
        list.push_back({i->label, [this, i] { pass(*i); }});
    }
    return list;
}

} // namespace cputable
