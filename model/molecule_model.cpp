/*
 * Keeps the one global molecule and maps an unordered atom pair to one cell of a packed triangular
 * bond matrix.
 */
#include "model/molecule_model.h"

#include <cstring>

namespace qb {

MoleculeModelState MoleculeModel;

int BondCell(int a, int b) {
    const int lo = a < b ? a : b;
    const int hi = a < b ? b : a;
    // Row hi starts after 1 + 2 + ... + hi cells: the pair (2, 5), in either order, gives 2 + 5 *
    // 6 / 2 = 17.
    return lo + hi * (hi + 1) / 2;
}

static bool InMatrix(int a, int b) {
    return a >= 0 && b >= 0 && a < MaxAtoms && b < MaxAtoms;
}

int16_t GetBond(int a, int b) {
    if (!InMatrix(a, b))
        return 0;
    // Sign-extends the byte: a stored 0xFF comes back as -1, not 255.
    return static_cast<int16_t>(static_cast<int8_t>(MoleculeModel.BondMatrix[BondCell(a, b)]));
}

void SetBond(int a, int b, int code) {
    if (!InMatrix(a, b))
        return;
    MoleculeModel.BondMatrix[BondCell(a, b)] = static_cast<uint8_t>(code & 0xFF);
}

void ClearModel() {
    MoleculeModel.AtomCount = 0;
    std::memset(MoleculeModel.BondMatrix, 0, sizeof MoleculeModel.BondMatrix);
}

void ResetMoleculeModel() {
    std::memset(&MoleculeModel, 0, sizeof MoleculeModel);
}

}  // namespace qb
