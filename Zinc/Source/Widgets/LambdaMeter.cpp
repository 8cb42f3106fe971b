#include "Widgets/LambdaMeter.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
// The value whose position along the range is the proportion p, inverting the piecewise-linear
// mapping through the points. Proportions before the first point's mapped value give the first
// point, those beyond the last one's give the last point.
double ProportionToValue(const NonlinearRange& range, double p) noexcept
{
    const auto& points = range.getPoints();
    const double start = range.getStart();
    const double width = range.getEnd() - start;
    const int numPoints = points.size();
    if (numPoints == 0)
        return start;

    p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    const bool increasing = range.isIncreasing();
    // "before" means on the side of the first point in the direction of the mapping.
    const auto before = [increasing](double a, double b) { return increasing ? a < b : a > b; };

    double position = points.getReference(0).mPosition;
    if (numPoints > 1 && before(points.getReference(0).mMapped, p))
    {
        position = points.getReference(numPoints - 1).mPosition;
        for (int i = 0; i + 1 < numPoints; ++i)
        {
            const auto& a = points.getReference(i);
            const auto& b = points.getReference(i + 1);
            if (before(b.mMapped, p))
                continue;

            const double span = b.mMapped - a.mMapped;
            position = span != 0.0 ? a.mPosition + (b.mPosition - a.mPosition) * (p - a.mMapped) / span : a.mPosition;
            break;
        }
    }
    return start + position * width;
}
} // namespace

LambdaMeter::LambdaMeter(const juce::String& name) : juce::Component(name) {}

void LambdaMeter::SetPaint(const PaintFunction& function)
{
    paintFunc = function;
    repaint();
}

void LambdaMeter::SetValue(float newValue)
{
    Store(value, newValue);
}

void LambdaMeter::SetSecondValue(float newValue)
{
    Store(secondValue, newValue);
}

void LambdaMeter::Store(float& slot, float newValue)
{
    const float old = slot;
    slot = newValue;
    if (valueChangedFunc)
        valueChangedFunc(this, old, newValue);
    else
        repaint();
}

void LambdaMeter::SetRange(const NonlinearRange& range)
{
    valueToNormFunc = [range](float v) {
        const double low = std::min(range.getStart(), range.getEnd());
        const double high = std::max(range.getStart(), range.getEnd());
        // NaN stays NaN here and maps like the start of the range.
        const double limited = std::isnan(v) ? static_cast<double>(v) : std::clamp(static_cast<double>(v), low, high);
        return static_cast<float>(range.getValue(limited));
    };
    normToValueFunc = [range](float p) { return static_cast<float>(ProportionToValue(range, p)); };
    repaint();
}

void LambdaMeter::SetRange(const juce::NormalisableRange<float>& range)
{
    valueToNormFunc = [range](float v) {
        if (std::isnan(v))
            return 0.0f;
        return range.convertTo0to1(range.snapToLegalValue(v));
    };
    normToValueFunc = [range](float p) {
        const float limited = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
        return range.convertFrom0to1(limited);
    };
    repaint();
}

void LambdaMeter::paint(juce::Graphics& g)
{
    if (paintFunc)
        paintFunc(this, g);
}

void LambdaMeter::resized()
{
    if (resizedFunc)
        resizedFunc(this);
}

void LambdaMeter::colourChanged()
{
    repaint();
}
} // namespace Orn::Zinc
