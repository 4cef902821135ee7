#include "geometry/model_fitting.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "geometry/rotation.h"
#include "model/element_table.h"
#include "render/sphere_sprites.h"
#include "saver/frame_driver.h"
#include "saver/settings.h"

namespace qb {

float ViewScale = 10.0f;

void TranslateAtoms(int count, const AtomRecord* source, Vector3f vector, AtomRecord* destination) {
    for (int i = 0; i < count; ++i) {
        destination[i].number = source[i].number;
        destination[i].element = source[i].element;
        destination[i].x = ToFloat(static_cast<double>(source[i].x) + vector.x);
        destination[i].y = ToFloat(static_cast<double>(source[i].y) + vector.y);
        destination[i].z = ToFloat(static_cast<double>(source[i].z) + vector.z);
    }
}

namespace {

// The vector that moves the mean of the atom centres to the origin: sums in double, each
// rounded to float, then divided by the count.
Vector3f CentringVector(int n, const AtomRecord* atoms) {
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += atoms[i].x;
        sy += atoms[i].y;
        sz += atoms[i].z;
    }
    return {ToFloat(-static_cast<double>(ToFloat(sx)) / n),
            ToFloat(-static_cast<double>(ToFloat(sy)) / n),
            ToFloat(-static_cast<double>(ToFloat(sz)) / n)};
}

// The largest distance of an atom centre from the origin; NaN distances are passed over.
float BoundingDistance(int n, const AtomRecord* atoms) {
    float maxd = 0.0f;
    for (int i = 0; i < n; ++i) {
        const double x = atoms[i].x, y = atoms[i].y, z = atoms[i].z;
        const float d = ToFloat(std::sqrt(x * x + y * y + z * z));
        if (d > maxd)
            maxd = d;
    }
    return maxd;
}

// Modes 5 and 7: when row 0's ball would be at most one pixel, the divisor that makes it
// exactly one. A row-0 radius of 0 (or a garbled one) would give a divisor that is not a
// positive number, which the renderers divide by; the divisor is then left as it is.
void ApplyBallFloor() {
    const int16_t mode = SaverSettings.DisplayMode;
    if (mode != 5 && mode != 7)
        return;
    const double radius = ElementTable.radius[0];
    const double ball = static_cast<double>(ViewScale) / SaverSettings.SphereDivisor * radius;
    if (ball > BallFloor)
        return;
    const float divisor = ToFloat(static_cast<double>(ViewScale) * radius);
    if (divisor > 0.0f && std::isfinite(divisor))
        SaverSettings.SphereDivisor = divisor;
}

}  // namespace

void FitModel() {
    const int n = std::clamp<int>(MoleculeModel.AtomCount, 0, MaxAtoms);
    if (n == 0)
        return;
    AtomRecord* view = MoleculeModel.ViewAtoms;
    TranslateAtoms(n, MoleculeModel.ModelAtoms, CentringVector(n, MoleculeModel.ModelAtoms), view);
    const float maxd = BoundingDistance(n, view);
    ViewScale = ToFloat(FrameDriver.ScreenRadius / (static_cast<double>(maxd) + FitMargin));
    ApplyBallFloor();
    SortByDepth(n, view);

    // Sprite sets and display-mode fallback, after the sort so that the builders meet the
    // elements back to front. The fallback holds for the run and is never saved.
    switch (SaverSettings.DisplayMode) {
        case 4:
        case 5:
            if (BuildBallSprites() != 0)
                SaverSettings.DisplayMode = 3;
            break;
        case 6:
            if (BuildSpaceFillSprites() != 0)
                SaverSettings.DisplayMode = 3;
            break;
        case 7:
            if (BuildBallSprites() != 0)
                SaverSettings.DisplayMode = 2;
            break;
        default:
            break;
    }
}

void ResetModelFitting() {
    ViewScale = 10.0f;
}

}  // namespace qb
