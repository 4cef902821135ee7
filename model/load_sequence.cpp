#include "model/load_sequence.h"

namespace qb {

void LoadMolecule() {}  // FIXME: the readers and the fit are not plugged in yet

}  // namespace qb
