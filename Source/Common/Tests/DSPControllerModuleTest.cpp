// The DSP controller over the stereo correction module: bindings for the switch and the trim
// through an update queue, and a filter installed in two steps (prepared on this thread,
// swapped in by the drain on a stand-in audio thread).
#include "Common/State/DSPController.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/UpdateQueue.h"
#include "DrainOnAnotherThread.h"
#include "FX/VOR4/Module/Module.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common::State;
using Orn::Brume::FX::VOR4::Module;
using Orn::Test::DrainOnAnotherThread;

const juce::Identifier kOn("On");
const juce::Identifier kTrim("TrimdB");

struct CorrectionParamsType
{
    static juce::Identifier GetTypeName() { return "DSPControllerModuleTestParams"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        d.mProperties.emplace(kOn, CreateBoolProperty(true));
        d.mProperties.emplace(kTrim, CreateFloatProperty(0.0f, -24.0f, 24.0f, 0.1f));
    }
};

TEST(DSPControllerModule, BindingsAndATwoStepFilterInstallReachTheModule)
{
    constexpr int kBlock = 64;
    constexpr int kLength = 256;
    constexpr int kLatency = 100;

    auto module = std::make_unique<Module>();
    ASSERT_TRUE(module->Initialize());
    ASSERT_TRUE(module->SetSampleRate(48000.0f));
    ASSERT_TRUE(module->SetMaxBufferSize(kBlock));

    NodeTypeDB::RegisterType<CorrectionParamsType>();
    Node node(CorrectionParamsType::GetTypeName());
    node.Set(kOn, false);
    node.Set(kTrim, -6.0206f);

    UpdateQueue queue;
    DSPController<Module> dsp(node, &queue);
    dsp.BindProperties({kOn}, [&node]() -> DSPController<Module>::ModuleFunction {
        const bool on = node.Get(kOn);
        return [on](Module& m) { m.CorrectionOn(on); };
    });
    dsp.BindProperties({kTrim}, [&node]() -> DSPController<Module>::ModuleFunction {
        const float dB = node.Get(kTrim);
        return [dB](Module& m) { m.TrimLevel(dB); };
    });

    // A unit impulse with a stated latency, prepared here for the module's host rate.
    std::vector<float> ir(kLength, 0.0f);
    ir[0] = 1.0f;
    const float* irs[2] = {ir.data(), ir.data()};
    std::shared_ptr<Module::PreparedFilter> prepared = module->PrepareFilterLR(irs, 48000.0f, kLength, kLatency);
    ASSERT_NE(prepared, nullptr);
    const std::weak_ptr<Module::PreparedFilter> watch = prepared;
    dsp.RunFunction([prepared](Module& m) { m.InstallPreparedFilter(*prepared); });
    prepared.reset();

    DrainOnAnotherThread(dsp, *module);
    EXPECT_FALSE(module->IsCorrectionOn());
    EXPECT_NEAR(module->GetTrim(), 0.5f, 1e-4f);
    EXPECT_EQ(module->GetLatency(), 0.0f);

    // The replaced filter came back inside the function; it is freed on this thread.
    ASSERT_FALSE(watch.expired());
    EXPECT_FALSE(watch.lock()->IsPending());
    dsp.ReleaseReturned();
    EXPECT_TRUE(watch.expired());

    // The switch through the queue: made when the queue runs, applied at the next drain.
    node.Set(kOn, true);
    DrainOnAnotherThread(dsp, *module);
    EXPECT_FALSE(module->IsCorrectionOn());
    queue.RunQueue();
    DrainOnAnotherThread(dsp, *module);
    EXPECT_TRUE(module->IsCorrectionOn());
    EXPECT_FLOAT_EQ(module->GetLatency(), (float)kLatency);

    // The installed impulse passes the input through, times the trim.
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    for (int i = 0; i < kBlock; ++i)
    {
        left[(size_t)i] = 0.01f * (float)(i + 1);
        right[(size_t)i] = -0.02f * (float)(i + 1);
    }
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    module->Process(in, out, kBlock);
    for (int i = 0; i < kBlock; ++i)
    {
        EXPECT_NEAR(outLeft[(size_t)i], 0.5f * left[(size_t)i], 1e-4f) << i;
        EXPECT_NEAR(outRight[(size_t)i], 0.5f * right[(size_t)i], 1e-4f) << i;
    }
}
} // namespace
