#include "model/element_table.h"

namespace qb {

// FIXME: placeholder until the built-in table lands.
ElementTableState ElementTable;
void ResetElementTable() {}

}  // namespace qb
