#include "geometry/model_fitting.h"

namespace qb {

// FIXME: placeholders until the fitting lands.
float ViewScale = 10.0f;
void FitModel() {}
void TranslateAtoms(int, const AtomRecord*, Vector3f, AtomRecord*) {}
void ResetModelFitting() {
    ViewScale = 10.0f;
}

}  // namespace qb
