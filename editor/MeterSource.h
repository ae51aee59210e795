// What the editor's needle reads of the effect.
#pragma once

class MeterSource {
public:
    // The smoothed linear gain the signal path applied (1.0 = no gain reduction); any thread.
    virtual double meterGain() const = 0;

protected:
    ~MeterSource() = default;
};
