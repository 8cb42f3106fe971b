// Entry point of the measurement application.
#include "Analysis/App/VOR4AnalysisApplication.h"

START_JUCE_APPLICATION(Orn::Products::VOR4::Analysis::VOR4AnalysisApplication)
