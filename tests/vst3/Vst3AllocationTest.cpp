// Processing allocates nothing and takes no lock once running, with automation points, a program
// change and bypass fades in the block (the module resolves operator new and pthread_mutex_lock here).
#include "RealTimeCounter.h"
#include "Vst3UnderTest.h"

#include <vector>

TEST(Vst3Allocation, ProcessAllocatesNothingAndLocksNothing)
{
    auto plugin = vst3test::makePlugin();
    ASSERT_TRUE(plugin);
    for (vst3::int32 sampleSize : {vst3::kSample32, vst3::kSample64}) {
        ASSERT_TRUE(plugin->start(48000.0, 1024, sampleSize));
        std::vector<double> left(1024, 0.25), right(1024, -0.25);
        std::vector<float> leftF(1024, 0.25f), rightF(1024, -0.25f);
        double* io[2] = {left.data(), right.data()};
        float* ioF[2] = {leftF.data(), rightF.data()};
        vst3host::ParameterChanges changes;
        bool bypass = false;
        auto block = [&] {
            changes.clear();
            changes.add(5, 100, 0.7);
            changes.add(0, 300, 1.0);
            changes.add(6, 1000, 0.4);
            // A program chosen, and bypass switched every block: the fades run too.
            changes.add(101, 0, 7.0 / 32);
            changes.add(100, 0, (bypass = !bypass) ? 1.0 : 0.0);
            if (sampleSize == vst3::kSample64)
                plugin->process(io, io, 1024, &changes);
            else
                plugin->process(ioF, ioF, 1024, &changes);
        };
        block();  // warm-up
        const testsupport::RealTimeCount count = testsupport::countOnThisThread([&] {
            block();
            block();
        });
        EXPECT_EQ(count.allocations, 0) << sampleSize;
        EXPECT_EQ(count.locks, 0) << sampleSize;
        plugin->stop();
    }
}
