// Hosts such as Ardour make processor and controller in one process. The processor then tells
// the controller, through IConnectionPoint, where its effect is: the editor and its needle run
// on the effect that processes the audio. The message carries an in-process reference that only
// this module, in this process, accepts; a controller without it uses an effect of its own.
#pragma once

#include "HostedEffect.h"
#include "interfaces/Vst3Editing.h"

#include <memory>

namespace effectlink {

using SharedEffect = std::shared_ptr<adapter::HostedEffect>;

// Sends the processor's effect to the peer; true when the peer took it.
bool offer(vst3::IConnectionPoint* peer, const SharedEffect& effect);
// The effect a message carries, or null for any other message.
SharedEffect accept(vst3::IMessage* message);

// True while the calling thread runs the processor's process() or setState(): the effect's calls
// to its host there happen inside the host's own call (on the audio thread, or while the host
// restores a session), and the controller must not pass them on to the host.
bool inProcessorCall();
class ProcessorCallScope {
public:
    ProcessorCallScope();
    ~ProcessorCallScope();
};

} // namespace effectlink
