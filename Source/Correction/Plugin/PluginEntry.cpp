// The VST3 wrapper's entry point: one processor per plug-in instance, owned by the wrapper.
#include "Correction/AudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Orn::Products::VOR4::Correction::AudioProcessor();
}
